// Game objects: the property list, loading with symbol references, the base save lines.
#include "objects/character/GameObject.h"

#include <string_view>

#include "base/ErrorGuard.h"
#include "base/strFunctions.h"
#include "objects/ObjectSeams.h"
#include "objects/character/PropertySupport.h"
#include "objects/character/Symbols.h"
#include "platform/SysUtils.h"

TGameObject::TGameObject(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TAniFigure(X, Y, Z, Frame, Enabled) {}

TGameObject::~TGameObject() {
  Links.ClearAll();
  // An object freed while a list still names it must not leave a dangling entry behind.
  if (FigureInstances) {
    for (int I = FigureInstances->Count() - 1; I >= 0; --I)
      if (FigureInstances->Objects(I) == this) FigureInstances->PutObject(I, nullptr);
  }
}

void TGameObject::GetProperty(const std::string& Name, std::string& Value) {
  GuardTag("TGameObject.GetProperty", [&] {
    std::string Lower;
    const std::string_view N = LowerCaseOf(Name, Lower);  // compared by length first
    if (N == "guid") Value = GUID;
    else if (N == "groupname") Value = GroupName;
    else if (N == "onload") Value = OnLoad;
    else Value = PropertyList.Values(Name);
  });
}

void TGameObject::SetProperty(const std::string& Name, const std::string& Value) {
  try {
    const std::string_view N = Name;  // compared by length first
    if (N == "guid") GUID = Value;
    else if (N == "onload") OnLoad = Value;
    else if (N == "position") ParsePosition(Value, X, Y, Z);
    else if (N == "groupname") GroupName = Value;
    else if (N == "bignoresave") IgnoreSave = LowerCase(Value) == "true";
    else PropertyList.SetValue(Name, Value);
  } catch (...) {
    LogSetPropertyError("TGameObject.SetProperty", Name, Value);
  }
}

namespace {

// The value of a line whose text after "=" is V and begins with "#": the symbol's value from the
// symbols file followed by whatever stands behind the closing "#". A missing symbol gives "#" and
// its name, without the closing "#" and without the tail.
std::string ResolveSymbol(const std::string& V, const TSymbolsFile& Symbols) {
  const size_t Close = V.find('#', 1);
  const std::string T = V.substr(1, Close == std::string::npos ? std::string::npos : Close - 1);
  std::string Section, Key;
  SplitSymbolName(T, Section, Key);
  const std::string Missing = "#" + T;
  const std::string R = Symbols.Value(Section, Key, Missing);
  if (R == Missing && Log) Log->Log("BadName: " + R);
  const size_t Tail = T.size() + 2;
  return R + (Tail < V.size() ? V.substr(Tail) : std::string());
}

}  // namespace

void TGameObject::LoadProperties(const TStringList& Lines) {
  Loading = true;
  try {
    PropertyList.Clear();
    std::unique_ptr<TSymbolsFile> Symbols;  // opened at the first reference
    for (int I = 0; I < Lines.Count(); ++I) {
      const std::string& L = Lines[I];
      const size_t Eq = L.find('=');
      if (Eq == std::string::npos) continue;
      std::string Name = L.substr(0, Eq);
      std::string Value = L.substr(Eq + 1);
      if (!Value.empty() && Value[0] == '#') {
        if (!Symbols) Symbols = std::make_unique<TSymbolsFile>();
        Value = ResolveSymbol(Value, *Symbols);
      }
      SetProperty(AnsiLowerCase1251(Name), AnsiLowerCase1251(Value));
    }
  } catch (...) {
    if (Log) Log->LogFmt("TGameObject.LoadProperties", "%s", {guard_detail::CurrentMessage()});
  }
  Loading = false;
}

void TGameObject::SaveProperties(TStringList& Lines) {
  GuardTag("TGameObject.SaveProperties", [&] { SaveGameObjectLines(Lines); });
}

void TGameObject::SaveGameObjectLines(TStringList& Lines) {
  Lines.Add("position=" + IntToStr(X) + "," + IntToStr(Y) + "," + IntToStr(Z));
  const bool All = WritesWholeForm(this);
  for (int I = 0; I < PropertyList.Count(); ++I)
    if (All || PropertyList[I].compare(0, 5, "local") == 0) Lines.Add(PropertyList[I]);
}

void TGameObject::Init() {}

bool TGameObject::PropertyExists(const std::string& Name) {
  return GuardValue<bool>("TGameObject.PropertyExists ", false,
                          [&] { return PropertyList.IndexOfName(Name) >= 0; });
}

void TGameObject::DoLoad() {
  GuardTag("TGameObject.DoLoad", [&] { RunScript(this, OnLoad); });
}

std::string TGameObject::Property(const std::string& Name) {
  std::string Value;
  GetProperty(Name, Value);
  return Value;
}

void TGameObject::ParsePosition(const std::string& Value, int32_t& PX, int32_t& PY, int32_t& PZ) {
  PX = LeadingInt(strTokenAt(Value, ',', 0));
  PY = LeadingInt(strTokenAt(Value, ',', 1));
  PZ = LeadingInt(strTokenAt(Value, ',', 2));
}

TAbstractObject::TAbstractObject(int32_t X, int32_t Y, int32_t Z) : TGameObject(X, Y, Z, 0, false) {}
