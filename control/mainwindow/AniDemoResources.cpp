// The main window's own pictures and LoadResources: the in-game objects of the layers above,
// created once at start-up in their order.
#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/RLESprite.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/conversation/Conversation.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysInfo.h"

const char* const FormPictureFolder = "form\\";

namespace {

// A picture of the window, read from the game folder; empty (logged) when it cannot be read.
std::unique_ptr<TBitmap> LoadFormPicture(const std::string& Name) {
  auto Picture = std::make_unique<TBitmap>();
  const std::string File = ExeFolder() + FormPictureFolder + Name + ".bmp";
  if (!FileExists(File)) {
    LogLine("*** Warning File Not found: " + std::string(FormPictureFolder) + Name + ".bmp");
    return Picture;
  }
  Guard("Error TfrmMain.FormCreate " + Name + ": ", [&] { Picture->LoadFromFile(ResolvePath(File)); });
  return Picture;
}

// One frame of the whole picture, black transparent; no frames for an empty picture.
std::unique_ptr<TRLESprite> OneFrameSprite(const TBitmap& Picture) {
  auto Sprite = std::make_unique<TRLESprite>();
  if (!Picture.Empty()) Sprite->LoadFromBitmap(Picture, Picture.Width(), Picture.Height(), clBlack);
  return Sprite;
}

}  // namespace

void TfrmMain::LoadFormPictures() {
  Image1 = LoadFormPicture("Image1");
  Image3 = LoadFormPicture("Image3");
  Image5 = LoadFormPicture("Image5");
  Image8 = LoadFormPicture("Image8");
  ImgChrAni = LoadFormPicture("ImgChrAni");
}

bool TfrmMain::LoadResources() {
  return GuardTag("Main.LoadResources", [&] {
    LoadConsole();               // 1
    CreateConversationWindow();  // 2
    if (PowersLayer) PowersLayer->InitSuperPowers();  // 3
    if (ScreensLayer) ScreensLayer->CreateOverlays(InterfacePath);  // 4-6
    SaveImage = std::make_unique<TBitmap>(225, 162);  // 7
    LogLine("Loading interface...");  // 8
    if (ScreensLayer) ScreensLayer->CreateScreens();
    LogLine("Interface load Complete");
    if (PowersLayer && !PowersLayer->LoadSpells()) throw EAbort("the spells could not be loaded");  // 9
    if (PowersLayer) PowersLayer->LoadEffects();  // 10
    View->SetInterval(uint16_t(Interval));  // 11
  });
}

// The blob shadow, the glow and the ice trail from the window's pictures; the view's x-ray mask.
void TfrmMain::LoadConsole() {
  LogLine("Loading console...");
  if (Image3 && !Image3->Empty()) {
    DDGetImage(lpDD, Image3.get(), clBlack, true, Blob);
    ShadowBlob = Blob.get();
  }
  Glow = OneFrameSprite(*Image5);
  GlowSprite = Glow.get();
  IceTrail = OneFrameSprite(*Image8);
  IceTrailSprite = IceTrail.get();
  if (Image1 && !Image1->Empty()) View->SetXRayMask(Image1.get());
  LogLine("Console load Complete");
}

// The conversation window (the screens bring the speech balloons).
void TfrmMain::CreateConversationWindow() {
  if (!ConversationWindow) ConversationWindow = new TConversation(InterfacePath);
}

void TfrmMain::FreeConsole() {
  Guard("Error Free All1: ", [&] {
    delete ConversationWindow;
    ConversationWindow = nullptr;
  });
  if (ShadowBlob == Blob.get()) ShadowBlob = nullptr;
  Blob.reset();
  if (GlowSprite == Glow.get()) GlowSprite = nullptr;
  Glow.reset();
  if (IceTrailSprite == IceTrail.get()) IceTrailSprite = nullptr;
  IceTrail.reset();
  SaveImage.reset();
}

// The layers above free what they made; each tolerates a start-up that stopped half-way.
void TfrmMain::FreeLayersAbove() {
  if (ScreensLayer) ScreensLayer->FreeScreens();
  if (PowersLayer) PowersLayer->FreePowers();
}
