// Items and weapons: their look, names, properties, save form and copies.
#include "objects/character/Item.h"

#include <memory>

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Parts.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/character/PropertySupport.h"
#include "platform/SysUtils.h"

// A token's position is its bit number in Slots: boot at index 1 has the value 2, weapon at index
// 11 has 2048. Reordering the tokens would change what a stored mask means. They must stay lower
// case, because SlotsOfText searches lowered text and SlotText capitalises the first letter by
// arithmetic.
const char* const ItemSlotTokens[16] = {"leg1",  "boot",  "leg2",     "chest1", "chest2", "arm",
                                        "belt",  "chest3", "gauntlet", "outer",  "helmet", "weapon",
                                        "shield", "misc1", "misc2",    "misc3"};

namespace {

// "[Leg1][Weapon]..." for the set bits, in slot order.
std::string SlotText(uint16_t Slots) {
  std::string Text;
  for (int32_t I = 0; I < 16; ++I) {
    if (!(Slots & (1u << I))) continue;
    std::string Word = ItemSlotTokens[I];
    Word[0] = char(Word[0] - 'a' + 'A');
    Text += "[" + Word + "]";
  }
  return Text;
}

// The brackets are part of the search, so a bare word sets nothing and unknown words are ignored.
// "[Boot][Weapon]" gives 2 + 2048 = 2050, and text without a known token gives 0.
uint16_t SlotsOfText(const std::string& Value) {
  const std::string V = LowerCase(Value);
  uint16_t Slots = 0;
  for (int32_t I = 0; I < 16; ++I)
    if (V.find("[" + std::string(ItemSlotTokens[I]) + "]") != std::string::npos) Slots = uint16_t(Slots | (1u << I));
  return Slots;
}

}  // namespace

// ---- the look ----

void TItem::SetResource(TAniResource* AResource) {
  TSpriteObject::SetResource(AResource);
  // The collision area is a square around the offset point: offset 50, 40 with radius 10 gives 40,
  // 30, 60, 50. It is not updated when the radius changes later, unless the resource is set again.
  CollisionRect = Rect(OffsetX - CollisionRadius, OffsetY - CollisionRadius, OffsetX + CollisionRadius,
                       OffsetY + CollisionRadius);
  // GameImageFrame is one less than the number SetFrame takes, so 0 selects frame 1. With a
  // resource that is not a layer, this step leaves the frame alone.
  if (auto* Layer = dynamic_cast<TLayerResource*>(AResource)) SetFrame(uint16_t(Layer->GameImageFrame + 1));
}

void TItem::ShowLyingFrame() {
  if (auto* Layer = dynamic_cast<TLayerResource*>(Resource)) SetFrame(uint16_t(Layer->GameImageFrame + 1));
}

// The lying frame is the fallback for a look whose "Default" action cannot be started.
void TItem::Init() {
  GuardTag("TItem.Init", [&] {
    if (!DoAction("Default")) ShowLyingFrame();
  });
}

// Without an image name, a part manager or a matching layer, the item keeps the resource it has.
void TItem::TakeLayeredImage() {
  if (LayeredImage.empty() || !PartManager) return;
  if (TResource* Layer = PartManager->GetLayerResource(LayeredImage)) SetResource(Layer);
}

// Ownership passes to the view through a unique_ptr made from this, so the item must have been
// created with new and must have no other owner. An item that already has a view is only moved and
// enabled; adding it again would give it two owners.
void TItem::PlaceOnMap(int32_t PX, int32_t PY, int32_t PZ) {
  SetPos(PX, PY, PZ);
  SetEnabled(true);
  // The view owns what it draws; from here on the registry no longer frees the item.
  if (!View && Game) Game->AddFigure(std::unique_ptr<TAniFigure>(this));
}

// An item already in the registry returns before GUID is assigned, so it keeps its old identifier
// and is not listed twice.
void TItem::Register(const std::string& Guid) {
  if (!FigureInstances || FigureInstances->IndexOfObject(this) >= 0) return;
  GUID = Guid;
  FigureInstances->AddObject(Guid, this);
}

// ---- names and uses ----

void TItem::GetName(std::string& AName) { AName = Identified && !SecretName.empty() ? SecretName : DisplayName; }

// The secret text needs both conditions: an identified item whose secret text is empty still shows
// the ordinary one. GetName follows the same rule.
void TItem::GetInfo(std::string& Info) { Info = Identified && !SecretInfo.empty() ? SecretInfo : ItemInfo; }

bool TItem::IsNamed(const std::string& AName) const { return LowerCase(ItemName) == LowerCase(AName); }

void TItem::Equip(TCharacter*) {}

// Slot is a bit number from 0 to 15. Larger values are refused before the shift, which would be
// undefined from 32 up. Only an item that fits the slot gets as far as CanUse.
bool TItem::CanEquip(uint8_t Slot, TCharacter* Character) {
  if (Slot > 15 || !(Slots & (1u << Slot))) return false;
  return CanUse(Character);
}

bool TItem::CanUse(TCharacter*) { return true; }

