// The main window's side of the character screens: opening them for a new game and turning their
// results into the player.
#include "base/ErrorGuard.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "control/NewGame.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "powers/TransformPowers.h"
#include "screens/Journal.h"
#include "screens/ScreenSwitching.h"
#include "screens/ScreensLayer.h"
#include "screens/character/CharacterCreation.h"
#include "screens/character/CharacterSelection.h"
#include "screens/hud/Hud.h"

namespace screens {

namespace {

void Post(uint32_t Msg) {
  // The message is queued, so its handler runs after the current one has returned.
  if (frmMain) PostMessage(frmMain->Handle(), Msg);
}

int32_t EditorImageOf(TCharacter* P) {
  // A null character or one with other art gives frame 0, so callers need no test of their own.
  auto* Art = P ? dynamic_cast<TResource*>(P->Resource) : nullptr;
  return Art ? Art->EditorImage : 0;
}

std::string GenderOf(TCharacter* P) {
  auto* Art = P ? dynamic_cast<TCharacterResource*>(P->Resource) : nullptr;
  return Art ? Art->Gender : std::string();
}

}  // namespace

void WMStartNewCharacter() {
  GuardTag("Main.WMStartNew", [&] {
    if (!frmMain || !CharacterCreationScreen) return;
    // Runs before the journal, player or screen is touched, so a false result leaves them as they
    // were.
    if (!frmMain->PrepareNewGame(MalePlayerFile, "Error: cant find maleplayer.pox", ".jrn")) return;
    if (JournalScreen) JournalScreen->PageIndex = -1;
    CharacterCreationScreen->OnClose = [](TObject* Sender) { CloseCreateDialog(Sender); };
    // The player has to exist before the next line reads its preview frame, and frame and layers
    // are set before Init opens the screen.
    NewPlayerCharacter(MalePlayerFile);
    CharacterCreationScreen->PreviewFrame = EditorImageOf(::Player);
    CharacterCreationScreen->LoadLayers(MalePlayerLayers);
    CharacterCreationScreen->Init();
  });
}

void WMStartSelectCharacter() {
  GuardTag("Main.WMStartSelectCharacter", [&] {
    if (!frmMain || !CharacterSelectionScreen) return;
    if (!frmMain->PrepareNewGame(BuiltInGalleryFile, "Error: cant find Zarnik.pox", ".bmp")) return;
    if (JournalScreen) JournalScreen->PageIndex = -1;
    CharacterSelectionScreen->OnClose = [](TObject* Sender) { CloseCreateDialog(Sender); };
    TCharacter* P = NewPlayerCharacter(BuiltInGalleryFile);
    // The art's gender wins when it has one; otherwise the character keeps its own, and the screen
    // then receives the same value.
    if (const std::string G = GenderOf(P); !G.empty()) P->Gender = G;
    CharacterSelectionScreen->PreviewFrame = EditorImageOf(P);
    CharacterSelectionScreen->Gender = P->Gender;
    CharacterSelectionScreen->Init();
  });
}

void CloseCreateDialog(TObject* Sender) {
  GuardTag("Main.CloseCreateDialog", [&] {
    auto* Menu = dynamic_cast<TCharacterMenu*>(Sender);
    if (!frmMain || !Menu) return;
    // Copied before Release, while Gender, CharacterName, SuperPowers and Cancelled are read after
    // it. Release in the menu classes must therefore leave those four intact.
    const int32_t Difficulty = Menu->Difficulty;
    Menu->Release();
    if (::Player && !Menu->Gender.empty()) ::Player->Gender = Menu->Gender;
    frmMain->ReattachInput();
    if (Menu->Cancelled) {
      // The player made for the preview is dropped, since no game will start with it.
      FreePlayerCharacter();
      Post(WM_STARTMAINMENU);
      return;
    }
    TNewCharacterChoice Choice;
    // True for the creation screen, whose character is built from layers; a gallery character
    // gives false.
    Choice.Layered = Menu == CharacterCreationScreen;
    Choice.Name = Trim(Menu->CharacterName);
    Choice.Gender = Menu->Gender;
    Choice.Difficulty = Difficulty;
    Choice.Powers = Menu->SuperPowers;
    // Emptied once copied, so the next opening of the same screen does not start with these
    // powers.
    Menu->SuperPowers = {};
    if (Cheese) Cheese->SetEnabled(true);
    // The creature looks of the last character go: the new one's gender picks its own.
    FreeShapeShiftResources();
    frmMain->FinishNewCharacter(Choice);
  });
}

}  // namespace screens
