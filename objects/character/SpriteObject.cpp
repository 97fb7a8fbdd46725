// Sprite objects: taking a resource, actions, properties and the save form.
#include "objects/character/SpriteObject.h"

#include <string_view>

#include "base/ErrorGuard.h"
#include "mapengine/Facings.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/character/PropertySupport.h"
#include "platform/SysUtils.h"

// Indexed by the facing minus the engine's eight main facings, so facing 8 reads "NNW" and 11
// reads "SSW".
const char* const IntermediateFacingNames[4] = {"NNW", "NNE", "SSE", "SSW"};

TSpriteObject::TSpriteObject(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TGameObject(X, Y, Z, Frame, Enabled) {
  // Bound for every sprite object at once; the handlers do nothing until Throw sets Thrown.
  BindThrownEvents();
}

TSpriteObject::~TSpriteObject() {
  GuardTag("TSpriteObject.Destroy", [&] {
    Balloon.reset();
    // SayList holds plain pointers to its objects, so the object has to take itself out before its
    // memory goes.
    LeaveSayList();
  });
}

// Each handler captures this object's address, so it fits this object alone; CopySpriteValues
// leaves the handlers out, and a copy gets its own from its constructor.
void TSpriteObject::BindThrownEvents() {
  OnCollideFigure = [this](TAniFigure* Sender, TAniFigure* Other, bool& StopMove) {
    ThrownCollideFigure(Sender, Other, StopMove);
  };
  OnCollideItem = [this](TAniFigure* Sender, bool& StopMove) { ThrownCollideItem(Sender, StopMove); };
  OnCollideBoundary = [this](TAniFigure* Sender) { ThrownCollideBoundary(Sender); };
}

// ---- the resource ----

void TSpriteObject::SetResource(TAniResource* AResource) {
  TAniFigure::SetResource(AResource);
  // A null resource, or one that is not a TResource, still reaches the base class, but the values
  // below then keep what they had.
  auto* R = dynamic_cast<TResource*>(AResource);
  if (!R) return;
  // These are copies: changing them on the object leaves the resource as it is, and the next
  // SetResource overwrites such changes.
  ImageWidth = R->ImageWidth;
  ImageHeight = R->ImageHeight;
  Delay = uint16_t(R->FrameMultiplier);
  OffsetX = R->CollisionOffset;
  OffsetY = R->CollisionHeight;
  CollisionRadius = R->CollisionRadius;
  Speed = float(R->Speed);
  BlendAmount = R->BlendAmount;
  BlendMode = R->BlendMode;
  ResourceHeight = R->ImageHeight;
  UseLighting = R->UseLighting;
  Highlightable = R->Highlightable;
  FacingCount = R->Facings;
  Throwable = R->Throwable;
  StrRequired = R->StrRequired;
  // Tall figures collide only with their middle: a head or a shadow overhanging others does not.
  const bool Tall = ImageHeight >= 100;
  // The box is centred on OffsetX and two radii wide. With OffsetX 50, radius 20 and height 120 it
  // runs from 30 to 70 across and 20 to 100 down; at height 99 it would run the full 0 to 99.
  CollisionRect = Rect(OffsetX - CollisionRadius, Tall ? 20 : 0, OffsetX + CollisionRadius,
                       Tall ? ImageHeight - 20 : ImageHeight);
}

TFigureLook TSpriteObject::GetLook() const {
  TFigureLook Look;
  Look.TintR = TintR;
  Look.TintG = TintG;
  Look.TintB = TintB;
  Look.BlendMode = BlendMode;
  Look.BlendAmount = BlendAmount;
  return Look;
}

// ---- actions ----

namespace {
// The name of a facing, nullptr past the intermediate ones.
const char* FacingNameOf(uint8_t F) {
  if (F < ::FacingCount) return FacingNames[F];
  if (F < ::FacingCount + 4) return IntermediateFacingNames[F - ::FacingCount];
  return nullptr;
}
}  // namespace

void TSpriteObject::GetFacingString(std::string& Text) const {
  if (const char* Name = FacingNameOf(uint8_t(Facing))) Text = Name;
}

std::string TSpriteObject::WithFacing(const std::string& Name) const {
  std::string Text = Name;
  if (const char* Suffix = FacingNameOf(uint8_t(Facing))) Text += Suffix;
  return Text;
}

std::string TSpriteObject::FacingString() const {
  std::string Text;
  GetFacingString(Text);
  return Text;
}

// Each name is looked up once: the script is started by its place in the list.
bool TSpriteObject::DoAction(const std::string& ActionName) {
  if (!Resource) return false;
  // Set before the lookup, so it changes even when no script is found and false is returned.
  Countdown = -1;
  // Compared without regard to case and before the script list is searched, so a script named
  // "activate" is never started from here. It needs a resource all the same, because of the test
  // above.
  if (SameText(ActionName, "activate")) {
    Activate();
    return true;
  }
  const std::string Faced = WithFacing(ActionName);
  // The faced name wins: "Walk" while facing SE tries "WalkSE", then "Walk". With a facing past 11
  // both names are the same.
  for (const std::string* ScriptName : {&Faced, &ActionName}) {
    const int32_t Index = Resource->Scripts.IndexOf(*ScriptName);
    const TScript* Script = Resource->ScriptAt(Index);
    if (!Script) continue;
    // As by name, an empty name found in the list starts no script.
    PlayScriptAt(ScriptName->empty() ? -1 : Index, 1, Script->EndModeFor());
    return true;
  }
  return false;
}

// Searches in the same order as DoAction. Frames counts from 1, so a script of three frames yields
// Frames[3]. A faced script without frames gives 1 and does not fall back to the plain name.
uint16_t LastFrameOf(const TSpriteObject& Object, const std::string& Name) {
  if (!Object.Resource) return 1;
  const TScript* Script = Object.Resource->GetScript(Name + Object.FacingString());
  if (!Script) Script = Object.Resource->GetScript(Name);
  return Script && Script->FrameCount > 0 ? Script->Frames[Script->FrameCount] : 1;
}

// Looks for scripts only: DoAction("activate") can succeed where this returns false.
bool TSpriteObject::HasAction(const std::string& ActionName) const {
  return Resource && (Resource->GetScript(ActionName + FacingString()) || Resource->GetScript(ActionName));
}

void TSpriteObject::Activate() { RunScript(this, OnActivate); }

bool TSpriteObject::ShouldSave() { return true; }

void TSpriteObject::GetName(std::string& AName) {
  GuardTag("TSpriteObject.GetName", [&] { AName = Name; });
}

// Goes through the virtual GetName, so a descendant that overrides that one changes this result
// too.
std::string TSpriteObject::GetName() {
  std::string AName;
  GetName(AName);
  return AName;
}

void TSpriteObject::Init() {
  GuardTag("TSpriteObject.Init", [&] { DoAction("Default"); });
}

// ---- properties ----

void TSpriteObject::GetProperty(const std::string& PropertyName, std::string& Value) {
  // Key may refer to Lower, and N looks into Key, so Lower must live as long as both.
  std::string Lower;
  const std::string& Key = LowerCaseOf(PropertyName, Lower);
  const std::string_view N = Key;  // compared by length first
  // A name shorter than five characters simply fails to match. Any name starting with "local" is
  // read from PropertyList under its lower-case key and never reaches the base class.
  if (N.compare(0, 5, "local") == 0) Value = PropertyList.Values(Key);
  else if (N == "onactivate") Value = OnActivate;
  else if (N == "oncollide") Value = OnCollide;
  else if (N == "facing") GetFacingString(Value);
  else if (N == "enabled") Value = FmtBool(Enabled);
  else if (N == "unmoveable") Value = FmtBool(Unmoveable);
  else TGameObject::GetProperty(PropertyName, Value);
}

namespace {
// The facing a "facing" property value names; anything but the eight compass texts is SS.
TFacing FacingOfProperty(const std::string& Value) {
  // "ss" needs no row because it is the fallback. The intermediate texts have none either, so a
  // facing saved as "NNW" reads back as SS.
  static const struct { const char* Text; TFacing Facing; } Table[] = {
      {"se", TFacing::SE}, {"ee", TFacing::EE}, {"ne", TFacing::NE}, {"nn", TFacing::NN},
      {"nw", TFacing::NW}, {"ww", TFacing::WW}, {"sw", TFacing::SW}};
  const std::string V = LowerCase(Value);
  for (const auto& Row : Table)
    if (V == Row.Text) return Row.Facing;
  return TFacing::SS;
}
}  // namespace

void TSpriteObject::SetProperty(const std::string& PropertyName, const std::string& Value) {
  // Unlike GetProperty, this compares the name as given, so callers must pass it in lower case.
  // The boolean properties accept only the exact text "true"; anything else, "True" included,
  // switches them off.
  const std::string_view N = PropertyName;  // compared by length first
  if (N.compare(0, 5, "local") == 0) PropertyList.SetValue(PropertyName, Value);
  else if (N == "name") Name = Value;
  else if (N == "frame") SetFrame(uint16_t(StrToInt(Value)));
  else if (N == "facing") Facing = FacingOfProperty(Value);
  else if (N == "visible") Visible = Value == "true";
  else if (N == "enabled") SetEnabled(Value == "true");
  else if (N == "unmoveable") Unmoveable = Value == "true";
  else if (N == "resource") {
    // set by whoever creates the object
  } else if (N == "position") {
    int32_t PX, PY, PZ;
    ParsePosition(Value, PX, PY, PZ);
    SetPos(PX, PY, PZ);
  } else if (N == "oncollide") OnCollide = Value;
  else if (N == "onactivate") OnActivate = Value;
  else TGameObject::SetProperty(PropertyName, Value);
}

// The lines are written by a separate non-virtual method, so a descendant that overrides this one
// can still call SaveSpriteLines for the common part.
void TSpriteObject::SaveProperties(TStringList& Lines) { SaveSpriteLines(Lines); }

void TSpriteObject::SaveSpriteLines(TStringList& Lines) {
  Lines.Add("enabled=" + FmtBool(Enabled));
  Lines.Add("facing=" + FacingString());
  // The resource line is written only for the player or an object saving its whole form, and only
  // when the resource is a TResource with a file name to give.
  if (WritesWholeForm(this) && Resource) {
    if (auto* R = dynamic_cast<TResource*>(Resource)) Lines.Add("resource=" + R->FileName);
  }
  TGameObject::SaveProperties(Lines);
}

// Call this after the copy has its resource: SetResource would overwrite the sizes, collision box
// and blend values set here. Name, Facing, Throwable, StrRequired and the thrown and balloon state
// are not carried over.
void TSpriteObject::CopySpriteValues(TSpriteObject& C) const {
  C.ImageWidth = ImageWidth;
  C.ImageHeight = ImageHeight;
  C.OffsetX = OffsetX;
  C.OffsetY = OffsetY;
  C.CollisionRadius = CollisionRadius;
  C.CollisionRect = CollisionRect;
  C.Highlightable = Highlightable;
  C.Visible = Visible;
  C.GroupName = GroupName;
  C.BlendMode = BlendMode;
  C.ResourceHeight = ResourceHeight;
  C.OnActivate = OnActivate;
  C.OnCollide = OnCollide;
  C.BlendAmount = BlendAmount;
  C.Unmoveable = Unmoveable;
  C.TintR = TintR;
  C.TintG = TintG;
  C.TintB = TintB;
}
