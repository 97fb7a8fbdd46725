// Streams, string lists and pointer lists.
#include "platform/Classes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/SysUtils.h"

namespace {

std::string IndexError(int Index) { return Format("List index out of bounds (%d)", {int64_t(Index)}); }

std::string OsErrorText(int Error) { return std::strerror(Error); }

inline char UpperAscii(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }

// Eight bytes with each of "a".."z" made a capital, every other byte as it is (as UpperAscii).
inline uint64_t UpperAscii8(uint64_t X) {
  constexpr uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
  const uint64_t Low7 = X & ~High;
  const uint64_t AtLeastA = Low7 + Ones * (0x80 - 'a');      // high bit: byte >= 'a' (its low 7 bits)
  const uint64_t AboveZ = Low7 + Ones * (0x80 - 'z' - 1);    // high bit: byte > 'z'
  const uint64_t Small = AtLeastA & ~AboveZ & ~X & High;      // and the byte is ASCII
  return X ^ (Small >> 2);
}

// The first N characters of A and B are equal with ASCII letters compared regardless of case.
bool SameAsciiTextN(const char* A, const char* B, size_t N) {
  size_t K = 0;
  for (; K + 8 <= N; K += 8) {
    uint64_t X, Y;
    std::memcpy(&X, A + K, 8);
    std::memcpy(&Y, B + K, 8);
    if (X != Y && UpperAscii8(X) != UpperAscii8(Y)) return false;
  }
  for (; K < N; ++K)
    if (UpperAscii(A[K]) != UpperAscii(B[K])) return false;
  return true;
}

}  // namespace

// ---- TStream ----

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  if (Count < 0) return 0;
  constexpr int64_t ChunkSize = 64 * 1024;
  std::vector<uint8_t> Chunk(static_cast<size_t>(std::min(Count, ChunkSize)));
  for (int64_t Left = Count; Left > 0;) {
    int64_t N = std::min(Left, ChunkSize);
    Source.ReadBuffer(Chunk.data(), N);
    WriteBuffer(Chunk.data(), N);
    Left -= N;
  }
  return Count;
}

// ---- TMemoryStream ----

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || Pos < 0 || Pos >= Size()) return 0;
  int64_t N = std::min(Count, Size() - Pos);
  std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
  Pos += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || Pos < 0) return 0;
  if (Pos + Count > Size()) Data.resize(static_cast<size_t>(Pos + Count));
  std::memcpy(Data.data() + Pos, Buffer, static_cast<size_t>(Count));
  Pos += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: Pos = Offset; break;
    case TSeekOrigin::soCurrent: Pos += Offset; break;
    case TSeekOrigin::soEnd: Pos = Size() + Offset; break;
  }
  return Pos;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  Data.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
  if (Pos > Size()) Pos = Size();
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  int64_t N = File.Size();
  std::vector<uint8_t> Bytes(static_cast<size_t>(N));
  File.ReadBuffer(Bytes.data(), N);
  Data = std::move(Bytes);
  Pos = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream File(FileName, fmCreate);
  File.WriteBuffer(Data.data(), Size());
}

// ---- TFileStream ----

// The share mode becomes an advisory lock: exclusive = LOCK_EX, deny-write = LOCK_SH, others none.
// A create takes its lock before truncating, so a create that loses the lock leaves the file intact.
TFileStream::TFileStream(const std::string& FileName, uint32_t Mode) {
  const bool Create = (Mode & fmCreate) == fmCreate;
  const uint32_t Share = Mode & 0xF0;
  int Flags = O_CLOEXEC;
  if (Create) Flags |= O_RDWR | O_CREAT;
  else if ((Mode & 3) == fmOpenWrite) Flags |= O_WRONLY;
  else if ((Mode & 3) == fmOpenReadWrite) Flags |= O_RDWR;
  else Flags |= O_RDONLY;

  auto Fail = [&](int Error) {
    std::string Text = (Create ? "Cannot create file \"" : "Cannot open file \"") + FileName + "\". " +
                       OsErrorText(Error);
    if (Create) throw EFCreateError(Text);
    throw EFOpenError(Text);
  };

  Fd = ::open(FileName.c_str(), Flags, 0666);
  if (Fd < 0) Fail(errno);
  struct stat St {};
  if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
    ::close(Fd);
    Fd = -1;
    Fail(EISDIR);
  }
  int Lock = Share == fmShareExclusive ? LOCK_EX : Share == fmShareDenyWrite ? LOCK_SH : 0;
  if (Lock != 0 && ::flock(Fd, Lock | LOCK_NB) != 0) {
    int Error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(Fd);
    Fd = -1;
    Fail(Error);
  }
  if (Create && ::ftruncate(Fd, 0) != 0) {
    int Error = errno;
    ::close(Fd);
    Fd = -1;
    Fail(Error);
  }
}

