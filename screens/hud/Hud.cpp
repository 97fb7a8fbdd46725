/*
 * Holds the display's parts in global pointers and connects them to the rest of the game. The
 * Create functions make a part once and aim the game's interface pointers at small adapter objects
 * here, which forward each call to the part if it exists. Presses are offered to the bars and
 * icons first; HudMouseMove and HudMouseUp then carry on and end whatever drag a press began.
 * FreeHud withdraws the interface pointers before it deletes the parts, so nothing outside is left
 * pointing at a freed one.
 */
#include "screens/hud/Hud.h"

#include "base/globalDeclare.h"
#include "control/conversation/Conversation.h"
#include "control/script/ScriptSeams.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"

THealthBar* HealthBar = nullptr;
TWatchIcon* WatchIcon = nullptr;
TMapIcon* MapIcon = nullptr;
TCheese* Cheese = nullptr;

namespace {
constexpr uint8_t WatchTag = 6, MapTag = 5;  // the key actions the clicks stand for
constexpr int32_t IconStepAside = 24;

std::string SettingsFile() { return GamePath + "zarn.ini"; }

// The game state's line "cheesemode" reads and sets the hit words.
class THitWordState : public IGameStateScreens {
 public:
  // Without the hit words the mode reads as off, and setting it does nothing.
  bool HitWordsEnabled() const override { return Cheese && Cheese->Enabled; }
  void SetHitWordsEnabled(bool Value) override {
    if (Cheese) Cheese->SetEnabled(Value);
  }
};

// The hits the characters take raise their words here.
class THitWordSink : public IHitWords {
 public:
  void AddPow(int32_t Kind, int32_t X, int32_t Y) override {
    if (Cheese) Cheese->AddPow(Kind, X, Y);
  }
};

// The commands' properties of the map and watch icons.
class TMapIconProperties : public IScriptScreens {
 public:
  void SetWatchProp(TWatchProp Prop, bool Value) override {
    if (!WatchIcon) return;
    switch (Prop) {
      case TWatchProp::Enabled: WatchIcon->SetEnabled(Value); break;
      case TWatchProp::Visible: WatchIcon->SetVisible(Value); break;
      case TWatchProp::Available: WatchIcon->SetAvailable(Value); break;
      case TWatchProp::Broken: WatchIcon->SetBroken(Value); break;
    }
  }
  void FlashWatch() override {
    if (WatchIcon) WatchIcon->SetFlashing(true);
  }
  void SetMapIconEnabled(bool Value) override {
    if (MapIcon) MapIcon->SetEnabled(Value);
  }
  void SetMapIconVisible(bool Value) override {
    if (MapIcon) MapIcon->SetVisible(Value);
  }
  void SetMapIconAvailable(bool Value) override {
    if (MapIcon) MapIcon->SetAvailable(Value);
  }
};

// A conversation withholds both icons while it runs; at its end the map icon comes back, the watch
// only when it is enabled.
class TConversationIcons : public IConversationHost {
 public:
  void SetIconsAvailable(bool Available) override {
    if (MapIcon) MapIcon->SetAvailable(Available);
    if (WatchIcon) WatchIcon->SetAvailable(Available && WatchIcon->Enabled);
  }
};

// These adapters hold no state of their own and live as long as the program, so the interface
// pointers can refer to them without owning them. FreeHud recognises its own entries by these
// addresses.
THitWordState HitWordState;
THitWordSink HitWordSink;
TMapIconProperties MapIconProperties;
TConversationIcons ConversationIcons;
TBalloonMaker SetBalloons;

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 100 to
// 148 and another starting at 148 count as apart.
bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRect IconRect(const TIconInterface& Icon) { return Rect(Icon.Left, Icon.Top, Icon.GetRight(), Icon.GetBottom()); }

// Takes the pointer by reference so that the global itself becomes null; a second call then
// deletes null, which does nothing, and the null checks elsewhere keep working.
template <class T>
void Free(T*& Part) {
  delete Part;
  Part = nullptr;
}
}  // namespace

void CreateHealthBar() {
  if (!HealthBar) HealthBar = new THealthBar(SettingsFile());
}

void CreatePowerBar() {
  if (!ZarnInterface) ZarnInterface = new TZarnInterface();
  // A second pointer to the same object, which does not own it: FreeHud clears this one and
  // deletes through ZarnInterface.
  PowerBar = ZarnInterface;
}

void CreateIcons(const TIconClickEvent& OnClick) {
  if (!WatchIcon) WatchIcon = new TWatchIcon(SettingsFile());
  if (!MapIcon) MapIcon = new TMapIcon(SettingsFile());
  // An icon passes its tag to OnClick, which is how one shared handler tells the two apart.
  // Calling CreateIcons again keeps the existing icons but gives them the new handler.
  WatchIcon->SetTag(WatchTag);
  MapIcon->SetTag(MapTag);
  WatchIcon->OnClick = OnClick;
  MapIcon->OnClick = OnClick;
  ScriptScreens = &MapIconProperties;
  ConversationHost = &ConversationIcons;
}

void CreateCheese() {
  if (!Cheese) Cheese = new TCheese();
  GameStateScreens = &HitWordState;
  HitWords = &HitWordSink;
}

void CreateBalloonSets() {
  if (!WordBalloonSet) WordBalloonSet = new TBalloonConstructionSet("word");
  if (!ThoughtBalloonSet) ThoughtBalloonSet = new TBalloonConstructionSet("thought");
  BalloonMaker = &SetBalloons;
}

