/*
 * Takes a new game from the cleared old one to the player standing on the first map.
 * PrepareNewGame clears the last game and sets CurrentMapName, which LoadFirstMap later needs;
 * FinishNewCharacter then turns the choices into a gallery file and a finished global Player, and
 * StartTheDamnGame registers that player and loads the map. Until a view takes the player over,
 * the code here owns it, and FreePlayerCharacter is how a failed or abandoned start gets rid of
 * it. The gallery name, the statistics and the titles come from small functions without state of
 * their own.
 */
#include "control/NewGame.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "control/saves/SavedGames.h"
#include "control/script/Engine.h"
#include "control/script/ScriptSeams.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/Plugins.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

const char* const MalePlayerFile = "engine\\playerdata\\MalePlayer.pox";
const char* const FemalePlayerFile = "engine\\playerdata\\FemalePlayer.pox";
const char* const MalePlayerLayers = "MalePlayerLayers\\";
const char* const FemalePlayerLayers = "FemalePlayerLayers\\";
// FinishNewCharacter compares with this name in any case and does not write over the file.
const char* const BuiltInGalleryFile = "playergallery\\zarnik.pox";
const char* const PlayerLookLayers[10] = {"costume1", "costume2", "costume3", "Accent1", "Accent2",
                                          "Accent3",  "Hair",     "Acces1",   "Acces2",  "Acces3"};

namespace {

constexpr uint32_t ChrAnimationTimerId = 0x4107;
constexpr uint32_t ChrAnimationInterval = 150;
// The top row of the strip's next slice. It runs 0, 4, 8 up to 80 and back to 0: 21 slices, at 150
// ms each a little over three seconds a round.
int32_t ChrAnimationRow = 0;

}  // namespace

std::string GalleryFileOf(const std::string& Name) {
  if (Name.empty() || Trim(Name) != Name || !IsSafeRelativeName(Name)) return std::string();
  // A separator is refused outright, so "a\b" cannot name a file in a subfolder: the result always
  // lies directly in playergallery.
  if (Name.find_first_of("\\/") != std::string::npos) return std::string();
  return "playergallery\\" + Name + ".pox";
}

TCharacter* NewPlayerCharacter(const std::string& ArtFile) {
  // The character stays in a unique_ptr until it is complete, so an exception frees it and leaves
  // the old Player in place. On success the global is overwritten without freeing its former
  // character; call FreePlayerCharacter first.
  auto Made = std::make_unique<TCharacter>(400, 400, 0, 1, true);
  std::unique_ptr<TResource> Art = OpenResource(ArtFile);
  if (Art) Made->SetResource(Art.release());
  if (Made->Resource) Made->LoadEquipment(true);
  ::Player = Made.release();
  return ::Player;
}

void FreePlayerCharacter() {
  TCharacter* P = ::Player;
  // A player with a View belongs to that view; deleting it here would free it twice.
  if (!P || P->View) return;
  ::Player = nullptr;
  // Current may be the same character and would be left pointing at freed memory.
  if (::Current == P) ::Current = nullptr;
  auto* Art = dynamic_cast<TResource*>(P->Resource);
  // The character lets go of its art before either is deleted, so it holds no pointer to freed art
  // while it is destroyed.
  P->Resource = nullptr;
  // Art that the resource list holds is freed with the list.
  if (Art && !(Figures && Figures->IndexOfObject(Art) >= 0)) delete Art;
  delete P;
}

TDifficultyStats DifficultyStats(int32_t Level) {
  switch (Level) {
    case 1: return {250, 250, 5, 10, 450, 450};
    // Level 2 sets 150 hit points, 150 power points, damage 3 to 10 and hit point recovery 180;
    // the closing -1 leaves the power point recovery as the character file has it.
    case 2: return {150, 150, 3, 10, 180, -1};
    case 3: return {125, 125, 1, 8, -1, 180};
    default: return {-1, -1, -1, -1, -1, -1};
  }
}

void ApplyDifficultyStats(TCharacter& C) {
  // Reads the level from the character, so SetDifficultyLvl has to come first. The tests are for 0
  // or more: a 0 in the table would be set, only negative values are passed over.
  const TDifficultyStats S = DifficultyStats(C.DifficultyLvl);
  if (S.HitPoints >= 0) C.SetHitPoints(S.HitPoints);
  if (S.PowerPoints >= 0) C.SetPowerPoints(S.PowerPoints);
  if (S.MinDamage >= 0) C.SetMinDamage(S.MinDamage);
  if (S.MaxDamage >= 0) C.SetMaxDamage(S.MaxDamage);
  if (S.HitPointRecovery >= 0) C.SetHitPointRecovery(S.HitPointRecovery);
  if (S.PowerPointRecovery >= 0) C.SetPowerPointRecovery(S.PowerPointRecovery);
}

