// Containers: the open and close cycle, the item grid and the properties.
#include "objects/Container.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/character/PropertySupport.h"
#include "objects/items/InventoryGrid.h"
#include "platform/SysUtils.h"

// Opens and closes a map object that holds items, and turns its text properties into contents and
// back. Open either starts an animation, whose end reaches ScriptEnd through OnScriptEnd, or
// finishes at once; both ways clear Closed and then run OnOpen or, with no script, set
// ShowInventory. DoFrame picks that flag up and passes the container to ObjectInventory. Busy
// keeps Open and Close from overlapping. Items named in the map data wait as text in ItemListText
// until Init, since finding their places needs the grid size.
IObjectInventory* ObjectInventory = nullptr;

void StoreSoundList(const char* Tag, const std::string& List, std::string& Field) {
  GuardTag(Tag, [&] {
    // The first empty token ends the list. With no SoundControl the loop does not run at all, but
    // the list is still stored and reads back as a property.
    for (int32_t I = 0; SoundControl; ++I) {
      const std::string Name = GetToken(List, I, ',');
      if (Name.empty()) break;
      SoundControl->LoadMapSFX(Name);
    }
    // Assigned last, so a load that throws leaves the old list in Field.
    Field = List;
  });
}

TContainer::TContainer(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TSpriteObject(X, Y, Z, Frame, Enabled) {
  OnScriptEnd = [this](TAniFigure* Sender) { ScriptEnd(Sender); };
}

TContainer::~TContainer() = default;

// ---- opening and closing ----

void TContainer::Open() {
  GuardTag("TContainer.Open", [&] {
    // AlwaysOpen lifts the Closed test only: such a container can be opened again while it is
    // open, but not while an animation runs.
    if (Busy || (!Closed && !AlwaysOpen)) return;
    PlayRandomSoundAt(OpenSounds, X, Y);
    // The base class is named on purpose: TContainer::DoAction maps "Open" back to this method and
    // would recurse.
    if (TSpriteObject::DoAction("Open")) {
      // Closed stays true until ScriptEnd, so a save made during the animation still writes the
      // container as closed.
      OpenPending = true;
      Busy = true;
      return;
    }
    Closed = false;
    if (!OnOpen.empty()) RunScript(this, OnOpen);
    else ShowInventory = true;
  });
}

void TContainer::Close() {
  GuardTag("TContainer.Close", [&] {
    if (AlwaysOpen || Busy || Closed) return;
    Busy = true;
    // Set before the animation and OnClose, so the script already sees a closed container. Opening
    // differs: there Closed changes only when the animation has ended.
    Closed = true;
    const bool Animates = TSpriteObject::DoAction("Close");
    PlayRandomSoundAt(CloseSounds, X, Y);
    RunScript(this, OnClose);
    // Without a closing animation nothing would end it: the container is closed at once.
    if (!Animates) Busy = false;
  });
}

void TContainer::ScriptEnd(TAniFigure*) {
  // Reached after a closing animation too; OpenPending tells the two apart, and after a close
  // there is nothing left to do but free Busy. The flags are settled before OnOpen runs, so the
  // script finds the container open and no longer busy.
  Busy = false;
  if (!OpenPending) return;
  OpenPending = false;
  Closed = false;
  GuardTag("TContainer.ScriptEnd", [&] {
    if (!OnOpen.empty()) RunScript(this, OnOpen);
    else ShowInventory = true;
  });
}

void TContainer::Activate() {
  TSpriteObject::Activate();
  if (Busy) return;
  if (Closed) Open();
  else Close();
}

bool TContainer::DoAction(const std::string& ActionName) {
  // "open" and "close" count as handled even when Open or Close refuses because of the current
  // state. Other names go to the base class in their original spelling.
  return GuardTagValue<bool>("TContainer.DoAction", true, [&] {
    const std::string N = LowerCase(ActionName);
    if (N == "open") Open();
    else if (N == "close") Close();
    else return TSpriteObject::DoAction(ActionName);
    return true;
  });
}

void TContainer::DoFrame() {
  TSpriteObject::DoFrame();
  if (!ShowInventory) return;
  // Cleared first, so one opening asks for the screen once. If FixMissigItem had to put items out
  // on the map or failed, the screen is not shown for this opening.
  ShowInventory = false;
  if (FixMissigItem() && ObjectInventory) ObjectInventory->BeginObjInventory(Current, this);
}

// ---- the items ----

int32_t TContainer::GridColumns() const { return std::clamp(GridWidth, 0, MaxGridSide / 2) * 2; }
// Clamping before doubling keeps the result between 0 and MaxGridSide. With MaxGridSide / 2 at
// least 3, a GridHeight of 3 gives 6 rows; a negative one gives 0.
int32_t TContainer::GridRows() const { return std::clamp(GridHeight, 0, MaxGridSide / 2) * 2; }

bool TContainer::FindFreeInventoryXY(TItem* Item) {
  return GuardTagValue<bool>("TContainer.FindFreeInventoryXY", false,
                             [&] { return FindFreeGridPlace(Items, Item, GridColumns(), GridRows()); });
}

bool TContainer::FixMissigItem() {
  return GuardErrorValue<bool>("TContainer.FixMissigItem: ", false, [&] {
    bool Result = true;
    int32_t Stacked = 0;
    for (int32_t I = 0; I < Items.Count(); ++I) {
      const auto* Item = static_cast<const TItem*>(Items.Get(I));
      // One item may rightly lie at 0,0. Two or more there mean that places were not given out,
      // and only then is the grid rearranged.
      if (Item->InvX == 0 && Item->InvY == 0) ++Stacked;
    }
    if (Stacked <= 1) return Result;
    // The last item keeps its place and the others look for one again. With three items all at
    // 0,0, Stacked is 3 and indexes 1 and 0 are handled. Going downwards keeps the remaining
    // indexes valid when Delete takes an entry out.
    for (int32_t I = Items.Count() - 2; I >= 0; --I) {
      auto* Item = static_cast<TItem*>(Items.Get(I));
      if (FindFreeInventoryXY(Item)) continue;
      Items.Delete(I);
      // An item that finds no room is not lost: it leaves the list and is put on the map at the
      // container's own position.
      Item->PlaceOnMap(X, Y, Z);
      Result = false;
    }
    return Result;
  });
}

bool TContainer::HasItem(const std::string& ItemName) {
  return GuardErrorValue<bool>("TContainer.HasItem: ", false, [&] { return FindNamedItem(Items, ItemName) != nullptr; });
}

void TContainer::RemoveItem(const std::string& ItemName) {
  GuardError("TContiner.RemoveItem: ", [&] {
    int32_t Index = -1;
    if (TItem* Item = FindNamedItem(Items, ItemName, &Index)) {
      // The list does not own its items, so the item is taken out and disabled, not deleted. An
      // unknown name changes nothing, and one call removes one entry.
      Items.Delete(Index);
      Item->SetEnabled(false);
    }
  });
}

// Joins the names with commas, the form LoadListedItems reads, so a saved list can be loaded
// again. An empty container gives an empty text.
std::string TContainer::ItemNames() const {
  std::string Text;
  for (int32_t I = 0; I < Items.Count(); ++I)
    Text += (I ? "," : "") + static_cast<const TItem*>(Items.Get(I))->ItemName;
  return Text;
}

void TContainer::LoadListedItems() {
  for (int32_t I = 0;; ++I) {
    const std::string Name = GetToken(ItemListText, I, ',');
    if (Name.empty()) break;
    TObject* Made = PartManager ? PartManager->LoadItem(Name, "") : nullptr;
    // The cast gives null both when nothing was made and when the made object is not a TItem. Such
    // an object is deleted here, since nothing else has taken it, and the loop goes on with the
    // next name.
    auto* Item = dynamic_cast<TItem*>(Made);
    if (!Item) {
      delete Made;
      if (Log) Log->LogError("Item (" + Name + ") could not be loaded for " + GUID);
    } else if (FindFreeInventoryXY(Item)) {
      // Added only after a place was found, so the search compares the item with those already
      // inside. From here on the item stays disabled while it lies in the container.
      Items.Add(Item);
      Item->SetEnabled(false);
      Item->TakeLayeredImage();
      Item->Register("");
    } else {
      delete Item;
      if (Log) Log->LogError("Item (" + Name + ") could not be added to inventory for " + GUID);
    }
  }
  // Consumed: a further Init finds no text and does not load the same items twice.
  ItemListText.clear();
}

void TContainer::SetItemList(const std::string& List) {
  ItemListText = List;
  if (!Initialised) return;  // the set-up loads it
  // A saved state restored after the set-up replaces what the map file put inside: an item taken
  // out before must not be found in the box again.
  while (Items.Count() > 0) {
    auto* Item = static_cast<TItem*>(Items.Get(Items.Count() - 1));
    Items.Delete(Items.Count() - 1);
    Item->SetEnabled(false);
  }
  LoadListedItems();
}

// The still picture is the last frame of the animation that leads to the state: the end of "Close"
// for a closed container, the end of "Open" for an open one.
void TContainer::ShowStillFrame() { SetFrame(LastFrameOf(*this, Closed ? "Close" : "Open")); }

void TContainer::Init() {
  GuardTag("TContainer.Init", [&] {
    // Loading waits until here so that gridwidth and gridheight count whether they were set before
    // or after the list.
    if (!ItemListText.empty()) LoadListedItems();
    ShowStillFrame();
    Initialised = true;
  });
}

void TContainer::GetName(std::string& AName) { AName = Name; }

void TContainer::SetOpenSound(const std::string& List) { StoreSoundList("TContainer.SetOpenSound", List, OpenSounds); }

void TContainer::SetCloseSound(const std::string& List) {
  StoreSoundList("TContainer.SetCloseSound", List, CloseSounds);
}

// ---- properties ----

void TContainer::GetProperty(const std::string& PropertyName, std::string& Value) {
  // Names are matched in any case, and local values are looked up in lower case. The base class
  // receives the name as it was given.
  const std::string N = LowerCase(PropertyName);
  if (N.compare(0, 5, "local") == 0) Value = PropertyList.Values(N);
  else if (N == "keyname") Value = KeyName;
  else if (N == "name") GetName(Value);
  else if (N == "closed") Value = FmtBool(Closed);
  else if (N == "onopen") Value = OnOpen;
  else if (N == "onclose") Value = OnClose;
  else if (N == "onopenattempt") Value = OnOpenAttempt;
  else if (N == "gridwidth") Value = IntToStr(GridWidth);
  else if (N == "gridheight") Value = IntToStr(GridHeight);
  else if (N == "alwaysopen") Value = FmtBool(AlwaysOpen);
  else if (N == "opensounds") Value = OpenSounds;
  else if (N == "closesounds") Value = CloseSounds;
  else if (N == "inventory.listofitems") Value = ItemNames();
  else TSpriteObject::GetProperty(PropertyName, Value);
}

void TContainer::SetProperty(const std::string& N, const std::string& Value) {
  // N is compared as it comes, so callers pass property names in lower case; any other spelling
  // falls through to the base class.
  try {
    if (N.compare(0, 5, "local") == 0) PropertyList.SetValue(N, Value);
    else if (N == "keyname") {
      KeyName = Value;
      Locked = !Value.empty();
    } else if (N == "name") {
      // The prefix has 13 letters, so shorter values are taken as plain names.
      if (Value.size() > 12 && LowerCase(Value.substr(0, 13)) == "charactername") {
        if (Log) Log->Log("Attempting to fix bad name: " + Value);
        FixCharacterName(Value, Name);
        if (Log) Log->Log("Result: " + Name);
      } else {
        Name = Value;
      }
    } else if (N == "closed") {
      // Only the state and the picture change: no sound is played and no script runs.
      const bool Was = Closed;
      Closed = LowerCase(Value) == "true";
      // A state restored after the set-up shows itself at once.
      if (Was != Closed && Initialised) ShowStillFrame();
    } else if (N == "onopen") OnOpen = Value;
    else if (N == "onclose") OnClose = Value;
    else if (N == "onopenattempt") OnOpenAttempt = Value;
    else if (N == "gridwidth") GridWidth = LeadingInt(Value);
    else if (N == "gridheight") GridHeight = LeadingInt(Value);
    else if (N == "alwaysopen") AlwaysOpen = LowerCase(Value) == "true";
    else if (N == "opensounds") SetOpenSound(Value);
    else if (N == "closesounds") SetCloseSound(Value);
    else if (N == "inventory.listofitems") SetItemList(Value);
    else TSpriteObject::SetProperty(N, Value);
  } catch (...) {
    LogSetPropertyError("TContainer.SetProperty", N, Value);
  }
}

void TContainer::SaveProperties(TStringList& Lines) {
  GuardTag("TContainer.SaveProperties", [&] {
    Lines.Add("keyname=" + KeyName);
    Lines.Add("closed=" + FmtBool(Closed));
    // Written from the items now inside, because ItemListText is empty once they are loaded.
    Lines.Add("inventory.listofitems=" + ItemNames());
    SaveSpriteLines(Lines);
  });
}
