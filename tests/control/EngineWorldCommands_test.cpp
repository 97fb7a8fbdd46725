// The map, party, item, character and movement commands, each family as a table of statements on
// a small world registered by GUID: the player, two companions, a guard, a crate, a door and three
// path corners, with the main window there for the party's operations and map changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/Party.h"
#include "control/script/ScriptSeams.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/ObjectSeams.h"
#include "objects/machinery/Machinery.h"
#include "platform/Messages.h"
#include "tests/control/ScriptFixture.h"

namespace {
// Stands in for the screens and writes each call down as a line of text, such as "visible off".
// One comparison with a vector then checks which calls were made, with what values and in what
// order.
struct TRecordingScreens : IScriptScreens {
  std::vector<std::string> Calls;
  void SetMapIconEnabled(bool V) override { Calls.push_back(std::string("enabled ") + (V ? "on" : "off")); }
  void SetMapIconVisible(bool V) override { Calls.push_back(std::string("visible ") + (V ? "on" : "off")); }
  void SetMapIconAvailable(bool V) override { Calls.push_back(std::string("available ") + (V ? "on" : "off")); }
  void SetWatchProp(TWatchProp P, bool V) override {
    Calls.push_back("watch " + std::to_string(int(P)) + (V ? " on" : " off"));
  }
  void FlashWatch() override { Calls.push_back("flash"); }
};

// Counts the right clicks that reach the power and keeps the last target; the caster and the two
// numbers are ignored.
struct TRecordingPower : TPowers {
  int32_t RightClicks = 0;
  TAniFigure* LastTarget = nullptr;
  void RightClick(TCharacter*, TAniFigure* Target, int32_t, int32_t) override {
    ++RightClicks;
    LastTarget = Target;
  }
};

// Just enough of a spell for a cast to get past the missing spell and fail on its target instead.
struct TNoSpell : TSpell {
  std::string SpellName() const override { return "nospell"; }
};
}  // namespace

// Points the engine's globals at objects the fixture holds, so a command finds its world through
// them. Because globals outlive a test, the constructor sets starting values such as MaxPartySize,
// and the destructor clears the pointers while the members they refer to still exist.
class TWorldCommandsTest : public TScriptTest, protected TRegisteredObjects {
 protected:
  TWorldCommandsTest() {
    Application = &App;
    Form = std::make_unique<TfrmMain>();
    FigureInstances = &Registry;
    PartyList = &Party;
    SpawnList = &Spawns;
    Hero = Add<TCharacter>("hero");
    Ally = Add<TCharacter>("ally");
    Pal = Add<TCharacter>("pal");
    Guard = Add<TCharacter>("guard1");
    Crate = Add<TSpriteObject>("crate");
    Door = Add<TSpriteObject>("door7");
    // Three places hold a corner's address, but only Owned frees it. The raw pointers for Corners
    // and Registry are taken before the move, since afterwards the local unique_ptr is empty. All
    // three corners share the group name meet, which the party and spawn commands look up.
    for (const char* Name : {"corner1", "corner2", "corner3"}) {
      auto Corner = std::make_unique<TPathCorner>(0, 0, 0);
      Corner->GUID = Name;
      Corner->GroupName = "meet";
      Corners.push_back(Corner.get());
      Registry.AddObject(Name, Corner.get());
      Owned.push_back(std::move(Corner));
    }
    Corners[0]->SetPos(100, 100, 0);
    Corners[1]->SetPos(200, 120, 4);
    Corners[2]->SetPos(300, 140, 8);
    Door->GroupName = "meet";
    // The door comes first in registry order, as if the map listed it before the corners.
    Registry.Move(Registry.IndexOfObject(Door), Registry.IndexOfObject(Corners[0]));
    Guard->GroupName = "guards";
    Hero->Alliance = "Party";
    Ally->Alliance = "Townsfolk";
    Pal->Alliance = "Townsfolk";
    Player = Current = Hero;
    Party.Add(Hero);
    // Set again for each test, because the party limit test leaves it at 1 and the destructor does
    // not put it back.
    MaxPartySize = DefaultMaxPartySize;
    MapExitClicked = false;
  }
  // Clears the globals in the body, while the members are still alive. ScriptScreens is cleared
  // here too, because a test points it at a local object and leaves it so.
  ~TWorldCommandsTest() override {
    Player = Current = nullptr;
    FigureInstances = nullptr;
    PartyList = nullptr;
    SpawnList = nullptr;
    ScriptScreens = nullptr;
    MapExitClicked = EarthQuakeActive = ScreenSnapForced = false;
    Form.reset();
    Application = nullptr;
  }