void GiveStartingPowers(TCharacter& C, const std::array<TPowers*, 3>& Powers) {
  for (TPowers* P : Powers) {
    if (!P) continue;
    const std::string Name = P->GetName();
    if (SameText(Name, "supershapeshift1")) {
      C.AddTitle("supershapeshift1");
      C.AddTitle("supershapeshift2");
    } else {
      C.AddTitle(Name);
    }
  }
}

// ---- the main window's steps ----

std::string TfrmMain::FirstMapOfSettings(const TCustomIniFile& Ini) {
  // StartFile wins over TestFile. When both are empty the result is empty too, which LoadFirstMap
  // reports.
  const std::string Start = ReadSetting(Ini, ZarnIni::StartFile);
  return Start.empty() ? ReadSetting(Ini, ZarnIni::TestFile) : Start;
}

bool TfrmMain::LoadFirstMap(bool PlaceParty) {
  // Both failures are reported and ask the window to close, so a caller that gets false has
  // nothing left to do but return.
  if (CurrentMapName.empty()) {
    ReportFailure(std::string("Could not start the game: ") + SettingsFileName +
                  " names no first map ([Settings] StartFile or TestFile)");
    Close();
    return false;
  }
  if (LoadMapFile(true, PlaceParty)) return true;
  ReportFailure("Could not start the game: the map " + CurrentMapName + " could not be loaded");
  Close();
  return false;
}

bool TfrmMain::PrepareNewGame(const std::string& RequiredFile, const std::string& MissingText,
                              const std::string& JournalExtension) {
  // Checked before anything is cleared, so a missing file leaves the current game's state as it
  // was.
  if (!FileExists(ArtPath + RequiredFile)) {
    PostMessage(Window, WM_STARTMAINMENU);
    LogLine(MissingText);
    return false;
  }
  FreeFigureImages();
  FreePlayerCharacter();  // a preview left by a screen that never closed
  ClearResources(false);
  if (ScriptStory) ScriptStory->ClearComicStrip();
  if (SavedGames) SavedGames->ClearGame();
  const std::unique_ptr<TMemIniFile> Ini = OpenSettings();
  CurrentMapName = FirstMapOfSettings(*Ini);
  CurrentScene.clear();
  const std::string Intro = ReadSetting(*Ini, ZarnIni::JournalIntro);
  if (!Intro.empty() && AdventureLog) {
    // Splits at the commas: for "One,Two" the first turn takes 0 to 3 and the second 4 to 7, then
    // From is 8 and the loop ends. Blanks around a name are kept, and a comma at the end gives one
    // more entry made of the extension alone.
    for (size_t From = 0; From <= Intro.size();) {
      const size_t Comma = std::min(Intro.find(',', From), Intro.size());
      AdventureLog->AddLogEntry(Intro.substr(From, Comma - From) + JournalExtension);
      From = Comma + 1;
    }
  }
  DetachInput();
  return true;
}

void TfrmMain::FinishNewCharacter(const TNewCharacterChoice& Choice) {
  GuardTag("Main.CloseCreateDialog", [&] {
    // Both checks come before the animation starts, so their exceptions leave no timer running and
    // no pointer switched off.
    if (!::Player) throw EPlatformError("no player");
    const std::string File = GalleryFileOf(Choice.Name);
    if (File.empty()) throw EPlatformError("the name \"" + Choice.Name + "\" cannot name a gallery file");
    ShowCreateAnimation();
    if (Choice.Layered) {
      // The layers are flattened into the file first, then the player is made anew from it.
      // Whatever was set on the old character is lost, which is why name, level and titles follow
      // only afterwards.
      WriteLayeredPoxToDisk(ArtPath + File);
      FreePlayerCharacter();
      NewPlayerCharacter(File);
    } else if (!SameText(File, BuiltInGalleryFile)) {
      WritePoxToDisk(ArtPath + File);
    }
    // The reference may be bound only here, since the layered branch replaces the Player.
    TCharacter& P = *::Player;
    if (!P.Resource) {
      // The gallery file could not be written or read back: no game without the player's art.
      HideCreateAnimation();
      FreePlayerCharacter();
      LogLine("*** Error: the player's art " + File + " could not be opened");
      PostMessage(Window, WM_STARTMAINMENU);
      return;
    }
    P.CharacterName = Choice.Name;
    if (!Choice.Gender.empty()) P.Gender = Choice.Gender;
    P.IgnoreSave = true;
    P.SetDifficultyLvl(Choice.Difficulty);
    P.AddFlag("cheesemode");
    ApplyDifficultyStats(P);
    GiveStartingPowers(P, Choice.Powers);
    HideCreateAnimation();
    if (AdventureLog) AdventureLog->Clear();
    if (MasterControlObject) MasterControlObject->Clear();
    JournalQueued = false;
    StartTheDamnGame();
    // StartTheDamnGame returns nothing; a failed map load asks the window to close, so Closing is
    // what is read here.
    GameInProgress = !Closing;
  });
}

