// The resource base: header keys, actions and their animation scripts, lights, the in-use mark,
// and the text helpers of the loader.
#include "mapengine/resources/Resource.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/VRX.h"
#include "base/strFunctions.h"
#include "mapengine/Facings.h"

// ---- text helpers -----------------------------------------------------------------------------

std::string GetToken(const std::string& S, int32_t Index, char Sep) { return strTokenAt(S, Sep, Index); }

// A missing field counts as 0 as well: "12" gives (12, 0) and an empty text (0, 0), which is how
// ReadHeaderKeys gets a point for an absent throw direction.
void ParsePoint(const std::string& Text, int32_t& X, int32_t& Y) {
  X = StrToIntDef(GetToken(Text, 0, ','), 0);
  Y = StrToIntDef(GetToken(Text, 1, ','), 0);
}

void ParseWordList(const std::string& Text, std::vector<uint16_t>& List) {
  List.clear();
  for (int32_t I = 0;; ++I) {
    const std::string Field = LowerCase(GetToken(Text, I, ','));
    // An empty field looks the same as the end of the text, so "3,,5" gives only 3.
    if (Field.empty()) break;
    List.push_back(uint16_t(StrToInt(Field)));  // 16 bits kept, as the masks are stored
  }
}

// ---- TResource --------------------------------------------------------------------------------

TResource::TResource() = default;

// The qualified call frees what this class holds; a derived part is already gone by now.
TResource::~TResource() { TResource::FreeResources(); }

void TResource::FreeResources() {
  GuardTag("TResource.FreeResources", [&] {
    Plane.reset();
    Image.reset();
  });
}

// GetLayerResource sets the mark and ClearUnusedparts takes it off, so a resource nobody marks
// again between two sweeps is freed by the second.
void TResource::SetReload(bool Value) { InUse = Value; }

// Capped before the cast, as an unsigned size above INT32_MAX would turn negative and lower the
// sum in TPartManager::MemSize.
int32_t TResource::MemSize() { return Image ? int32_t(std::min<uint32_t>(Image->DataSize, INT32_MAX)) : 0; }

int32_t TResource::GetFrameCount() const {
  return Image ? int32_t(std::min<uint32_t>(Image->FrameCount, INT32_MAX)) : 0;
}

void TResource::AddLight(TAniFigure*, int32_t Index, int32_t X, int32_t Y, int32_t Z, double Intensity,
                         int32_t Radius) {
  if (Index < 0 || Index >= MaxResourceLights) return;
  Lights[Index] = TResourceLight{X, Y, Z, Intensity, Radius};
  // The count follows the last index written, so lights have to be added in rising order from 0.
  // RenderFrame sets it back to 0, so they must be added anew for each frame.
  LightCount = Index + 1;
}

void TResource::MakePlane() {
  Plane.reset();
  if (ImageWidth <= 0 || ImageHeight <= 0) return;
  // Checked before the allocation, because both sizes come straight from the file header.
  if (ImageWidth > MaxResourceImageSize || ImageHeight > MaxResourceImageSize)
    throw EReadError("Image size out of range (" + IntToStr(ImageWidth) + " x " + IntToStr(ImageHeight) + ")");
  Plane = std::make_unique<TBitPlane>(ImageWidth, ImageHeight);
  Plane->SetKeyColor(KeyColor);
}

void TResource::FreeBitPlane() {
  // The flag is kept once set, so a second call that finds no plane does not cancel the pending
  // rebuild.
  PlaneFreed = PlaneFreed || Plane != nullptr;
  Plane.reset();
}

void TResource::RebuildFreedPlane() {
  // Only a plane dropped by FreeBitPlane comes back; one that was never made, or went with
  // FreeResources, does not.
  if (!PlaneFreed) return;
  PlaneFreed = false;
  MakePlane();
}

void TResource::LoadData(TStringIniFile& Ini) {
  GuardTag("TResource.LoadData", [&] {
    // The header goes first: actions take FrameMultiplier as their default, and the plane needs
    // the image size and KeyColor.
    ReadHeaderKeys(Ini);
    ReadActions(Ini);
    MakePlane();
  });
}

