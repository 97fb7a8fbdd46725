// The one ini parser, used in memory (TMemIniFile) and on disk (the profile functions, TIniFile).
#include "platform/Profile.h"

#include "platform/Files.h"
#include "platform/SysUtils.h"

// The file as its lines: section headers, "key=value" pairs and everything else (comments,
// blanks, stray text), each kept with its original text so that an update rewrites one line only.
struct TMemIniFile::TIniData {
  enum class TKind { Other, Section, Pair };
  struct TLine {
    TKind Kind = TKind::Other;
    std::string Raw;
    std::string Name;   // section name or key, trimmed
    std::string Value;  // trimmed
  };
  struct TBlock {
    size_t Header, End;  // the header line and the line after the block's last one
  };

  std::vector<TLine> Lines;
  std::string LineBreak = "\r\n";
  bool Marked = false;  // the text began with a byte-order mark, which a write gives back

  static TLine ParseLine(const std::string& Raw) {
    TLine L;
    L.Raw = Raw;
    std::string T = Trim(Raw);
    if (T.empty() || T[0] == ';') return L;
    if (T[0] == '[') {
      size_t Close = T.find(']');
      L.Kind = TKind::Section;
      L.Name = Trim(T.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
      return L;
    }
    size_t Eq = T.find('=');
    if (Eq == std::string::npos || Eq == 0) return L;
    L.Kind = TKind::Pair;
    L.Name = TrimRight(T.substr(0, Eq));
    L.Value = Trim(T.substr(Eq + 1));
    return L;
  }

  static TLine MakePair(const std::string& Key, const std::string& Value) {
    return ParseLine(Key + "=" + Value);
  }

  void Parse(const std::string& Whole) {
    Marked = Whole.starts_with(Utf8ByteOrderMark);
    const std::string Text(SkipByteOrderMark(Whole));
    size_t Break = Text.find_first_of("\r\n");
    LineBreak = Break == std::string::npos ? "\r\n"
                : Text[Break] == '\n'      ? "\n"
                : (Break + 1 < Text.size() && Text[Break + 1] == '\n') ? "\r\n" : "\r";
    TStringList List;
    List.SetText(Text);
    Lines.clear();
    for (int I = 0; I < List.Count(); ++I) Lines.push_back(ParseLine(List[I]));
  }

  std::string Compose() const {
    std::string S(Marked ? Utf8ByteOrderMark : std::string_view());
    for (const TLine& L : Lines) S += L.Raw + LineBreak;
    return S;
  }

  // Every block of the section, in file order (a section written twice is read as one).
  std::vector<TBlock> Blocks(const std::string& Section) const {
    std::vector<TBlock> Found;
    for (size_t I = 0; I < Lines.size(); ++I) {
      if (Lines[I].Kind != TKind::Section || !SameText(Lines[I].Name, Section)) continue;
      size_t End = I + 1;
      while (End < Lines.size() && Lines[End].Kind != TKind::Section) ++End;
      Found.push_back({I, End});
      I = End - 1;
    }
    return Found;
  }

  // Calls Visit(line index) for every pair of the section, in order.
  template <class F> void ForEachPair(const std::string& Section, F&& Visit) const {
    for (const TBlock& B : Blocks(Section))
      for (size_t I = B.Header + 1; I < B.End; ++I)
        if (Lines[I].Kind == TKind::Pair) Visit(I);
  }

  const TLine* FindPair(const std::string& Section, const std::string& Key) const {
    const TLine* Found = nullptr;
    ForEachPair(Section, [&](size_t I) {
      if (!Found && SameText(Lines[I].Name, Key)) Found = &Lines[I];
    });
    return Found;
  }

  void Write(const std::string& Section, const std::string& Key, const std::string& Value) {
    if (TLine* Existing = const_cast<TLine*>(FindPair(Section, Key))) {
      *Existing = MakePair(Existing->Name, Value);
      return;
    }
    std::vector<TBlock> Found = Blocks(Section);
    if (!Found.empty()) {  // behind the last pair of the section's first block
      size_t At = Found[0].Header + 1;
      for (size_t I = Found[0].Header + 1; I < Found[0].End; ++I)
        if (Lines[I].Kind == TKind::Pair) At = I + 1;
      Lines.insert(Lines.begin() + static_cast<ptrdiff_t>(At), MakePair(Key, Value));
      return;
    }
    if (!Lines.empty() && !Trim(Lines.back().Raw).empty()) Lines.push_back(ParseLine(""));
    Lines.push_back(ParseLine("[" + Section + "]"));
    Lines.push_back(MakePair(Key, Value));
  }

  void Erase(const std::string& Section) {
    std::vector<TBlock> Found = Blocks(Section);
    for (auto It = Found.rbegin(); It != Found.rend(); ++It)
      Lines.erase(Lines.begin() + static_cast<ptrdiff_t>(It->Header), Lines.begin() + static_cast<ptrdiff_t>(It->End));
  }

  void DeleteKey(const std::string& Section, const std::string& Key) {
    std::vector<size_t> Doomed;
    ForEachPair(Section, [&](size_t I) {
      if (SameText(Lines[I].Name, Key)) Doomed.push_back(I);
    });
    for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It) Lines.erase(Lines.begin() + static_cast<ptrdiff_t>(*It));
  }