TFileStream::~TFileStream() {
  if (Fd >= 0) ::close(Fd);
}

namespace {

// Repeats a read(2) or write(2) until Count bytes are moved, the end is reached or it fails.
template <class TByte, class TCall>
int64_t TransferAll(TByte* P, int64_t Count, TCall Call) {
  int64_t Done = 0;
  while (Done < Count) {
    ssize_t N = Call(P + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

}  // namespace

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  return TransferAll(static_cast<uint8_t*>(Buffer), Count, [this](uint8_t* P, size_t N) { return ::read(Fd, P, N); });
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  return TransferAll(static_cast<const uint8_t*>(Buffer), Count,
                     [this](const uint8_t* P, size_t N) { return ::write(Fd, P, N); });
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(Fd, Offset, Whence);
}

int64_t TFileStream::Size() const {
  struct stat St {};
  return ::fstat(Fd, &St) == 0 ? static_cast<int64_t>(St.st_size) : 0;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(Fd, NewSize) != 0) throw EWriteError("Stream write error");
  if (Position() > NewSize) SetPosition(NewSize);
}

void TFileStream::FlushToDisk() { ::fdatasync(Fd); }

// ---- TStringList ----

TStringList::~TStringList() { Clear(); }

int TStringList::Compare(const std::string& A, const std::string& B) const {
  return CaseSensitive ? A.compare(B) : CompareText(A, B);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(IndexError(Index));
}

const std::string& TStringList::Get(int Index) const {
  CheckIndex(Index);
  return Items[Index].Str;
}

void TStringList::Put(int Index, const std::string& S) {
  if (IsSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Items[Index].Str = S;
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return Items[Index].Obj;
}

void TStringList::PutObject(int Index, TObject* Obj) {
  CheckIndex(Index);
  Items[Index].Obj = Obj;
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* Obj) {
  int Index = Count();
  if (IsSorted) {
    if (Find(S, Index)) {
      if (Duplicates == TDuplicates::dupIgnore) return Index;
      if (Duplicates == TDuplicates::dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  Items.insert(Items.begin() + Index, Item{S, Obj});
  return Index;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* Obj) {
  if (IsSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > Count()) throw EStringListError(IndexError(Index));
  Items.insert(Items.begin() + Index, Item{S, Obj});
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* Obj = Items[Index].Obj;
  Items.erase(Items.begin() + Index);
  if (OwnsObjects) delete Obj;
}

void TStringList::Clear() {
  std::vector<Item> Old;
  Old.swap(Items);
  if (OwnsObjects)
    for (Item& I : Old) delete I.Obj;
  // The storage stays for the next lines, unless a freed object's owner filled the list meanwhile.
  if (Items.empty()) {
    Old.clear();
    Items.swap(Old);
  }
}

void TStringList::Exchange(int A, int B) {
  CheckIndex(A);
  CheckIndex(B);
  std::swap(Items[A], Items[B]);
}

void TStringList::Move(int From, int To) {
  if (From == To) return;
  CheckIndex(From);
  CheckIndex(To);
  Item I = std::move(Items[From]);
  Items.erase(Items.begin() + From);
  Items.insert(Items.begin() + To, std::move(I));
}

// Unsorted: equal as Compare finds them, tested with the lengths first (names of a list, such as
// a look's script names, mostly differ in length or in their last letters).
int TStringList::IndexOf(const std::string& S) const {
  int Index = -1;
  if (IsSorted) return Find(S, Index) ? Index : -1;
  const size_t N = S.size();
  if (CaseSensitive) {
    for (int I = 0; I < Count(); ++I)
      if (Items[I].Str == S) return I;
    return -1;
  }
  // The last two letters (a facing, for a script name) sort most candidates out.
  const size_t Tail = std::min<size_t>(N, 2);
  const char Last = N ? UpperAscii(S[N - 1]) : 0, BeforeLast = N > 1 ? UpperAscii(S[N - 2]) : 0;
  if (N >= 2) {
    // Length and letters are weighed together, with one branch on the answer: the letters are read
    // where they would be in an item of the name's length, or from the item's end (its closing
    // null) when it is shorter.
    for (int I = 0; I < Count(); ++I) {
      const std::string& Item = Items[I].Str;
      const size_t M = Item.size();
      const char* D = Item.data();
      const int Candidate = int(M == N) & int(UpperAscii(D[std::min(M, N - 1)]) == Last) &
                            int(UpperAscii(D[std::min(M, N - 2)]) == BeforeLast);
      if (Candidate && SameAsciiTextN(D, S.data(), N - 2)) return I;
    }
    return -1;
  }
  for (int I = 0; I < Count(); ++I) {
    const std::string& Item = Items[I].Str;
    if (Item.size() != N || (Tail > 0 && UpperAscii(Item[N - 1]) != Last) ||
        (Tail > 1 && UpperAscii(Item[N - 2]) != BeforeLast))
      continue;
    if (SameAsciiTextN(Item.data(), S.data(), N - Tail)) return I;
  }
  return -1;
}

// A line matches when its text before the first "=" equals Name; a Name holding "=" never does.
// Compared in place: name lookups run for every flag and property a script touches.
int TStringList::IndexOfName(const std::string& Name) const {
  if (Name.find('=') != std::string::npos) return -1;
  const size_t N = Name.size();
  // Names that share a beginning ("visited1", "visited2") mostly differ in their last letter.
  const char Last = N ? UpperAscii(Name[N - 1]) : 0;
  auto Same = [&](const std::string& S) {
    if (CaseSensitive) return S.compare(0, N, Name) == 0;
    if (N && UpperAscii(S[N - 1]) != Last) return false;
    return SameAsciiTextN(S.data(), Name.data(), N);  // as CompareText
  };
  for (int I = 0; I < Count(); ++I) {
    const std::string& S = Items[I].Str;
    if (S.size() > N && S[N] == '=' && Same(S)) return I;
  }
  return -1;
}

int TStringList::IndexOfObject(const TObject* Obj) const {
  for (int I = 0; I < Count(); ++I)
    if (Items[I].Obj == Obj) return I;
  return -1;
}

// Sorted: the first place whose string is not less than S (the first of equal strings).
// Unsorted: the first equal string, Index = Count when there is none.
bool TStringList::Find(const std::string& S, int& Index) const {
  if (!IsSorted) {
    for (int I = 0; I < Count(); ++I)
      if (Compare(Items[I].Str, S) == 0) return Index = I, true;
    Index = Count();
    return false;
  }
  auto It = std::lower_bound(Items.begin(), Items.end(), S,
                             [this](const Item& A, const std::string& B) { return Compare(A.Str, B) < 0; });
  Index = static_cast<int>(It - Items.begin());
  return It != Items.end() && Compare(It->Str, S) == 0;
}

std::string TStringList::Names(int Index) const {
  const std::string& S = Get(Index);
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(0, Eq);
}

std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& S = Get(Index);
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(Eq + 1);
}

std::string TStringList::Values(const std::string& Name) const {
  int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStringList::SetValue(const std::string& Name, const std::string& Value) {
  int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  std::string Line = Name + "=" + Value;
  if (I < 0) {
    Add(Line);
  } else if (IsSorted) {  // keep the order: take the line out and put it back in its place
    TObject* Obj = Items[I].Obj;
    Items.erase(Items.begin() + I);
    AddObject(Line, Obj);
  } else {
    Items[I].Str = Line;
  }
}

std::string TStringList::Text() const {
  std::string S;
  for (const Item& I : Items) S += I.Str + "\r\n";
  return S;
}

void TStringList::SetText(const std::string& AText) {
  Clear();
  const std::string_view Text = SkipByteOrderMark(AText);
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) {
      Add(std::string(Text.substr(Start)));
      break;
    }
    Add(std::string(Text.substr(Start, End - Start)));
    Start = End + ((Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ? 2 : 1);
  }
}

namespace {

bool NeedsQuotes(const std::string& S, char Delimiter) {
  for (char C : S)
    if (static_cast<unsigned char>(C) <= ' ' || C == '"' || C == Delimiter) return true;
  return false;
}

std::string Quoted(const std::string& S) {
  std::string R = "\"";
  for (char C : S) {
    if (C == '"') R += '"';
    R += C;
  }
  return R + "\"";
}

bool IsSkippedBlank(char C) { return C != '\0' && static_cast<unsigned char>(C) <= ' '; }

}  // namespace

std::string TStringList::DelimitedText(char Delimiter) const {
  if (Count() == 1 && Items[0].Str.empty()) return "\"\"";
  std::string S;
  for (int I = 0; I < Count(); ++I) {
    if (I > 0) S += Delimiter;
    S += NeedsQuotes(Items[I].Str, Delimiter) ? Quoted(Items[I].Str) : Items[I].Str;
  }
  return S;
}

// Items end at the delimiter or at a blank outside double quotes; blanks around delimiters are
// skipped; a quoted item keeps its delimiters and blanks and turns doubled quotes into one;
// a delimiter at the very end adds an empty item.
void TStringList::SetDelimitedText(char Delimiter, const std::string& Text) {
  Clear();
  const std::string T = Text.substr(0, Text.find('\0'));
  size_t P = 0;
  auto At = [&](size_t I) { return I < T.size() ? T[I] : '\0'; };
  while (IsSkippedBlank(At(P))) ++P;
  while (P < T.size()) {
    std::string S;
    if (T[P] == '"') {
      ++P;
      while (P < T.size()) {
        if (T[P] == '"') {
          if (At(P + 1) != '"') {
            ++P;
            break;
          }
          ++P;
        }
        S += T[P++];
      }
    } else {
      size_t Start = P;
      while (P < T.size() && static_cast<unsigned char>(T[P]) > ' ' && T[P] != Delimiter) ++P;
      S = T.substr(Start, P - Start);
    }
    Add(S);
    while (IsSkippedBlank(At(P))) ++P;
    if (At(P) == Delimiter) {
      if (P + 1 >= T.size()) Add("");
      do ++P;
      while (IsSkippedBlank(At(P)));
    }
  }
}

std::string TStringList::CommaText() const { return DelimitedText(','); }

void TStringList::SetCommaText(const std::string& Text) { SetDelimitedText(',', Text); }

void TStringList::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(File);
}

void TStringList::LoadFromStream(TStream& Stream) {
  int64_t Left = Stream.Size() - Stream.Position();
  std::string Bytes(static_cast<size_t>(std::max<int64_t>(Left, 0)), '\0');
  Bytes.resize(static_cast<size_t>(Stream.Read(Bytes.data(), static_cast<int64_t>(Bytes.size()))));
  SetText(Bytes);
}

void TStringList::SaveToFile(const std::string& FileName) const {
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
}

void TStringList::SaveToStream(TStream& Stream) const {
  std::string S = Text();
  Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

void TStringList::Assign(const TStringList& Source) {
  if (&Source == this) return;
  std::vector<Item> Copy = Source.Items;
  Clear();
  for (const Item& I : Copy) AddObject(I.Str, I.Obj);
}

void TStringList::Sort() {
  std::stable_sort(Items.begin(), Items.end(),
                   [this](const Item& A, const Item& B) { return Compare(A.Str, B.Str) < 0; });
}

void TStringList::SetSorted(bool Value) {
  if (Value && !IsSorted) Sort();
  IsSorted = Value;
}

// ---- TList ----

void* TList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) throw EPlatformError(IndexError(Index));
  return Items[Index];
}

void TList::Put(int Index, void* P) {
  if (Index < 0 || Index >= Count()) throw EPlatformError(IndexError(Index));
  Items[Index] = P;
}

void TList::Insert(int Index, void* P) {
  if (Index < 0 || Index > Count()) throw EPlatformError(IndexError(Index));
  Items.insert(Items.begin() + Index, P);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EPlatformError(IndexError(Index));
  Items.erase(Items.begin() + Index);
}

int TList::Remove(void* P) {
  int Index = IndexOf(P);
  if (Index >= 0) Delete(Index);
  return Index;
}

int TList::IndexOf(const void* P) const {
  for (int I = 0; I < Count(); ++I)
    if (Items[I] == P) return I;
  return -1;
}