void TItem::PickUp() { RunScript(this, OnPickUp); }

void TItem::Drop() {
  if (HasAction("Default")) DoAction("Default");
  else ShowLyingFrame();
  // The script runs last, so it finds the item already showing its dropped look and may change it.
  RunScript(this, OnDrop);
}

bool TItem::ShouldSave() { return Enabled; }

// ---- properties ----

bool TItem::SetItemProperty(const std::string& N, const std::string& V) {
  // Each table pairs a key with a member pointer, so one static table serves every item and a new
  // field needs only a row. Keys are compared as given, so names must arrive in lower case. The
  // result tells SetProperty whether the name was handled here or has to go on to the base class.
  struct TIntKey { const char* Key; int32_t TItem::*Field; };
  static const TIntKey Ints[] = {{"invx", &TItem::InvX},   {"invy", &TItem::InvY},   {"invw", &TItem::InvW},
                                 {"invh", &TItem::InvH},   {"magic", &TItem::Magic}, {"value", &TItem::Value},
                                 {"weight", &TItem::Weight}, {"layerindex", &TItem::LayerIndex}};
  struct TTextKey { const char* Key; std::string TItem::*Field; };
  static const TTextKey Texts[] = {
      {"title", &TItem::Title},           {"itemname", &TItem::ItemName},     {"iteminfo", &TItem::ItemInfo},
      {"partname", &TItem::PartName},     {"displayname", &TItem::DisplayName}, {"secretname", &TItem::SecretName},
      {"secretinfo", &TItem::SecretInfo}, {"layeredimage", &TItem::LayeredImage},
      {"inventoryimage", &TItem::InventoryImage}, {"onpickup", &TItem::OnPickUp}, {"ondrop", &TItem::OnDrop}};
  for (const TIntKey& K : Ints)
    if (N == K.Key) return this->*K.Field = StrToInt(V), true;
  for (const TTextKey& K : Texts)
    if (N == K.Key) return this->*K.Field = V, true;
  // The text replaces the whole slot mask; bits set earlier are not kept.
  if (N == "slot") Slots = SlotsOfText(V);
  else if (N == "identified") Identified = V == "true";
  else if (N == "modifier.hitpoints") Modifier.Slot[smHitPoints] = StrToInt(V);
  else if (N == "modifier.attackspeed") Modifier.Slot[smAttackSpeed] = StrToInt(V);
  else return false;
  return true;
}

void TItem::SetProperty(const std::string& Name, const std::string& Value) {
  // A value that fails to convert is logged rather than passed to the caller. The conversion comes
  // before the assignment, so the field keeps its old value.
  try {
    // The prefix test comes first, so a name such as "localcount" goes to PropertyList and cannot
    // reach a built-in field. The base class sees only names the item does not know.
    if (Name.compare(0, 5, "local") == 0) PropertyList.SetValue(Name, Value);
    else if (!SetItemProperty(Name, Value)) TSpriteObject::SetProperty(Name, Value);
  } catch (...) {
    LogSetPropertyError("TItem.SetProperty", Name, Value);
  }
}

bool TItem::GetItemProperty(const std::string& N, std::string& V) {
  // These tables hold addresses inside this object, so they are built on each call and must not be
  // made static like those in SetItemProperty.
  const struct { const char* Key; const int32_t* Field; } Ints[] = {
      {"invx", &InvX}, {"invy", &InvY}, {"invw", &InvW}, {"invh", &InvH}, {"magic", &Magic},
      {"value", &Value}, {"weight", &Weight}, {"layerindex", &LayerIndex}};
  const struct { const char* Key; const std::string* Field; } Texts[] = {
      {"title", &Title}, {"itemname", &ItemName}, {"iteminfo", &ItemInfo}, {"partname", &PartName},
      {"displayname", &DisplayName}, {"secretname", &SecretName}, {"secretinfo", &SecretInfo},
      {"layeredimage", &LayeredImage}, {"inventoryimage", &InventoryImage}, {"onpickup", &OnPickUp},
      {"ondrop", &OnDrop}};
  for (const auto& K : Ints)
    if (N == K.Key) return V = IntToStr(*K.Field), true;
  for (const auto& K : Texts)
    if (N == K.Key) return V = *K.Field, true;
  if (N == "slot") V = SlotText(Slots);
  else if (N == "identified") V = FmtBool(Identified);
  else return false;
  return true;
}

void TItem::GetProperty(const std::string& Name, std::string& Value) {
  // The lowered name serves the item's own lookups and the local values, while the base class
  // receives the name as the caller wrote it.
  const std::string N = LowerCase(Name);
  if (N.compare(0, 5, "local") == 0) Value = PropertyList.Values(N);
  else if (!GetItemProperty(N, Value)) TSpriteObject::GetProperty(Name, Value);
}

void TItem::SaveProperties(TStringList& Lines) {
  Lines.Add("invx=" + IntToStr(InvX));
  Lines.Add("invy=" + IntToStr(InvY));
  Lines.Add("invw=" + IntToStr(InvW));
  Lines.Add("invh=" + IntToStr(InvH));
}

