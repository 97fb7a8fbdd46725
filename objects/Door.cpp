// Doors: the open and close cycle, the map strips of their frames and the properties.
#include "objects/Door.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/StaticResources.h"
#include "objects/Container.h"
#include "objects/character/Helpers.h"
#include "objects/character/PropertySupport.h"
#include "platform/SysUtils.h"

// Runs a door whose picture consists of map items, with a set of strips for each animation frame.
// Init places the strips, hides them all and shows those of the current still frame; afterwards
// DoFrame compares Frame with LastFrame and lets ChangeFrame swap the sets. Open and Close start
// an animation and both finish in ScriptEnd, called by OnScriptEnd or directly when there is no
// animation. Busy bars a second action until then.
TDoor::TDoor(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) : TSpriteObject(X, Y, Z, Frame, Enabled) {
  GuardTag("TDoor.Create", [&] {
    Visible = false;
    OnScriptEnd = [this](TAniFigure* Sender) { ScriptEnd(Sender); };
  });
}

// The strips stay in the map: the map's clearing frees them.
TDoor::~TDoor() = default;

void TDoor::SetResource(TAniResource* AResource) {
  GuardTag("TDoor.SetResource", [&] { TSpriteObject::SetResource(AResource); });
}

// ---- opening and closing ----

void TDoor::Open() {
  if (Busy || !Closed) return;
  Busy = true;
  // Set before the animation is asked for, because ScriptEnd reads it and may be called straight
  // from here. Closed stays true until then, so IsClosed still reports a closed door while it
  // opens.
  OpenPending = true;
  PlayRandomSoundAt(OpenSounds, X, Y);
  // Without an opening animation nothing would end it: the door opens at once.
  if (!TSpriteObject::DoAction("Open")) ScriptEnd(this);
}

void TDoor::Close() {
  if (Busy || Closed) return;
  Busy = true;
  // The door counts as closed from the first moment of the animation, and OnClose runs at the
  // start, whereas OnOpen waits for the end.
  Closed = true;
  const bool Animates = TSpriteObject::DoAction("Close");
  PlayRandomSoundAt(CloseSounds, X, Y);
  RunScript(this, OnClose);
  if (!Animates) ScriptEnd(this);
}

void TDoor::ScriptEnd(TAniFigure*) {
  Busy = false;
  // Remembered before the flag is cleared, as the last line needs it: after opening it is true and
  // the figure is disabled, after closing it is false and the figure is enabled again.
  const bool Opened = OpenPending;
  if (OpenPending) {
    OpenPending = false;
    Closed = false;
    RunScript(this, OnOpen);
  }
  if (DisableWhenOpen) SetEnabled(!Opened);
}

void TDoor::Activate() {
  TSpriteObject::Activate();
  if (Busy) return;
  if (Closed) Open();
  else Close();
}

bool TDoor::DoAction(const std::string& ActionName) {
  // Lower case serves the comparison only; the base class gets the original spelling. "open" and
  // "close" return true even if the door was busy or already in that state.
  const std::string N = LowerCase(ActionName);
  if (N == "open") Open();
  else if (N == "close") Close();
  else return TSpriteObject::DoAction(ActionName);
  return true;
}

// ---- the strips ----

void TDoor::PlaceStrips() {
  auto* Door = dynamic_cast<TDoorResource*>(Resource);
  // Strips are placed once. Without a door resource or a map the flag stays false, so a later Init
  // can still place them.
  if (StripsPlaced || !Door || !GameMap) return;
  StripsPlaced = true;
  const int32_t Frames = Door->GetFrameCount();
  for (int32_t I = 0; I < Frames; ++I) {
    // One AddItem call may add several map items, and the growth of ItemCount tells how many: 40
    // before and 43 after gives a Count of 3.
    const uint16_t Before = GameMap->ItemCount;
    TMapItem* First = GameMap->AddItem(uint16_t(Door->ItemZone), uint16_t(Door->FirstItemIndex + I), X - OffsetX,
                                       Y + ImageHeight - OffsetY, int16_t(Z), 0, false, false);
    // Each frame keeps its own strips: a frame the table had no room for shows nothing.
    TFrameStrips Strips;
    if (First) Strips = {GameMap->ItemIndex(First), uint16_t(GameMap->ItemCount - Before)};
    // Pushed even when nothing was added, so that entry F - 1 always belongs to frame F.
    FrameStrips.push_back(Strips);
  }
}

int32_t TDoor::FrameStripCount(int32_t AFrame) const {
  // Frames count from 1. Frame 0 has no strips, which lets ChangeFrame pass a LastFrame of 0
  // without a check of its own.
  if (AFrame < 1 || AFrame > int32_t(FrameStrips.size())) return 0;
  return FrameStrips[size_t(AFrame - 1)].Count;
}