  // The warning a failed statement leaves: " ** WARNING <token> <message> in <statement>".
  bool Warned(const std::string& Text) { return Logged("WARNING " + Text); }

  TApplication App;
  std::unique_ptr<TfrmMain> Form;
  TList Party, Spawns;
  TCharacter *Hero, *Ally, *Pal, *Guard;
  TSpriteObject *Crate, *Door;
  std::vector<TPathCorner*> Corners;
};

// ---- maps and the world ----

TEST_F(TWorldCommandsTest, MapChangesNeedTheExitClickOrTheForcingName) {
  // No cellar.lvl exists below this folder, so a request that gets as far as the window leaves
  // "Map not found" in the log, and that line is the proof that the window looked.
  ArtPath = Folder.Path + "/art/";
  struct TCase {
    const char* Script;
    bool Clicked;
    bool Requested;  // the window looked for the map
  } Cases[] = {
      {"loadmap(cellar,day,start1)", false, false},
      {"loadmap(cellar,day,start1)", true, true},
      {"loadmaps(cellar,day,start1)", true, true},
      {"loadmapext(cellar,day,start1)", true, true},
      {"forceloadmap(cellar,day,start1)", false, true},
      {"forceloadmapext(cellar,day,start1)", false, false},
  };
  for (const TCase& C : Cases) {
    // A fresh capture for each row. The last row expects the message to be absent after earlier
    // rows have logged it, which a shared log could not show.
    TLogCapture Local{Folder, "case.log"};
    MapExitClicked = C.Clicked;
    Run(C.Script);
    const bool Looked = Local.Text().find("*** Error: Map not found: cellar.lvl") != std::string::npos;
    EXPECT_EQ(Looked, C.Requested) << C.Script;
    EXPECT_FALSE(MapExitClicked) << C.Script;
  }
  // A bad line still uses up the exit's click.
  MapExitClicked = true;
  Run("loadmaps(cellar,day)");
  EXPECT_FALSE(MapExitClicked);
  EXPECT_TRUE(Warned("loadmaps Missing Required Parameters  in loadmaps(cellar,day)"));
}

TEST_F(TWorldCommandsTest, AMapThatIsThereIsRequestedWithItsSceneStartAndTransition) {
  ArtPath = Folder.Path + "/art/";
  Folder.Write("art/maps/cellar.lvl", "map");
  Form->CurrentMapName = "town.lvl";
  // The parameters are map, scene, start point, transition and facing. The blanks after the commas
  // are dropped, and Cellar comes out in lower case with .lvl added.
  Run("forceloadmap(Cellar, night, door2, dark, nw)");
  EXPECT_EQ(Form->CurrentMapName, "cellar.lvl");
  EXPECT_EQ(Form->CurrentScene, "night");
  EXPECT_EQ(Form->StartPoint, "door2");
  EXPECT_EQ(Form->TransitionPicture, "dark");
  EXPECT_GT(Form->FadeCounter, 0);
  EXPECT_EQ(Hero->Facing, TFacing::NW);
}

