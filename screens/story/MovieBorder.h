// The cut-scene border: black bars slide in at the top and bottom of the screen like a film
// letterbox, an optional caption shows in the top-left corner, the camera follows a chosen
// character, the heads-up display and the pointer go away and the player's input is locked. A
// start script runs on a chosen frame and an end script when the scene's time is over. The one
// border is MovieBorder, made with the overlays and started by the command cutscene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"

class TCharacter;

class TMovieBorder : public TObject {
 public:
  TMovieBorder();
  ~TMovieBorder() override;

  std::unique_ptr<TDDSurface> BarSurface;      // "interface\movieborder.bmp": its top 800 x 50 is each bar
  std::unique_ptr<TDDSurface> CaptionSurface;  // null without a caption
  std::string StartScript;
  std::string EndScript;
  int32_t StartFrame = 0;   // at least 10
  int32_t FrameCounter = 0;
  int32_t Duration = 0;     // at least 11
  bool Active = false;

  // A scene started while one runs ends that one first (its end script runs), so the player's
  // hold, the caption and the lock never outlive their scene.
  void Start(TCharacter* Character, const std::string& Caption, const std::string& AStartScript,
             int32_t AStartFrame, int32_t ADuration, const std::string& AEndScript);
  // Every frame while active: the bars (and the caption), then the frame's count and its scripts.
  void Display(TDDSurface* Surface);
  // Every click is used up while a scene runs.
  bool Clicked(int32_t, int32_t, TShiftState, TMouseButton) const { return Active; }
  void SetActive(bool Value) { Active = Value; }
  // The end of a scene: the display, the camera, the player and the input back as they were.
  void Finish();

 private:
  void EndRunningScene();
  void MakeCaption(const std::string& Caption);
  void HoldPlayer();
};

extern TMovieBorder* MovieBorder;  // made with the overlays; nullptr outside

// The camera follows Character (logged "Change focus to " + its GUID); null leaves it alone.
void SetCameraFocus(TCharacter* Character);