TMapItem* TDoor::FrameStrip(int32_t AFrame, int32_t I) const {
  if (!GameMap || I < 0 || I >= FrameStripCount(AFrame)) return nullptr;
  return GameMap->Item(FrameStrips[size_t(AFrame - 1)].First + I);
}

void TDoor::ShowFrameStrips(int32_t AFrame, bool Show) {
  for (int32_t I = 0; I < FrameStripCount(AFrame); ++I)
    if (TMapItem* Strip = FrameStrip(AFrame, I)) Strip->Visible = Show;
}

// Sets the figure only. Callers follow it with ChangeFrame to bring the strips in line.
void TDoor::ShowStillFrame() {
  if (DisableWhenOpen) SetEnabled(Closed);
  SetFrame(LastFrameOf(*this, Closed ? "Close" : "Open"));
}

void TDoor::Init() {
  GuardTag("TDoor.Init", [&] {
    PlaceStrips();
    for (int32_t F = 1; F <= int32_t(FrameStrips.size()); ++F) ShowFrameStrips(F, false);
    // Every strip has just been hidden, so there is no earlier frame for ChangeFrame to hide.
    LastFrame = 0;
    ShowStillFrame();
    ChangeFrame();
  });
}

void TDoor::ChangeFrame() {
  if (dynamic_cast<TDoorResource*>(Resource)) {
    // Hiding comes before showing: when both frames are the same, the strips end up visible.
    ShowFrameStrips(LastFrame, false);
    ShowFrameStrips(Frame, true);
    if (View) View->RedrawPending = true;
  } else if (Log) {
    Log->LogError("Invalid door resource");
  }
  // Updated even with a wrong resource, so DoFrame logs the error once per frame change and not at
  // every step.
  LastFrame = Frame;
}

void TDoor::DoFrame() {
  TSpriteObject::DoFrame();
  Visible = Highlighted;
  // Checked after the base class step, so a frame changed there gets its strips in the same step.
  if (Frame != LastFrame) ChangeFrame();
}

void TDoor::GetName(std::string& AName) {
  // A door has no name of its own.
  GuardTag("TDoor.GetName", [&] { AName.clear(); });
}

void TDoor::SetOpenSound(const std::string& List) { StoreSoundList("TDoor.SetOpenSound", List, OpenSounds); }

void TDoor::SetCloseSound(const std::string& List) { StoreSoundList("TDoor.SetCloseSound", List, CloseSounds); }

// ---- properties ----

void TDoor::GetProperty(const std::string& PropertyName, std::string& Value) {
  GuardTag("TDoor.GetProperty", [&] {
    const std::string N = LowerCase(PropertyName);
    if (N.compare(0, 5, "local") == 0) Value = PropertyList.Values(N);
    else if (N == "keyname") Value = KeyName;
    else if (N == "closed") Value = FmtBool(Closed);
    else if (N == "onopen") Value = OnOpen;
    else if (N == "onclose") Value = OnClose;
    else if (N == "onopenattempt") Value = OnOpenAttempt;
    else if (N == "opensounds") Value = OpenSounds;
    else if (N == "closesounds") Value = CloseSounds;
    else TSpriteObject::GetProperty(PropertyName, Value);
  });
}

// N must already be in lower case, unlike in GetProperty, which converts the name itself.
void TDoor::SetProperty(const std::string& N, const std::string& Value) {
  try {
    if (N.compare(0, 5, "local") == 0) PropertyList.SetValue(N, Value);
    else if (N == "keyname") {
      KeyName = Value;
      Locked = !Value.empty();
    } else if (N == "closed") {
      const bool Was = Closed;
      Closed = LowerCase(Value) == "true";
      // A state restored after the strips were placed shows itself at once.
      if (Was != Closed && StripsPlaced && !Busy) {
        ShowStillFrame();
        ChangeFrame();
      }
    } else if (N == "onopen") OnOpen = Value;
    else if (N == "onclose") OnClose = Value;
    else if (N == "onopenattempt") OnOpenAttempt = Value;
    else if (N == "opensounds") SetOpenSound(Value);
    else if (N == "closesounds") SetCloseSound(Value);
    else if (N == "bdisableopen") DisableWhenOpen = Value == "true";
    else TSpriteObject::SetProperty(N, Value);
  } catch (...) {
    LogSetPropertyError("TDoor.SetProperty", N, Value);
  }
}

void TDoor::SaveProperties(TStringList& Lines) {
  Lines.Add("keyname=" + KeyName);
  // A door saved while still opening is written as closed, since Closed changes only in ScriptEnd.
  Lines.Add("closed=" + FmtBool(Closed));
  SaveSpriteLines(Lines);
}