// ---- copies ----

void TItem::CopyItemValues(TItem& C) const {
  // SetResource rebuilds the collision square and can change the frame, so it goes first; whatever
  // CopySpriteValues writes afterwards prevails.
  C.SetResource(Resource);
  CopySpriteValues(C);
  C.Slots = Slots;
  C.Modifier = Modifier;
  C.Value = Value;
  C.Weight = Weight;
  C.Magic = Magic;
  C.Identified = Identified;
  C.Title = Title;
  C.ItemName = ItemName;
  C.DisplayName = DisplayName;
  C.ItemInfo = ItemInfo;
  C.SecretName = SecretName;
  C.SecretInfo = SecretInfo;
  C.PartName = PartName;
  C.OnPickUp = OnPickUp;
  C.OnDrop = OnDrop;
  C.InvX = InvX;
  C.InvY = InvY;
  C.InvW = InvW;
  C.InvH = InvH;
  C.LayerIndex = LayerIndex;
  C.InventoryImage = InventoryImage;
  C.LayeredImage = LayeredImage;
}

namespace {
// A new copy is registered under Guid and handed to the view, which owns it from then on.
void AdoptCopy(TItem* Copy, bool Made, const std::string& Guid) {
  Copy->GUID = Guid;
  // A target supplied by the caller takes the new identifier, but its registration and ownership
  // stay as they were. Adding it to the view here could give it a second owner.
  if (!Made) return;
  if (FigureInstances) FigureInstances->AddObject(Guid, Copy);
  if (Game) Game->AddFigure(std::unique_ptr<TAniFigure>(Copy));
}
}  // namespace

// Copy is read as well as written: null asks for a new item, and anything else is overwritten in
// place. Callers must therefore set it to null when they want a new one. A new copy is constructed
// disabled at the original's position.
void TItem::Clone(TItem*& Copy, const std::string& Guid) {
  GuardError("TItem.Clone: ", [&] {
    const bool Made = !Copy;
    if (Made) Copy = new TItem(X, Y, Z, 1, false);
    CopyItemValues(*Copy);
    AdoptCopy(Copy, Made, Guid);
  });
}

// ---- weapons ----

TWeapon::~TWeapon() = default;

void TWeapon::SetProperty(const std::string& Name, const std::string& Value) {
  // TItem::SetProperty catches its own failures, so what arrives here comes from the weapon's
  // fields, such as a range that is not a number.
  try {
    if (Name == "range") SetRange(StrToInt(Value));
    else if (Name == "twohanded") TwoHanded = Value == "true";
    else if (Name == "minstrength") MinStrength = StrToInt(Value);
    else if (Name == "mincoordination") MinCoordination = StrToInt(Value);
    else if (Name == "maxrestriction") MaxRestriction = StrToInt(Value);
    else if (Name == "attacksound") SetAttackSound(Value);
    else if (Name == "strikemetalsound") SetStrikeMetalSound(Value);
    else if (Name == "strikeleathersound") SetStrikeLeatherSound(Value);
    else TItem::SetProperty(Name, Value);
  } catch (...) {
    LogSetPropertyError("TItem.SetProperty", Name, Value);
  }
}

void TWeapon::GetProperty(const std::string& Name, std::string& Value) {
  const std::string N = LowerCase(Name);
  if (N == "range") Value = IntToStr(Range);
  else if (N == "twohanded") Value = FmtBool(TwoHanded);
  else if (N == "minstrength") Value = IntToStr(MinStrength);
  else if (N == "mincoordination") Value = IntToStr(MinCoordination);
  else if (N == "maxrestriction") Value = IntToStr(MaxRestriction);
  else if (N == "attacksound") Value = AttackSound;
  else if (N == "strikemetalsound") Value = StrikeMetalSound;
  else if (N == "strikeleathersound") Value = StrikeLeatherSound;
  else TItem::GetProperty(Name, Value);
}

void TWeapon::Clone(TItem*& Copy, const std::string& Guid) {
  GuardError("TWeapon.Clone: ", [&] {
    // This must be noted before Copy is filled in, because AdoptCopy uses it to tell a new weapon
    // from one the caller supplied.
    const bool Made = !Copy;
    if (Made) Copy = new TWeapon(X, Y, Z, 1, false);
    // The caller may supply a plain item. The cast then gives null, the weapon fields are skipped,
    // and only the common item values are copied.
    if (auto* W = dynamic_cast<TWeapon*>(Copy)) {
      W->AttackSound = AttackSound;
      W->StrikeMetalSound = StrikeMetalSound;
      W->StrikeLeatherSound = StrikeLeatherSound;
      W->Range = Range;
      W->TwoHanded = TwoHanded;
      W->MinStrength = MinStrength;
      W->MinCoordination = MinCoordination;
      W->MaxRestriction = MaxRestriction;
    }
    CopyItemValues(*Copy);
    AdoptCopy(Copy, Made, Guid);
  });
}

void TWeapon::DoDamage(TCharacter*, TCharacter*) {}

void TWeapon::GetDamage() {}