TEST_F(TWorldCommandsTest, PopListsLabelsAndTheViewSwitches) {
  Run("popoff(12);popon(7);popon(8);removepopon(7);addmaplabel(bank,10,20);addmaplabel(park,1,2);"
      "removemaplabel(park);startearthquake;forcescreensnap");
  EXPECT_EQ(MasterControlObject->PopOffList.CommaText(), "12");
  EXPECT_EQ(MasterControlObject->PopOnList.CommaText(), "8");
  EXPECT_EQ(MasterControlObject->Labels.CommaText(), "bank=10|20");
  EXPECT_TRUE(MasterControlObject->TestPopOff(-12));
  EXPECT_TRUE(EarthQuakeActive);
  EXPECT_TRUE(ScreenSnapForced);
  Run("stopearthquake;freescreensnap;removepopoff(12)");
  EXPECT_FALSE(EarthQuakeActive);
  EXPECT_FALSE(ScreenSnapForced);
  EXPECT_EQ(MasterControlObject->PopOffList.Count(), 0);

  // Three ways to fail: popoff with two parameters, a label without its y, where reading parameter
  // 2 runs past the end, and an x that is no number. The label count stays at 1 because a failed
  // statement adds nothing.
  Run("popoff(1,2);addmaplabel(bank,10);addmaplabel(bank,x,2)");
  EXPECT_TRUE(Warned("popoff Invalid number of command parameters "));
  EXPECT_TRUE(Warned("addmaplabel List index out of bounds (2)"));
  EXPECT_TRUE(Warned("addmaplabel 'x' is not a valid integer value"));
  EXPECT_EQ(MasterControlObject->Labels.Count(), 1);
}

TEST_F(TWorldCommandsTest, TheMapIconTakesItsThreePropertiesAndNoOther) {
  Run("setmapprop(visible=false)");
  EXPECT_TRUE(Logged("setmapprop: no map icon to carry it out"));
  TRecordingScreens Screens;
  ScriptScreens = &Screens;
  // Names and values match in any case, as the scanner lowers the text, but only "true" means on:
  // yes is taken as off.
  Run("setmapprop(visible=false);setmapprop(Enabled=TRUE);setmapprop(available=yes);setmapprop(shown=true)");
  EXPECT_EQ(Screens.Calls, (std::vector<std::string>{"visible off", "enabled on", "available off"}));
  EXPECT_TRUE(Warned("setmapprop Invalid Token  in setmapprop(shown=true)"));
  // The name and the value are read as written: a blank beside the "=" is part of them.
  Screens.Calls.clear();
  // A wrong name fails the statement, while a wrong value only means off: "visible " is unknown
  // and reaches no call, whereas " true" is not "true" and records "enabled off".
  Run("setmapprop(visible =false);setmapprop(enabled= true)");
  EXPECT_TRUE(Warned("setmapprop Invalid Token  in setmapprop(visible =false)"));
  EXPECT_EQ(Screens.Calls, (std::vector<std::string>{"enabled off"}));
}

// The save is made in order: the thumbnail of the frame on screen, then the game under the name.
TEST_F(TWorldCommandsTest, SaveGameCapturesTheFrameThenSavesUnderTheName) {
  struct TRecordingSaves : ISavedGames {
    std::vector<std::string> Calls;
    void CaptureSaveImage() override { Calls.push_back("capture"); }
    bool SaveMapDataToDisk(const std::string& Name) override {
      Calls.push_back("save " + Name);
      return true;
    }
    void StoreMapState() override {}
    void RestoreMapState() override {}
    bool LoadPlayerFromMemory() override { return true; }
    bool ReadSaveGame(const std::string&) override { return true; }
    bool LoadPlayer(const std::string&) override { return true; }
    void ClearGame() override {}
  } Saves;
  // The fixture does not look after SavedGames, so the test keeps the old pointer and puts it back
  // before the checks, while Saves is still alive.
  ISavedGames* const Before = SavedGames;
  SavedGames = &Saves;
  // The second statement has a parameter too many and must be refused before the capture, or Calls
  // would hold a third entry.
  Run("savegame(quick);savegame(a,b)");
  SavedGames = Before;
  EXPECT_EQ(Saves.Calls, (std::vector<std::string>{"capture", "save quick"}));
  EXPECT_TRUE(Warned("savegame Invalid number of command parameters "));
}

// ---- the party ----