  // The keys of a section, each once (the first spelling), in order.
  std::vector<std::string> Keys(const std::string& Section) const {
    std::vector<std::string> Out;
    ForEachPair(Section, [&](size_t I) {
      for (const std::string& K : Out)
        if (SameText(K, Lines[I].Name)) return;
      Out.push_back(Lines[I].Name);
    });
    return Out;
  }
};

namespace {

// The value as the profile calls read it: without one pair of matching quotes round all of it.
std::string Unquoted(const std::string& Value) {
  const bool Quoted = Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front();
  return Quoted ? Value.substr(1, Value.size() - 2) : Value;
}

// A line break inside a written text would start a new line (a new key or section) in the file.
std::string OneLine(const std::string& S) {
  std::string R = S;
  for (char& C : R)
    if (C == '\r' || C == '\n') C = ' ';
  return R;
}

// The text of an ini file; "" for a missing file. False when it exists but cannot be read.
bool ReadIniText(const std::string& FileName, std::string& Text) {
  Text.clear();
  if (!FileExists(FileName)) return true;
  return ReadFileBytes(FileName, Text);
}

}  // namespace

// ---- Both forms ----

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const {
  return StrToIntDef(ReadString(Section, Key, ""), Default);
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

bool TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
  return WriteString(Section, Key, IntToStr(Value));
}

bool TCustomIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
  return WriteString(Section, Key, Value ? "1" : "0");
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(TIniValues AValues) : Values(AValues), Data(std::make_unique<TIniData>()) {}

TMemIniFile::TMemIniFile(const std::string& FileName, TIniValues AValues) : TMemIniFile(AValues) {
  LoadFromFile(FileName);
}

TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Key,
                                    const std::string& Default) const {
  const TIniData::TLine* L = Data->FindPair(Section, Key);
  if (!L) return Default;
  return Values == TIniValues::Unquoted ? Unquoted(L->Value) : L->Value;
}

bool TMemIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
  Data->Write(OneLine(Section), OneLine(Key), OneLine(Value));
  return true;
}

void TMemIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (const TIniData::TLine& L : Data->Lines)
    if (L.Kind == TIniData::TKind::Section && Strings.IndexOf(L.Name) < 0) Strings.Add(L.Name);
}

void TMemIniFile::ReadSection(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  for (const std::string& K : Data->Keys(Section)) Strings.Add(K);
}

void TMemIniFile::ReadSectionValues(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  for (const std::string& K : Data->Keys(Section)) Strings.Add(K + "=" + ReadString(Section, K, ""));
}

bool TMemIniFile::SectionExists(const std::string& Section) const { return !Data->Blocks(Section).empty(); }

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
  return Data->FindPair(Section, Key) != nullptr;
}

void TMemIniFile::EraseSection(const std::string& Section) { Data->Erase(Section); }

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Key) { Data->DeleteKey(Section, Key); }

void TMemIniFile::Clear() {
  Data->Lines.clear();
  Data->Marked = false;
}

void TMemIniFile::GetStrings(TStringList& List) const {
  List.Clear();
  for (const TIniData::TLine& L : Data->Lines) List.Add(L.Raw);
}

void TMemIniFile::SetStrings(const TStringList& List) { Data->Parse(List.Text()); }

std::string TMemIniFile::Text() const { return Data->Compose(); }

void TMemIniFile::SetText(const std::string& Text) { Data->Parse(Text); }

void TMemIniFile::LoadFromFile(const std::string& FileName) {
  FFileName = FileName;
  std::string Text;
  ReadIniText(FileName, Text);
  Data->Parse(Text);
}

bool TMemIniFile::SaveToFile(const std::string& FileName) const { return WriteFileAtomic(FileName, Text()); }

// ---- On disk ----

std::string ReadProfileString(const std::string& FileName, const std::string& Section, const std::string& Key,
                              const std::string& Default) {
  return TMemIniFile(FileName, TIniValues::Unquoted).ReadString(Section, Key, Default);
}

int32_t ReadProfileInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                           int32_t Default) {
  return TMemIniFile(FileName, TIniValues::Unquoted).ReadInteger(Section, Key, Default);
}

// Refuses to write when the file exists but cannot be read: rewriting it would lose its lines.
bool WriteProfileString(const std::string& FileName, const std::string& Section, const std::string& Key,
                        const std::string& Value) {
  std::string Text;
  if (!ReadIniText(FileName, Text)) return false;
  TMemIniFile Ini;
  Ini.SetText(Text);
  Ini.WriteString(Section, Key, Value);
  return Ini.SaveToFile(FileName);
}

// ---- TIniFile ----

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
  return ReadProfileString(FFileName, Section, Key, Default);
}

bool TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
  return WriteProfileString(FFileName, Section, Key, Value);
}

void TIniFile::ReadSections(TStringList& Strings) const { TMemIniFile(FFileName).ReadSections(Strings); }

void TIniFile::ReadSection(const std::string& Section, TStringList& Strings) const {
  TMemIniFile(FFileName).ReadSection(Section, Strings);
}

bool TIniFile::SectionExists(const std::string& Section) const {
  return TMemIniFile(FFileName).SectionExists(Section);
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
  return TMemIniFile(FFileName).ValueExists(Section, Key);
}