// In this order: some defaults are the values read before them.
void TResource::ReadHeaderKeys(TStringIniFile& Ini) {
  auto Text = [&](const std::string& Section, const std::string& Key) {
    return LowerCase(Ini.ReadString(Section, Key, ""));
  };
  ImageWidth = Ini.ReadInteger("Header", "ImageWidth", 96);
  ImageHeight = Ini.ReadInteger("Header", "ImageHeight", 86);
  EditorImage = Ini.ReadInteger("Header", "EditorImage", 300);
  const std::string Blend = Text("Header", "Blend");
  BlendMode = Blend == "add" ? 9 : (Blend == "subtract" || Blend == "sub") ? 10 : Blend == "alpha" ? 1 : 0;
  BlendAmount = Ini.ReadInteger("Header", "BlendAmount", 100);
  const std::string Lighting = Text("Header", "UseLighting");
  UseLighting = Lighting != "none";
  VerticalLighting = Lighting == "vert";
  Highlightable = Text("Header", "Highlightable") == "yes";
  const std::string ShadowText = Text("Header", "Shadow");
  Shadow = ShadowText != "no" && ShadowText != "none";
  // "simple" keeps the blob shadow in every ShadowMode; any other shadow is dynamic and gets the
  // blob, at half strength, only in mode 3.
  DynamicShadow = Shadow && ShadowText != "simple";
  FramesPerFacing = Ini.ReadInteger("Header", "framesperfacing", 8);
  Facings = Ini.ReadInteger("Header", "Facings", 8);
  ShadowColor = TColor(Ini.ReadInteger("Header", "ShadowColor", 0));
  CollisionRadius = Ini.ReadInteger("Header", "CollisionRadius", 16);
  FrameMultiplier = Ini.ReadInteger("Header", "FrameMultiplier", 1);
  CollisionOffset = Ini.ReadInteger("Header", "CollisionOffset", ImageWidth / 2);
  CollisionHeight = Ini.ReadInteger("Header", "CollisionHeight", ImageHeight - 10);
  Speed = Ini.ReadInteger("Header", "Speed", 5);
  // The walk action overrides the header's speed, and the result is the default for running:
  // Speed=6 with a walk value of 4 gives 4 for both unless the run action has its own.
  Speed = Ini.ReadInteger("Action Walk", "MovementPerFrame", Speed);
  RunSpeed = Ini.ReadInteger("Action Run", "MovementPerFrame", Speed);
  // Read as text so that a missing key still means movement; only exactly "-1" turns it off.
  DeathMovement = Ini.ReadString("Action Death", "MovementPerFrame", "") != "-1";
  StrRequired = Ini.ReadInteger("Header", "strrequired", 0);
  Throwable = Text("Header", "Throwable") == "true";
  KeyColor = ResourceKeyColor;
  if (Throwable) {
    // The eight facings by number, then four between them.
    static constexpr const char* Between[ThrowPointCount - FacingCount] = {"NNW", "NNE", "SSE", "SSW"};
    for (int32_t I = 0; I < ThrowPointCount; ++I) {
      const char* Direction = I < FacingCount ? FacingNames[I] : Between[I - FacingCount];
      ParsePoint(Ini.ReadString("ThrowPoints", Direction, ""), ThrowPoints[I].X, ThrowPoints[I].Y);
    }
  }
}

void TResource::ReadActions(TStringIniFile& Ini) {
  TStringList Actions;
  Actions.SetCommaText(Ini.ReadString("Header", "Actions", ""));
  for (int I = 0; I < Actions.Count(); ++I) LoadAction(Ini, Actions[I]);
}

void TResource::LoadAction(TStringIniFile& Ini, const std::string& Action) {
  GuardTag("TResource.LoadAction", [&] {
    const std::string Section = "Action " + Action;
    // Cut to 16 bits, the width the script stores: 65537 becomes 1.
    const int32_t Multiplier = uint16_t(Ini.ReadInteger(Section, "FrameMultiplier", FrameMultiplier));
    // The plain "Frames" first, then one per facing in the script order.
    for (int K = -1; K < FacingCount; ++K) {
      const std::string Facing = K < 0 ? std::string() : FacingNames[ScriptFacingOrder[K]];
      const std::string Value = LowerCase(Ini.ReadString(Section, Facing + "Frames", ""));
      // A facing without frames adds no script, so such an action does not fill the block of eight
      // in which DrawLightShadows looks for a facing.
      if (Value.empty()) continue;
      LoadScript(Value, Action + Facing, Multiplier);
    }
  });
}

// Items up to the first keyword or empty item; a list longer than the script's 64 places keeps
// its first 64 frames. Blanks around an item are allowed.
void TResource::LoadScript(const std::string& Text, const std::string& Name, int32_t Multiplier) {
  GuardTag("TResource.LoadScript", [&] {
    // Owned here until AddScript takes it, so a bad item that raises an error frees the half-read
    // script and adds nothing.
    auto Script = std::make_unique<TScript>();
    Script->FrameMultiplier = uint16_t(Multiplier);
    Script->Mode = smEnd;
    for (int32_t I = 0;; ++I) {
      const std::string Item = Trim(GetToken(Text, I, ','));
      // Whatever follows a keyword is not read: "1,2,loop,3" loops over frames 1 and 2. A list
      // that just runs out keeps smEnd, the same as "end".
      if (Item.empty() || Item == "end") break;
      if (Item == "loop") { Script->Mode = smLoop; break; }
      if (Item == "random") { Script->Mode = smRandom; break; }
      if (Item == "die") { Script->Mode = smDie; break; }
      const int32_t Frame = StrToInt(Item);
      // Without this check the cast would turn 65536 into 0. Frame numbers count from 1 when
      // drawn, and 0 is accepted as a frame for which Draw shows nothing.
      if (Frame < 0 || Frame > UINT16_MAX) throw EConvertError("'" + Item + "' is not a valid frame number");
      Script->AddFrame(uint16_t(Frame));
    }
    AddScript(Name, Script.release());
  });
}