TEST_F(TWorldCommandsTest, ACompanionJoinsOnceTakingThePlayersSideAndLeader) {
  // SetAIMode only files a request; SwitchAI makes it the current mode. Both are needed so that
  // the join finds Idle and keeps it in PrevAIMode.
  Ally->SetAIMode(TAIMode::Idle);
  Ally->SwitchAI();
  // Only the first statement adds a member. The repeat must not store the alliance again, or
  // PrevAlliance would read Party instead of Townsfolk; the crate is no character and ghost is not
  // registered.
  Run("ally.addtoparty;ally.addtoparty;crate.addtoparty;ghost.addtoparty");
  ASSERT_EQ(Party.Count(), 2);
  EXPECT_EQ(Party.Get(1), Ally);
  EXPECT_EQ(Ally->Alliance, "Party");
  EXPECT_EQ(Ally->PrevAlliance, "Townsfolk");
  EXPECT_EQ(Ally->Leader, Hero);
  EXPECT_TRUE(Ally->PartyMember);
  EXPECT_EQ(Ally->AIMode, TAIMode::Party);
  EXPECT_EQ(Ally->PrevAIMode, TAIMode::Idle);
  Recorded().clear();
  Run("ally.ifinparty;rec(in);endif;ifparty;rec(party);endif;ally.ifpartymember;rec(member);endif", Hero);
  EXPECT_EQ(Trail(), "in party member");
}

TEST_F(TWorldCommandsTest, ThePartyLimitCountsCompanions) {
  Run("setmaxparty(1);ally.addtoparty;pal.addtoparty");
  EXPECT_EQ(Party.Count(), 2) << "with one member the party still takes one more";
  EXPECT_FALSE(Pal->PartyMember);
  Run("setmaxparty(two)");
  EXPECT_TRUE(Warned("setmaxparty 'two' is not a valid integer value"));
  EXPECT_EQ(MaxPartySize, 1);
}

TEST_F(TWorldCommandsTest, ChangingTheFocusHandsTheCameraAndTheAIOver) {
  Run("ally.addtoparty");
  Ally->Track = Guard;
  Form->XRayOn = true;
  Form->ChangeFocus(Ally);
  EXPECT_EQ(Current, Ally);
  EXPECT_EQ(Game->KeyFigure, Ally);
  EXPECT_TRUE(Logged("Change focus to "));
  EXPECT_FALSE(Ally->HitTestable);
  EXPECT_EQ(Ally->AIMode, TAIMode::None);
  EXPECT_EQ(Ally->Track, nullptr);
  EXPECT_TRUE(Ally->AutoTransparent);
  EXPECT_TRUE(Hero->HitTestable);
  EXPECT_EQ(Hero->AIMode, TAIMode::Party);
  // Leaving the party gives the focus back to the player first.
  Run("ally.removefromparty");
  EXPECT_EQ(Current, Hero);
  EXPECT_EQ(Party.Count(), 1);
  EXPECT_FALSE(Ally->PartyMember);
  EXPECT_EQ(Ally->Leader, nullptr);
  // Checked as a request, since nothing here calls SwitchAI to make Idle the current mode.
  EXPECT_EQ(Ally->RequestedAIMode, TAIMode::Idle);
}

TEST_F(TWorldCommandsTest, RemovingNeedsACompanionAndClearsTheAlliancesOfAll) {
  Pal->SetAIMode(TAIMode::Combat);
  Run("pal.removefromparty");
  EXPECT_EQ(Pal->RequestedAIMode, TAIMode::Combat) << "not in the party: nothing changes";
  Run("ally.addtoparty;pal.addtoparty");
  Form->ChangeFocus(Pal);
  Run("removeallpartymembers");
  EXPECT_EQ(Party.Count(), 1);
  EXPECT_EQ(Party.Get(0), Hero);
  EXPECT_EQ(Current, Hero);
  EXPECT_EQ(Ally->Alliance, "");
  EXPECT_EQ(Pal->Alliance, "");
  EXPECT_EQ(Hero->Alliance, "Party");
}

TEST_F(TWorldCommandsTest, TeleportAndMovePartyUseTheCornersAfterTheDoorsPlace) {
  Run("ally.addtoparty;pal.addtoparty;teleport(meet)");
  // The door takes the group's first place; the third member gets none.
  EXPECT_EQ(Hero->X, 100);
  EXPECT_EQ(Ally->X, 200);
  // Teleport takes the corner's height along, unlike setpos, which leaves Z alone.
  EXPECT_EQ(Ally->Z, 4);
  EXPECT_EQ(Pal->X, 0);
  EXPECT_EQ(Ally->State, TCharacterState::Stand);
  Hero->SetPos(5, 5, 0);
  Ally->SetPos(5, 5, 0);
  Run("moveparty(meet)");
  EXPECT_EQ(Hero->X, 5) << "the player keeps its place";
  EXPECT_EQ(Ally->X, 200) << "and no one takes the player's corner";
  Run("moveparty(nowhere)");
  EXPECT_TRUE(Warned("moveparty Invalid Object nowhere"));
}

