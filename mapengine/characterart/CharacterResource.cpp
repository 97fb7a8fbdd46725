// Character and layer resources: what they read from their header, the in-use marks they pass on
// to their layers, and the loader's makers for their type codes.
#include "mapengine/characterart/CharacterResource.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "mapengine/resources/Parts.h"

namespace {

// The [Layers] keys of the default equipment, in slot order.
constexpr const char* SlotKeys[EquipmentSlotCount] = {"leg1",     "boot",  "leg2",   "chest1", "chest2", "arm",
                                                      "belt",     "chest3", "gauntlet", "outer", "helmet", "weapon",
                                                      "shield",   "misc1", "misc2",  "misc3"};

// A layer from the parts cache; nullptr without a cache, when it cannot be loaded, or when the
// resource of that name is not a layer (logged under Tag).
TLayerResource* CachedLayer(const std::string& Name, const std::string& Tag) {
  if (!PartManager) return nullptr;
  TResource* R = PartManager->GetLayerResource(Name);
  TLayerResource* Layer = dynamic_cast<TLayerResource*>(R);
  if (R && !Layer && Log) Log->LogFmt(Tag, "%s is not a layer", {Name});
  return Layer;
}

TResource* MakeCharacter(const std::string& TypeCode, const std::string&) {
  auto* R = new TCharacterResource;
  R->Layered = TypeCode == "LC";
  return R;
}

TResource* MakeLayer(const std::string&, const std::string& FileName) { return new TLayerResource(FileName); }

std::string WithBackslashes(std::string S) {
  std::replace(S.begin(), S.end(), '/', '\\');
  return S;
}

}  // namespace

void RegisterCharacterResourceClasses() {
  RegisterResourceClass("CC", &MakeCharacter);
  RegisterResourceClass("LC", &MakeCharacter);
  RegisterResourceClass("LL", &MakeLayer);
}

// ---- TLayerResource ---------------------------------------------------------------------------

namespace {
uint64_t LayersMade = 0;
}  // namespace

TLayerResource::TLayerResource(const std::string& AFileName) : Serial(++LayersMade), LayerFileName(AFileName) {}

TRLESprite* TLayerResource::LoadedImage() {
  if (!Image && OnDemand) LoadImage();
  return Image.get();
}

// The chain of linked layers is walked, not recursed into, and bounded.
void TLayerResource::SetReload(bool Value) {
  Guard("*** Error TLarerResource.SetReload ", [&] {
    InUse = Value;
    if (!Value) return;
    int32_t Steps = 0;
    for (TLayerResource* L = LinkedLayer; L && L != this && Steps < MaxLinkedLayerChain; L = L->LinkedLayer, ++Steps)
      L->InUse = true;
  });
}

void TLayerResource::LoadData(TStringIniFile& Ini) {
  TResource::LoadData(Ini);
  GuardTag("TLayerResource.LoadData", [&] {
    GameImageFrame = Ini.ReadInteger("Header", "GameImageFrame", 0);
    const std::string Linked = Ini.ReadString("Header", "LinkedLayerFile", "");
    if (!Linked.empty()) LinkedLayer = CachedLayer(LinkedLayerName(Linked), "TLayerResource.LoadData");
    LayerFileName.clear();
    ReadFramesToBack(Ini.ReadString("Header", "LayeredFramesToBack", ""));
  });
}

// Tokens up to the first empty one; a token that is not a number, or an image past the table, is
// skipped.
void TLayerResource::ReadFramesToBack(const std::string& List) {
  for (int32_t I = 0;; ++I) {
    const std::string Token = GetToken(List, I, ',');
    if (Token.empty()) break;
    const int32_t N = StrToIntDef(Trim(Token), -1);
    if (N >= 0 && N < LayerFramesToBackCount) FramesToBack[size_t(N)] = true;
  }
}

// A layer one folder deep ("engine\layeredimages\male\cloak") finds its linked layer in that
// folder ("male\" + the name); so does a layer deeper down or right in the layered images folder.
// A layer opened under another name keeps to the last folder of that name.
std::string TLayerResource::LinkedLayerName(const std::string& Linked) const {
  const std::string Folder = WithBackslashes(ExtractFilePath(LayerFileName));
  const std::string Root = LayeredImagesFolder;
  if (LowerCase(Folder).starts_with(Root)) return Folder.substr(Root.size()) + Linked;
  if (Folder.empty()) return Linked;
  const std::string Parent = Folder.substr(0, Folder.size() - 1);
  const size_t Cut = Parent.rfind('\\');
  return (Cut == std::string::npos ? Parent : Parent.substr(Cut + 1)) + "\\" + Linked;
}

// ---- TCharacterResource -----------------------------------------------------------------------

TCharacterResource::TCharacterResource() = default;

TCharacterResource::~TCharacterResource() = default;

void TCharacterResource::FreeResources() { TResource::FreeResources(); }

void TCharacterResource::SetReload(bool Value) {
  Guard("*** Error TCharacterResource.SetReload ", [&] {
    InUse = Value;
    if (!Value) return;
    if (NakedLayer) NakedLayer->SetReload(true);
    if (HeadLayer) HeadLayer->SetReload(true);
  });
}

void TCharacterResource::LoadData(TStringIniFile& Ini) {
  TResource::LoadData(Ini);
  GuardTag("TCharacterResource.LoadData", [&] {
    Attack1TriggerFrame = Ini.ReadInteger("Action Attack1", "TriggerFrame", 1);
    BowAttackTriggerFrame = Ini.ReadInteger("Action BowAttack", "TriggerFrame", 1);
    CastTriggerFrame = Ini.ReadInteger("Action Cast", "TriggerFrame", 1);
    ThrowTriggerFrame = Ini.ReadInteger("Action Throw", "TriggerFrame", 2);
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
      LayerNames[size_t(Slot)] = Ini.ReadString("Layers", SlotKeys[Slot], "");
    int32_t N = 1;
    while (Ini.SectionExists("Action Attack" + IntToStr(N))) ++N;
    AttackCount = N - 1;
    NakedLayerName = Ini.ReadString("Layers", "naked", "");
    if (!NakedLayerName.empty()) NakedLayer = CachedLayer(NakedLayerName, "TCharacterResource.LoadData");
    Female = LowerCase(NakedLayerName).find("female") != std::string::npos;
    HeadLayerName = Ini.ReadString("Layers", "head", "");
    if (!HeadLayerName.empty()) HeadLayer = CachedLayer(HeadLayerName, "TCharacterResource.LoadData");
    UseCastAnimation = LowerCase(Ini.ReadString("Header", "UseCastAnimation", "")) != "false";
    Gender = LowerCase(Ini.ReadString("Header", "Gender", "male"));
    Properties.Clear();
    Ini.ReadSectionValues("Properties", Properties);
  });
}