void FreeHud() {
  // Each pointer is cleared only while it still refers to the object from here, so a replacement
  // set by other code is left alone.
  if (BalloonMaker == &SetBalloons) BalloonMaker = nullptr;
  if (GameStateScreens == &HitWordState) GameStateScreens = nullptr;
  if (HitWords == &HitWordSink) HitWords = nullptr;
  if (ScriptScreens == &MapIconProperties) ScriptScreens = nullptr;
  if (ConversationHost == &ConversationIcons) ConversationHost = nullptr;
  // Must come before ZarnInterface is freed: afterwards that pointer is null, the comparison would
  // fail and PowerBar would be left dangling.
  if (PowerBar == ZarnInterface) PowerBar = nullptr;
  Free(HealthBar);
  Free(ZarnInterface);
  Free(WatchIcon);
  Free(MapIcon);
  Free(Cheese);
  Free(WordBalloonSet);
  Free(ThoughtBalloonSet);
}

void GiveIconsBack() {
  if (MapIcon) {
    MapIcon->SetEnabled(true);
    MapIcon->SetAvailable(true);
  }
  if (WatchIcon) {
    WatchIcon->SetAvailable(true);
    WatchIcon->SetEnabled(true);
    WatchIcon->SetBroken(false);
  }
}

// Changes visibility only. An icon that a conversation has made unavailable stays undrawn even
// when it is shown here, because its Display needs both flags.
void ShowInterface(bool Visible) {
  if (HealthBar) HealthBar->Visible = Visible;
  if (ZarnInterface) ZarnInterface->Visible = Visible;
  if (WatchIcon) WatchIcon->SetVisible(Visible);
  if (MapIcon) MapIcon->SetVisible(Visible);
}

bool PowerBarClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  return ZarnInterface && ZarnInterface->Clicked(X, Y, Shift, Button);
}

bool HealthBarClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  return HealthBar && HealthBar->Clicked(X, Y, Shift, Button);
}

bool IconsClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The watch is asked first, and a press it takes never reaches the map icon, so one press cannot
  // arm both where they overlap.
  return (WatchIcon && WatchIcon->Clicked(Button, Shift, X, Y)) || (MapIcon && MapIcon->Clicked(Button, Shift, X, Y));
}

void HudMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // Until the game view exists, the screen's size stands in for it.
  const int32_t W = Game ? Game->Width : ScreenWidth, H = Game ? Game->Height : ScreenHeight;
  if (Shift & ssLeft) {
    if (HealthBar && HealthBar->Dragging) HealthBar->DragTo(X, Y, W, H);
    if (ZarnInterface && ZarnInterface->Dragging) ZarnInterface->DragTo(X, Y, W, H);
  }
  // The icons get every move, whatever the button state, because they go by their own record of
  // the press.
  if (WatchIcon) WatchIcon->MouseMove(Shift, X, Y);
  if (MapIcon) MapIcon->MouseMove(Shift, X, Y);
}

void HudMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The bars' drags end on the release of any button, wherever the pointer is.
  if (HealthBar) HealthBar->Dragging = false;
  if (ZarnInterface) ZarnInterface->Dragging = false;
  TRect WatchAt{};
  if (WatchIcon) {
    WatchIcon->MouseUp(Button, Shift, X, Y);
    // Taken before the watch steps aside, so the map icon is tested below against the place where
    // the watch was, not where it went. With the watch at 100 and the map at 110 on the same row,
    // both move, to 76 and 134, when the screen edges leave room.
    WatchAt = IconRect(*WatchIcon);
    if (MapIcon && Overlap(WatchAt, IconRect(*MapIcon))) WatchIcon->SetLeft(WatchIcon->Left - IconStepAside);
  }
  if (MapIcon) {
    MapIcon->MouseUp(Button, Shift, X, Y);
    if (WatchIcon && Overlap(IconRect(*MapIcon), WatchAt)) MapIcon->SetLeft(MapIcon->Left + IconStepAside);
  }
}

bool HudDragging() {
  return (HealthBar && HealthBar->Dragging) || (ZarnInterface && ZarnInterface->Dragging) || (WatchIcon && WatchIcon->Dragging) || (MapIcon && MapIcon->Dragging);
}

bool HudHoldsPointer(int32_t X, int32_t Y) {
  const bool OnMeter = HealthBar && HealthBar->Visible && X > HealthBar->Left && X < HealthBar->Right &&
                       Y > HealthBar->Top && Y < HealthBar->Bottom;
  // A running drag counts even when the pointer has left the part, as happens when an edge holds
  // the part back.
  return OnMeter || (ZarnInterface && ZarnInterface->HoldsPointer(X, Y)) || HudDragging();
}

void RestoreHudSurfaces() {
  if (WordBalloonSet) WordBalloonSet->RestoreSurfaces();
  if (ThoughtBalloonSet) ThoughtBalloonSet->RestoreSurfaces();
  if (Cheese) Cheese->RestoreSurfaces();
  if (HealthBar) HealthBar->RestoreSurfaces();
  if (ZarnInterface) ZarnInterface->RestoreSurfaces();
  if (WatchIcon) WatchIcon->RestoreSurfaces();
  if (MapIcon) MapIcon->RestoreSurfaces();
}