void TfrmMain::StartTheDamnGame() {
  GuardTag("Main.StartTheDamnGame", [&] {
    TCharacter* P = ::Player;
    if (!P) return;
    if (VisitedMaps) VisitedMaps->Clear();
    if (PartyList) {
      PartyList->Clear();
      PartyList->Add(P);
    }
    P->Alliance = "Party";
    StartPoint = "Start";
    // The GUID has a capital while the registry's key below is "player"; lookups by GUID convert
    // to lower case first.
    P->GUID = "Player";
    XRayOn = true;
    CameraFollows = true;
    P->AutoTransparent = XRayOn;
    // The registry and the resource list hold the player and its art until the view takes the
    // player over; an object of the map under the same GUID is then dropped.
    if (FigureInstances) FigureInstances->AddObject("player", P);
    // The resource list frees what it holds, so the art goes in once only; a second entry would
    // have it freed twice.
    if (auto* Art = dynamic_cast<TResource*>(P->Resource); Art && Figures && Figures->IndexOfObject(Art) < 0)
      Figures->AddObject(LowerCase(Art->FileName), Art);
    P->IgnoreSave = true;
    if (PowersLayer) PowersLayer->RebuildPowerBar(*P);
    TransitionPicture.clear();
    DeathScreen.clear();
    if (!LoadFirstMap(true)) return;
    LogLine("Start level");
    InScreen = false;
    if (View) View->RedrawPending = true;
    if (ScriptObject) ScriptObject->RunScript(::Player, "JournalEntry(Page01.bmp);JournalEntry(Page02.bmp);");
    if (PlayOverlays) PlayOverlays->CloseAllDialogs();
    if (AdventureLog) AdventureLog->Index = 0;
    if (PlayOverlays) PlayOverlays->BeginJournal();
    TimeSlowLevel = 0;
    FigureDelay = 0;
  });
}

// ---- the picture shown while the player is built ----

void TfrmMain::ShowCreateAnimation() {
  // Starts each showing at the first slice. The timer's callback holds this window, so each call
  // needs its HideCreateAnimation, which also gives the pointer back.
  ChrAnimationRow = 0;
  SetTimer(Window, ChrAnimationTimerId, ChrAnimationInterval, [this](TWindowHandle, uint32_t) { ChrAnimationTimerTimer(); });
  SetPointerEnabled(false);
}

void TfrmMain::HideCreateAnimation() {
  KillTimer(Window, ChrAnimationTimerId);
  SetPointerEnabled(true);
}

void TfrmMain::ChrAnimationTimerTimer() {
  GuardTag("TfrmMain.ChrAnimationTimerTimer", [&] {
    if (!lpDD || !lpDDSBack || !lpDDSFront || !ImgChrAni || ImgChrAni->Empty()) return;
    std::unique_ptr<TDDSurface> Strip;
    DDGetImage(lpDD, ImgChrAni.get(), clAqua, false, Strip);
    if (!Strip) return;
    // The slice is cut to the strip's size: at row 80 a strip 82 high gives rows 80 to 82, and one
    // 60 high gives nothing, so the draw is skipped though the flip still happens.
    const TRect Source{0, ChrAnimationRow, std::min(200, Strip->Width()), std::min(ChrAnimationRow + 4, Strip->Height())};
    if (Source.Bottom > Source.Top) lpDDSBack->BltFast(311, 313, Strip.get(), &Source, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    const HRESULT R = lpDD->Flip();
    if (Failed(R)) LogLine("Error TfrmMain.ChrAnimationTimerTimer - Flip : " + DirectDrawErrorText(R));
    // After a flip the back surface holds an older picture; copying the front onto it lets the
    // next slice be drawn over what is now on the screen.
    const TRect Screen{0, 0, 800, 600};
    lpDDSBack->BltFast(0, 0, lpDDSFront, &Screen, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
    ChrAnimationRow += 4;
    if (ChrAnimationRow > 80) ChrAnimationRow = 0;
  });
}
