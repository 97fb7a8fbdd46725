// Doors: map objects that open and close with an animation and run scripts when they do. A door's
// picture is not drawn as a figure: its door resource defines one map item per frame, the door
// places the strips of every frame once and then shows the strips of its current frame only. The
// figure itself is drawn only under the mouse, and a closed door stops whoever runs into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/character/FrameSeams.h"
#include "objects/character/SpriteObject.h"

struct TMapItem;

class TDoor : public TSpriteObject, public IDoorObject, public IDoorState {
 public:
  TDoor(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TDoor() override;

  bool OpenPending = false;      // the "Open" animation runs; the door opens at its end
  bool DisableWhenOpen = false;  // "bdisableopen": the figure is disabled while open
  bool Closed = true;
  bool Busy = false;
  std::string OpenSounds, CloseSounds;
  int32_t LastFrame = 0;         // the frame whose strips are shown; 0 = none
  bool Locked = false;           // exactly when KeyName is not empty
  // The strips of each frame's item, placed once by Init: the first one's map item index
  // (1-based) and how many there are (0 for a frame the map had no room for).
  struct TFrameStrips {
    uint16_t First = 0, Count = 0;
  };
  std::vector<TFrameStrips> FrameStrips;
  bool StripsPlaced = false;
  std::string KeyName;
  std::string OnOpen, OnClose, OnOpenAttempt;

  // ---- overrides ----
  void SetResource(TAniResource* AResource) override;
  void DoFrame() override;
  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;
  void Init() override;
  void GetName(std::string& AName) override;
  using TSpriteObject::GetName;
  bool DoAction(const std::string& ActionName) override;
  void Activate() override;

  virtual void ScriptEnd(TAniFigure* Sender);

  void Open();
  void Close();
  void ChangeFrame();
  void SetOpenSound(const std::string& List);
  void SetCloseSound(const std::string& List);
  // Strip I (0-based) of Frame (1-based), or nullptr when there is none.
  TMapItem* FrameStrip(int32_t Frame, int32_t I) const;
  int32_t FrameStripCount(int32_t Frame) const;

  // ---- IDoorObject ----
  TDoor* AsDoor() override { return this; }
  bool IsClosed() const override { return Closed; }
  const std::string& DoorKeyName() const override { return KeyName; }
  // ---- IDoorState ----
  int32_t LastShownFrame() const override { return LastFrame; }
  const IDoorState* DoorState() const override { return this; }

 private:
  void PlaceStrips();
  void ShowStillFrame();
  void ShowFrameStrips(int32_t Frame, bool Show);
};