TEST_F(TWorldCommandsTest, FreezingNestsAndNeedsCompanions) {
  Run("freezeparty");
  EXPECT_TRUE(Warned("freezeparty  in freezeparty"));
  // Freezes are counted: two freezes less one unfreeze leave the ally frozen, and it takes the
  // second unfreeze to release it. The player is left out.
  Run("ally.addtoparty;freezeparty;freezeparty;unfreezeparty");
  EXPECT_TRUE(Ally->Frozen);
  EXPECT_FALSE(Hero->Frozen);
  Run("unfreezeparty");
  EXPECT_FALSE(Ally->Frozen);
}

// ---- items ----

TEST_F(TWorldCommandsTest, AddItemChecksItsPartsAndThenFindsNoItem) {
  // Four different faults: an item name that finds nothing, a target that is refused, an empty
  // item name and a missing parameter.
  Run("hero.additem(rope,rope1);crate.additem(rope,rope1);hero.additem(,rope1);hero.additem(rope)");
  EXPECT_TRUE(Warned("additem Invalid Object rope in hero.additem(rope,rope1)"));
  EXPECT_TRUE(Warned("additem Invalid Object  in crate.additem(rope,rope1)"));
  EXPECT_TRUE(Warned("additem Missing Required Parameters "));
  EXPECT_TRUE(Warned("additem Invalid number of command parameters "));
}

// ---- characters ----

TEST_F(TWorldCommandsTest, CharacterCommandsChangeTheirTarget) {
  // Makes thieves a friend first, so that makeenemy has to take the name off one list as well as
  // put it on the other.
  Guard->Friends.Add("thieves");
  // The starting point for the last two rows: 10 + 5 = 15, then 15 - 100 would be -85 and is held
  // at 1.
  Hero->SetPowerPoints(10);
  Hero->CalcStats();
  // The rows run in order on the same characters and build on each other, so their order must be
  // kept: cleartrack needs the track that alert has set. A word is no failure for invis: abc gives
  // a blend of 50.
  struct TCase {
    const char* Script;
    std::function<bool()> Holds;
  } Cases[] = {
      {"guard1.makeenemy(thieves)", [&] { return Guard->Enemies.IndexOf("thieves") >= 0 && Guard->Friends.Count() == 0; }},
      {"guard1.makefriend(thieves)", [&] { return Guard->Friends.IndexOf("thieves") >= 0 && Guard->Enemies.Count() == 0; }},
      {"guard1.makeneutral(thieves)", [&] { return Guard->Friends.Count() == 0 && Guard->Enemies.Count() == 0; }},
      {"hero.alert(guards)", [&] { return Guard->Track == Hero; }},
      {"guard1.cleartrack", [&] { return Guard->Track == nullptr; }},
      {"hero.invis(abc)", [&] { return Hero->BlendAmount == 50 && Hero->BlendMode == 1; }},
      {"hero.invis(30)", [&] { return Hero->BlendAmount == 30; }},
      {"hero.standaction(AttackStance)", [&] { return Hero->StandAction == "attackstance"; }},
      {"hero.resetai", [&] { return Hero->ResetAIRequested; }},
      {"hero.adjustmaxhitpoints(5)", [&] { return Hero->BasePowerPoints == 15; }},
      {"hero.adjustmaxhitpoints(-100)", [&] { return Hero->BasePowerPoints == 1; }},
  };
  for (const TCase& C : Cases) {
    Run(C.Script, Hero);
    EXPECT_TRUE(C.Holds()) << C.Script;
  }
  EXPECT_FALSE(Logged("WARNING"));
}

