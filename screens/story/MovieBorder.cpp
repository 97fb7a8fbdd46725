/*
 * Runs one cut scene at a time, counted in drawn frames. Start takes the player, camera, pointer
 * and heads-up display; Display slides the bars in, runs the start script and ends the scene when
 * its time is over. EndRunningScene clears Active, lets Finish give everything back and then runs
 * the end script. Scripts may call Start again from inside, so the state is settled before one
 * runs and checked after it.
 */
#include "screens/story/MovieBorder.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/conversation/Conversation.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/Plugins.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "screens/hud/Hud.h"
#include "screens/hud/HudArt.h"

TMovieBorder* MovieBorder = nullptr;

namespace {
constexpr int32_t BarWidth = 800, BarHeight = 50, BarStep = 5, SlideFrames = 10;
constexpr int32_t CaptionWidth = 100, CaptionHeight = 18;
constexpr TColor CaptionColour = 0x0000EFFF;  // red 255, green 239, blue 0
constexpr int32_t LeastStartFrame = 10, LeastDuration = 11;
// The powers that hide the player switch off for the scene.
const char* const HidingPowers[] = {"supershapeshift3", "superillusiondecoy", "supersmokescreen", "superinvis"};

void SetPointer(bool Value) {
  if (frmMain)
    frmMain->SetPointerEnabled(Value);
  else if (PlayOverlays)
    PlayOverlays->SetPointerEnabled(Value);
}
}  // namespace

void SetCameraFocus(TCharacter* Character) {
  if (!Character) return;
  if (Log) Log->Log("Change focus to " + Character->GUID);
  if (Game) Game->KeyFigure = Character;
}

TMovieBorder::TMovieBorder() = default;
TMovieBorder::~TMovieBorder() = default;

void TMovieBorder::Start(TCharacter* Character, const std::string& Caption, const std::string& AStartScript,
                         int32_t AStartFrame, int32_t ADuration, const std::string& AEndScript) {
  if (!Character) return;
  // The hold on the player has to be given back before HoldPlayer takes it again below.
  if (Active) EndRunningScene();
  if (Active) {
    // The end script started a scene of its own: this one replaces it without its end script.
    Active = false;
    Finish();
  }
  BarSurface = LoadInterfacePicture("movieborder.bmp");
  if (InConversation && ConversationWindow) ConversationWindow->EndConversationKeepView();
  CaptionSurface.reset();
  if (!Caption.empty()) MakeCaption(Caption);
  HoldPlayer();
  SetCameraFocus(Character);
  StartScript = AStartScript.empty() ? LowerCase(Character->Property("script")) : AStartScript;
  EndScript = AEndScript;
  // With StartFrame 50 and Duration 20 the scene ends at frame 21 and the start script does not
  // run.
  Duration = ADuration < LeastDuration ? LeastDuration : ADuration;
  StartFrame = AStartFrame < LeastStartFrame ? LeastStartFrame : AStartFrame;
  FrameCounter = 0;
  ShowInterface(false);
  InputLocked = true;
  SetPointer(false);
  Active = true;
  InCutScene = true;
}

void TMovieBorder::EndRunningScene() {
  Active = false;
  Finish();
  // A copy, because the script may start a new scene, which assigns EndScript.
  const std::string Script = EndScript;
  RunScript(Player, Script);
}

void TMovieBorder::MakeCaption(const std::string& Caption) {
  // An error here is logged and the scene goes on without a caption. Text wider than the 100-pixel
  // bitmap is cut off.
  Guard("Error TMovieBorder.Start ", [&] {
    TBitmap Bitmap(CaptionWidth, CaptionHeight);
    TCanvas& Canvas = TextBoxCanvas(Bitmap, CaptionColour, "Comic Sans MS", 10, false, clBlack);
    Canvas.TextOut(0, 0, " " + Caption);
    if (lpDD) DDGetImage(lpDD, &Bitmap, clFuchsia, false, CaptionSurface);
  });
}

void TMovieBorder::HoldPlayer() {
  if (!Player) return;
  // The qualified name calls TAniFigure's own Stop, past any override.
  Player->TAniFigure::Stop();
  Player->Stand();
  Player->SetAttackable(false);
  if (!PowersLayer) return;
  for (const char* Name : HidingPowers) {
    if (Player->ActivePowers.IndexOf(Name) < 0) continue;
    // Finish does not switch these powers on again.
    if (TPowers* Power = PowersLayer->FindPower(Name)) Power->DeActivate(Player);
  }
}

void TMovieBorder::Display(TDDSurface* Surface) {
  if (!Active) return;
  if (BarSurface) {
    // The height grows by 5 a frame: 0 at count 0, 45 at count 9, then the full 50 from count 10,
    // when the caption appears too.
    const int32_t Height = FrameCounter < SlideFrames ? BarStep * FrameCounter : BarHeight;
    if (Height > 0) {
      const TRect Bar = Rect(0, 0, BarWidth, Height);
      BlitKeyedClipped(Surface, 0, 0, BarSurface.get(), Bar);
      BlitKeyedClipped(Surface, 0, 600 - Height, BarSurface.get(), Bar);
    }
    if (FrameCounter >= SlideFrames && CaptionSurface)
      BlitKeyedClipped(Surface, 0, 0, CaptionSurface.get(), Rect(0, 0, CaptionWidth, CaptionHeight));
  }
  ++FrameCounter;
  if (FrameCounter == StartFrame) {
    // Copied because a scene begun by the script overwrites StartScript. Such a scene sets
    // FrameCounter back to 0, so the test below does not end it at once.
    const std::string Script = StartScript;
    RunScript(Player, Script);
  }
  // The start script may have ended the scene or begun another.
  if (!Active || FrameCounter <= Duration) return;
  EndRunningScene();
}

void TMovieBorder::Finish() {
  // Goes back to the player's own switch, which may keep the display hidden.
  ShowInterface(InterfaceEnabled);
  BarSurface.reset();
  CaptionSurface.reset();
  SetCameraFocus(Player);
  // Matches the SetAttackable(false) in HoldPlayer, so Finish belongs once to each Start. Callers
  // clear Active themselves.
  if (Player) Player->SetAttackable(true);
  InCutScene = false;
  InputLocked = false;
  SetPointer(true);
}