TEST_F(TWorldCommandsTest, CharacterCommandsRefuseWhatTheyCannotActOn) {
  // Warning is a fragment looked up in the log, not a whole line. Where a failure has no message,
  // as for reinit, the two blanks followed by "in" and the statement are the thing to match.
  const struct {
    const char* Script;
    const char* Warning;
  } Cases[] = {
      {"hero.takedamage(ten,0)", "takedamage Invalid Token "},
      {"hero.takedamage(10)", "takedamage Invalid Token "},
      {"crate.takedamage(10,0)", "takedamage Invalid Object "},
      {"crate.makeenemy(x)", "makeenemy Invalid Object "},
      {"hero.alert(nobody)", "alert Invalid Object nobody"},
      {"hero.reinit", "reinit  in hero.reinit"},
      {"hero.mimicresource(ghost)", "mimicresource Invalid Object "},
      {"hero.doeffect(sparkle)", "doeffect  in hero.doeffect(sparkle)"},
      {"hero.dospecialeffect(smoke)", "dospecialeffect Invalid number of command parameters "},
      {"crate.dospecialeffect(smoke,10)", "dospecialeffect  in crate.dospecialeffect(smoke,10)"},
      {"hero.dospecialeffect(..\\..\\x,10)", "dospecialeffect  in hero.dospecialeffect(..\\..\\x,10)"},
      {"hero.knockmedown(hard)", "knockmedown 'hard' is not a valid integer value"},
      {"hero.knockmeback(1,2)", "knockmeback Invalid number of command parameters "},
      {"spawn(3,meet,thug,20,nobody)", "spawn Invalid Object nobody"},
      {"spawn(3,meet,thug,20,meet)", "spawn Invalid Object meet"},  // no characters among them
      {"spawn(3,nowhere,thug,20,guards)", "spawn Invalid Object nowhere"},
      {"spawn(3,meet,hero,20,guards)", "spawn Invalid Object hero1"},  // a name already taken
      {"ghost.adjusthealth(5)", "WARNING: Invalid ObjectName = ghost"},
  };
  // A second name for the same Hero. spawn builds its names from the given word and a number, so
  // its first copy of hero would be hero1, which is now taken.
  Registry.AddObject("hero1", Hero);
  for (const auto& C : Cases) {
    TLogCapture Local{Folder, "case.log"};
    Run(C.Script);
    EXPECT_NE(Local.Text().find(C.Warning), std::string::npos) << C.Script << "\n" << Local.Text();
  }
  EXPECT_TRUE(Hero->Effects.empty());
  EXPECT_EQ(Spawns.Count(), 0);
}

// The count is the split parameters'; the duration and the flag are the fields of the parameter
// text as written, so a blank after a comma belongs to the field. Only the art's name is trimmed.
TEST_F(TWorldCommandsTest, DoSpecialEffectReadsItsFieldsAsWritten) {
  TStringList Arts(true);
  auto* Smoke = new TResource;
  // The script's duration is multiplied by this, so 10 becomes the 30 in the table.
  Smoke->FrameMultiplier = 3;
  Arts.AddObject("engine\\fx\\smoke", Smoke);
  Figures = &Arts;
  // The blanks at both ends of the whole parameter text are dropped, so the third row's "true )"
  // still reads true. A blank after an inner comma stays: " true" is not "true" and leaves the
  // flag off, and " 10" is no integer and fails the statement.
  const struct {
    const char* Script;
    int32_t Duration;  // -1: no effect
    bool DisablesHero;
    const char* Warning;
  } Cases[] = {
      {"hero.dospecialeffect(smoke,10,true)", 30, true, ""},
      {"hero.dospecialeffect(smoke,10)", 30, false, ""},
      {"hero.dospecialeffect( smoke ,10,true )", 30, true, ""},
      {"hero.dospecialeffect(smoke,10, true)", 30, false, ""},
      {"hero.dospecialeffect(smoke, 10,true)", -1, false, "dospecialeffect ' 10' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    TLogCapture Local{Folder, "case.log"};
    Hero->Effects.clear();
    Run(C.Script);
    if (C.Duration < 0) {
      EXPECT_TRUE(Hero->Effects.empty()) << C.Script;
    } else {
      ASSERT_EQ(Hero->Effects.size(), 1u) << C.Script << "\n" << Local.Text();
      EXPECT_EQ(Hero->Effects[0]->Resource, Smoke) << C.Script;
      EXPECT_EQ(Hero->Effects[0]->Duration, C.Duration) << C.Script;
      EXPECT_EQ(Hero->Effects[0]->DisableOwner, C.DisablesHero) << C.Script;
    }
    if (*C.Warning) EXPECT_NE(Local.Text().find(C.Warning), std::string::npos) << C.Script << "\n" << Local.Text();
    else EXPECT_EQ(Local.Text().find("WARNING"), std::string::npos) << C.Script << "\n" << Local.Text();
  }
  // The effects point at Smoke and Figures at Arts, both made in this test, so the links are cut
  // before Arts goes out of scope.
  Hero->Effects.clear();
  Figures = nullptr;
}

TEST_F(TWorldCommandsTest, SpawnMakesDelayedCopiesAtTheSpawnPoints) {
  // The originals come from the group guards, which holds this one guard; the capital letter shows
  // that the copies take the name from it and not from the lowered word thug.
  Guard->CharacterName = "Thug";
  Run("spawn(3,meet,thug,20,guards)");
  ASSERT_EQ(Spawns.Count(), 3);
  for (int32_t I = 0; I < 3; ++I) {
    auto* Copy = static_cast<TCharacter*>(Spawns.Get(I));
    EXPECT_EQ(Copy->GUID, "thug" + std::to_string(I + 1));
    EXPECT_EQ(Registry.Objects(Registry.IndexOf(Copy->GUID)), Copy);
    EXPECT_EQ(Copy->SpawnDelay, 20 * I);
    EXPECT_EQ(Copy->CharacterName, "Thug");
    EXPECT_TRUE(Copy->IsClone);
    // The door and the three corners are the spawn points.
    const bool AtAPoint = (Copy->X == Door->X && Copy->Y == Door->Y) ||
                          std::any_of(Corners.begin(), Corners.end(),
                                      [&](TPathCorner* C) { return C->X == Copy->X && C->Y == Copy->Y; });
    EXPECT_TRUE(AtAPoint) << Copy->X << "," << Copy->Y;
  }
}

TEST_F(TWorldCommandsTest, ObsoleteAndMissingLayersAreLoggedNotDropped) {
  // swirl is a name that doeffect accepts, so the statement gets as far as the effects that are
  // not there; sparkle in the table above is refused earlier.
  Run("hero.adjusthealth(5);hero.doeffect(swirl)");
  EXPECT_TRUE(Logged("ScriptObject.AdjustHealth is obsolete, do not use"));
  EXPECT_TRUE(Logged("doeffect: no effects to carry it out"));
}

// ---- movement and actions ----

TEST_F(TWorldCommandsTest, MovementCommandsSendTheirTargetOnItsWay) {
  Guard->SetPos(50, 60, 3);
  Door->SetPos(10, 10, 0);
  Run("door7.moveto(guard1)");
  EXPECT_TRUE(Door->PathWanted);
  EXPECT_EQ(Door->GoalX, 50);
  EXPECT_EQ(Door->GoalY, 60);
  Hero->SetPos(0, 0, 9);
  Run("hero.setpos(corner2)");
  EXPECT_EQ(Hero->X, 200);
  EXPECT_EQ(Hero->Y, 120);
  EXPECT_EQ(Hero->Z, 9) << "the height stays";
  EXPECT_EQ(Hero->State, TCharacterState::Stand);
  // From (200,120) to (50,60) is 150 left and 60 up, hence NW; the guard looking back gets the
  // opposite, SE.
  Run("hero.face(guard1)");
  EXPECT_EQ(Hero->Facing, TFacing::NW);
  Run("guard1.faceplayer");
  EXPECT_EQ(Guard->Facing, TFacing::SE);
  Crate->OnActivate = "rec(opened)";
  Recorded().clear();
  Run("crate.activate");
  EXPECT_EQ(Trail(), "opened");

  const struct {
    const char* Script;
    const char* Warning;
  } Failures[] = {
      {"hero.meander(5)", "meander Range/Radius below 6 is illegal"},
      {"hero.setpos(nowhere)", "setpos  in hero.setpos(nowhere)"},
      {"hero.moveto(nowhere)", "moveto Invalid Object "},
      {"corner1.moveto(hero)", "moveto Invalid Object "},
      {"crate.face(hero)", "face Invalid Object "},
      {"hero.face(nowhere)", "face  in hero.face(nowhere)"},
      {"corner1.activate", "activate Invalid Object "},
  };
  for (const auto& F : Failures) {
    Run(F.Script);
    EXPECT_TRUE(Warned(F.Warning)) << F.Script;
  }
}

TEST_F(TWorldCommandsTest, MeanderStaysWithinItsDrawnReach) {
  Hero->SetPos(1000, 1000, 0);
  // The goal is drawn at random, hence many rounds. With a range of 6 the offset must lie between
  // -5 and +4 on either axis, so the bounds are not symmetric.
  for (int I = 0; I < 50; ++I) {
    Run("hero.meander(6)");
    EXPECT_GE(Hero->GoalX, 1000 - 5);
    EXPECT_LE(Hero->GoalX, 1000 + 4);
    EXPECT_GE(Hero->GoalY, 1000 - 5);
    EXPECT_LE(Hero->GoalY, 1000 + 4);
  }
}

TEST_F(TWorldCommandsTest, CastingNeedsASpellOrAnAttackPowerAndATarget) {
  Run("hero.cast(guard1)");
  EXPECT_TRUE(Logged("*** no curent spell"));
  EXPECT_TRUE(Warned("cast Something wong"));
  TNoSpell Spell;
  Hero->CurrentSpell = &Spell;
  Run("hero.cast(nowhere)");
  EXPECT_TRUE(Warned("cast Something wong in hero.cast(nowhere)"));
  Hero->CurrentSpell = nullptr;

  Run("hero.castattackpower(guard1)");
  EXPECT_TRUE(Logged("*** no current attack power"));
  TRecordingPower Power;
  Hero->AttackPower = &Power;
  Guard->Attackable = false;
  // The fixture's log already holds warnings from above, so the quiet case needs a capture of its
  // own.
  TLogCapture Local{Folder, "quiet.log"};
  Run("hero.castattackpower(guard1)");
  EXPECT_EQ(Power.RightClicks, 0);
  EXPECT_EQ(Local.Text().find("WARNING"), std::string::npos) << "an unattackable target is no failure";
  // The forced form ignores Attackable and makes the one right click; the crate fails with a
  // warning, unlike the unattackable guard, and never reaches the power.
  Run("hero.forcecastattackpower(guard1);hero.castattackpower(crate)");
  EXPECT_EQ(Power.RightClicks, 1);
  EXPECT_EQ(Power.LastTarget, Guard);
  EXPECT_NE(Local.Text().find("castattackpower  in hero.castattackpower(crate)"), std::string::npos);
  Hero->AttackPower = nullptr;
}

// ---- items handed over ----

TEST_F(TWorldCommandsTest, ItemsAreHandedOverTakenAndRemovedByName) {
  auto* Box = Add<TContainer>("box");
  Box->GridWidth = Box->GridHeight = 2;
  auto* Rope = Add<TItem>("rope1");
  Rope->ItemName = "Rope";
  Rope->InvW = Rope->InvH = 1;
  Ally->Inventory.Add(Rope);
  // giveitem moves from the object before the point to the one named; takeitem moves the other
  // way. The rope thus goes from Ally to Hero to Box. The name matches although the item is called
  // Rope.
  Run("ally.giveitem(rope,hero)");
  EXPECT_TRUE(Hero->HasItem("rope"));
  EXPECT_FALSE(Ally->HasItem("rope"));
  Run("box.takeitem(rope,hero)");
  EXPECT_TRUE(Box->HasItem("rope"));
  Run("ally.giveitem(rope,hero)");  // Ally has none: nothing moves, nothing is reported
  EXPECT_TRUE(Box->HasItem("rope"));
  EXPECT_FALSE(Logged("WARNING"));
  Run("box.removeitem(rope)");
  EXPECT_FALSE(Box->HasItem("rope"));

  // Each statement fails at a different place: the receiver, the target, the object before the
  // point and the count. All four lines appear, so a failure does not stop the rest.
  Run("ally.giveitem(rope,nobody);crate.removeitem(rope);ghost.takeitem(rope,hero);giveitem(rope)");
  EXPECT_TRUE(Warned("giveitem Invalid Object nobody"));
  EXPECT_TRUE(Warned("removeitem Invalid Object  in crate.removeitem(rope)"));
  EXPECT_TRUE(Logged("WARNING: Invalid ObjectName = ghost"));
  EXPECT_TRUE(Warned("giveitem Invalid number of command parameters "));
}
