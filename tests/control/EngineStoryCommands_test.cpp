// The screen, journal, wrist-link, clock and super-power commands, each family as a table of
// statements, with recording stand-ins for the overlays and the power registry above game control;
// and the command table as a whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/script/EngineCommands.h"
#include "control/script/ScriptSeams.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/Plugins.h"
#include "tests/control/ScriptFixture.h"

namespace {
// Checks the story commands by the calls they make and the state they leave. Recording objects
// take the place of the overlays, the watch and the power registry: the fixture installs them in
// the engine's global pointers, a script runs, and the test compares the recorded calls with the
// expected ones. Failures are read from the captured log, often only from a marked position on, so
// that one row does not see another's warnings. A separate test compares the command table's names
// and parameter counts with a written list.
struct TRecordingStory : IScriptStory {
  std::vector<std::string> Calls;
  void StartCutScene(TCharacter* C, const std::string& Caption, const std::string& Start, int32_t StartFrame,
                     int32_t Duration, const std::string& End) override {
    // The fields are joined with bars, so that an empty one still shows: a cut scene without
    // scripts reads "cut guide1|The docks||0|200|".
    Calls.push_back("cut " + C->GUID + "|" + Caption + "|" + Start + "|" + std::to_string(StartFrame) + "|" +
                    std::to_string(Duration) + "|" + End);
  }
  void LoadComicStrip(const std::string& Name, int32_t X, int32_t Y) override {
    Calls.push_back("panel " + Name + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void ShowComicStrip(int32_t Frames) override { Calls.push_back("show " + std::to_string(Frames)); }
  void ClearComicStrip() override { Calls.push_back("clear"); }
};

// Records only what happens to the watch. The map icon calls are accepted and ignored, so they
// cannot disturb the expected list.
struct TRecordingIcons : IScriptScreens {
  std::vector<std::string> Calls;
  void SetMapIconEnabled(bool) override {}
  void SetMapIconVisible(bool) override {}
  void SetMapIconAvailable(bool) override {}
  void SetWatchProp(TWatchProp P, bool V) override {
    // The names are indexed by the numeric value of TWatchProp, so their order has to follow that
    // enumeration. A new value there needs a name here, or the access runs past the end of the
    // array.
    static const char* const Names[] = {"enabled", "visible", "available", "broken"};
    Calls.push_back(std::string(Names[int(P)]) + (V ? " on" : " off"));
  }
  void FlashWatch() override { Calls.push_back("flash"); }
};

// Remembers who used the power instead of doing anything, so a test can tell the target of a
// command from its sender.
struct TRecordingPower : TPowers {
  explicit TRecordingPower(std::string N) : Name(std::move(N)) {}
  std::string Name;
  std::vector<TCharacter*> Activations;
  void Activate(TCharacter* User, bool ShowEffect) override {
    // Sits inside the recorder, so every activation by a script is checked for coming without the
    // effect.
    EXPECT_FALSE(ShowEffect);
    Activations.push_back(User);
  }
};

// A registry of two powers that live inside this object, so the pointers it hands out are valid
// only as long as it is.
struct TRecordingPowers : IPowersLayer {
  TRecordingPower Flight{"superflight"}, Quake{"superearthquake"};
  std::vector<int32_t> Levels;
  int32_t Rebuilds = 0;
  void InitSuperPowers() override {}
  bool LoadSpells() override { return true; }
  void LoadEffects() override {}
  void FreePowers() override {}
  // The comparison is exact, and an unknown name gives null. The test for a missing power relies
  // on that.
  TPowers* FindPower(const std::string& Name) override {
    if (Name == "superflight") return &Flight;
    if (Name == "superearthquake") return &Quake;
    return nullptr;
  }
  // Offers the same power whatever the level. What matters to the tests is the recorded level,
  // which shows how the command read its parameter.
  std::vector<TPowers*> BuildPowerList(int32_t Level) override {
    Levels.push_back(Level);
    return {&Flight};
  }
  void RebuildPowerBar(TCharacter&) override { ++Rebuilds; }
};
}  // namespace

// Builds the form, three registered objects and the recorders, and connects them to the engine's
// globals. Player and Current are both Hero, so a command aimed at the guide needs a prefix or a
// parameter to get there.
class TStoryCommandsTest : public TScriptTest, protected TRegisteredObjects {
 protected:
  TStoryCommandsTest() {
    // The global application is set before the form is made and cleared only after the form is
    // gone, so it is there for the form's whole life.
    Application = &App;
    Form = std::make_unique<TfrmMain>();
    FigureInstances = &Registry;
    Hero = Add<TCharacter>("hero");
    Guide = Add<TCharacter>("guide1");
    Crate = Add<TSpriteObject>("crate");
    Player = Current = Hero;
    ScriptStory = &Story;
    ScriptScreens = &Icons;
    PowersLayer = &Powers;
  }
  ~TStoryCommandsTest() override {
    // The recorders are members of this fixture, so the pointers to them are cleared before they
    // are destroyed.
    ScriptStory = nullptr;
    ScriptScreens = nullptr;
    PowersLayer = nullptr;
    Player = Current = nullptr;
    FigureInstances = nullptr;
    // The console test changes this global. Resetting it here keeps a test that stopped halfway
    // from leaving input locked for the next one.
    InputLocked = false;
    Form.reset();
    Application = nullptr;
  }
  // The log from the last MarkLog on.
  void MarkLog() { Mark = Capture.Text().size(); }
  // Searches from the marked position to the end of the log. Until MarkLog is first called the
  // position is 0, so the whole log of the test counts.
  bool Since(const std::string& Text) { return Capture.Text().find(Text, Mark) != std::string::npos; }
  bool Warned(const std::string& Text) { return Since("WARNING " + Text); }

  size_t Mark = 0;

  TApplication App;
  std::unique_ptr<TfrmMain> Form;
  TRecordingStory Story;
  TRecordingIcons Icons;
  TRecordingPowers Powers;
  TCharacter *Hero, *Guide;
  TSpriteObject* Crate;
};

// Each row must be found in the command table with the same count. The check goes from the rows to
// the table only, so a new command is covered once it has a row here.
TEST(CommandTable, HoldsEveryCommandWithItsParameterCount) {
  // A fixed count is checked for the command in advance, whereas this value leaves the check to
  // the command itself. cutscene, for example, is listed with it and still refuses four or seven
  // parameters.
  constexpr int32_t Any = AnyParamCount;
  struct TRow {
    const char* Name;
    int32_t Count;
  } Rows[] = {
    {"ifflag", 1}, {"ifnotflag", 1}, {"iftitle", 1}, {"ifnottitle", 1}, {"ifprop", Any}, {"ifnotprop", Any},
    {"ifpropexists", 1}, {"ifnotpropexists", 1}, {"ifplayer", Any}, {"ifnotplayer", Any}, {"ifcurrent", Any},
    {"ifnotcurrent", Any}, {"ifalldead", 1}, {"ifnotalldead", 1}, {"ifcombatmode", Any},
    {"ifnotcombatmode", Any}, {"ifparty", Any}, {"ifnoparty", Any}, {"ifinparty", Any}, {"ifnotinparty", Any},
    {"ifpartymember", Any}, {"ifnotpartymember", Any}, {"ifpartycount", 1}, {"ifhasitem", 1},
    {"ifnothasitem", 1}, {"ifgiveitem", 2}, {"iftakeitem", 2}, {"ifgameflagtrue", 1}, {"ifgameflagfalse", 1},
    {"ifgameflagexists", 1}, {"ifnotgameflagexists", 1}, {"ifactivepower", Any}, {"elsedo", Any},
    {"endif", Any}, {"addflag", 1}, {"removeflag", 1}, {"removeallflags", Any}, {"addtitle", 1},
    {"removetitle", 1}, {"gameaddflag", 2}, {"gamechangeflagstate", 2}, {"gameremoveflag", 1},
    {"setproperty", Any}, {"setprop", Any}, {"setgroupproperty", Any}, {"setgroupprop", Any},
    {"adjustpropvalue", Any}, {"causeevent", 1}, {"loadmaps", Any}, {"loadmap", Any}, {"loadmapext", Any},
    {"forceloadmap", Any}, {"forceloadmapext", Any}, {"refreshmap", Any}, {"popoff", 1}, {"popon", 1},
    {"removepopoff", 1}, {"removepopon", 1}, {"addmaplabel", Any}, {"removemaplabel", Any},
    {"setmapprop", Any}, {"startearthquake", Any}, {"stopearthquake", Any}, {"forcescreensnap", Any},
    {"freescreensnap", Any}, {"addtoparty", Any}, {"removefromparty", Any}, {"removeallpartymembers", Any},
    {"setmaxparty", 1}, {"moveparty", 1}, {"teleport", 1}, {"freezeparty", Any}, {"unfreezeparty", Any},
    {"giveitem", 2}, {"takeitem", 2}, {"removeitem", 1}, {"additem", 2}, {"adjustspeed", 1},
    {"adjusthealth", 1}, {"adjustmaxhitpoints", 1}, {"makeenemy", 1}, {"makefriend", 1}, {"makeneutral", 1},
    {"alert", 1}, {"cleartrack", Any}, {"takedamage", Any}, {"knockmeback", 3}, {"knockmedown", 1},
    {"reinit", Any}, {"resetai", Any}, {"invis", Any}, {"mimicresource", Any}, {"restoreresource", Any},
    {"standaction", 1}, {"doeffect", 1}, {"dospecialeffect", Any}, {"spawn", 5}, {"moveto", 1}, {"runto", 1},
    {"setpos", 1}, {"meander", 1}, {"face", Any}, {"faceplayer", Any}, {"doaction", 1}, {"activate", Any},
    {"cast", 1}, {"castattackpower", 1}, {"forcecastattackpower", 1}, {"say", Any}, {"think", Any},
    {"sayrand", Any}, {"thinkrand", Any}, {"clearsay", Any}, {"converse", 1}, {"cnvtesting", Any},
    {"loadsfx", Any}, {"playsfx", Any}, {"playglobalsfx", Any}, {"playmp3", 1}, {"endmp3", Any},
    {"playmusic", Any}, {"playsonglist", Any}, {"stopmusic", Any}, {"stopmusicfade", Any}, {"changetheme", Any /* stores the theme, then checks for one */},
    {"cutscene", Any}, {"loadcomicstrip", Any}, {"showcomicstrip", Any}, {"showtimecomicstrip", Any},
    {"showending", Any}, {"showmessage", 2}, {"showjournal", Any}, {"journalentry", 1}, {"quejournal", 1},
    {"setdeathscreen", 1}, {"endthegame", Any}, {"disableconsole", Any}, {"enableconsole", Any},
    {"fadetoblack", Any}, {"addmessage", Any}, {"addnewspaper", Any}, {"addvillainbio", Any},
    {"addvillianbio", Any}, {"addobjective", Any}, {"removeobjective", Any}, {"removemessage", Any},
    {"setwatchprop", Any}, {"savegame", 1}, {"setvisibleclock", 4}, {"stopvisibleclock", Any},
    {"setinvisvisibleclock", 3}, {"stopinvisibleclock", Any}, {"addsuperpower", Any},
    {"activatesuperpower", 1}, {"buildpowerlist", Any}, {"openpowerselector", Any},
  };
  TScriptObject Engine;
  for (const TRow& R : Rows) {
    const TScriptCommandRow* Found = Engine.FindCommand(R.Name);
    // Stops the test on a missing command, because the next line reads through the pointer.
    ASSERT_NE(Found, nullptr) << R.Name;
    EXPECT_EQ(Found->ParamCount, R.Count) << R.Name;
  }
}

// The rows show how parameters reach the overlays. Quotes keep a script with its own commas and
// semicolons in one piece, and the caption THE DOCKS arrives as "The docks". showcomicstrip
// without a time passes -1, while a negative time is raised to 0. A missing third parameter of
// loadcomicstrip is reported by its index, 2, as counting starts at 0.
TEST_F(TStoryCommandsTest, CutScenesAndComicStrips) {
  struct TCase {
    const char* Script;
    const char* Call;     // "" : nothing reaches the overlays
    const char* Warning;  // "" : none
  } Cases[] = {
      {"cutscene(guide1,the docks,,0,200)", "cut guide1|The docks||0|200|", ""},
      {"cutscene(guide1,THE DOCKS,\"say(hi);face(player)\",12,40,\"addflag(seen)\")",
       "cut guide1|The docks|say(hi);face(player)|12|40|addflag(seen)", ""},
      {"cutscene(guide1,the docks,,0)", "", "Invalid number of command parameters"},
      {"cutscene(guide1,a,b,0,1,c,d)", "", "Invalid number of command parameters"},
      {"cutscene(nobody,the docks,,0,200)", "", "Invalid Object nobody"},
      {"cutscene(crate,the docks,,0,200)", "", "Invalid Object crate"},
      {"cutscene(guide1,the docks,,soon,200)", "", "is not a valid integer value"},
      {"loadcomicstrip(page1.bmp,400,0)", "panel page1.bmp 400,0", ""},
      {"loadcomicstrip(page1.bmp,400)", "", "List index out of bounds (2)"},
      {"loadcomicstrip(page1.bmp,left,0)", "", "is not a valid integer value"},
      {"showcomicstrip", "show -1", ""},
      {"showtimecomicstrip(50)", "show 50", ""},
      {"showtimecomicstrip(-3)", "show 0", ""},
      {"showtimecomicstrip(long)", "", "is not a valid integer value"},
  };
  for (const TCase& C : Cases) {
    // Calls and log position both start afresh for each row, so an empty list means that this
    // script reached no overlay.
    Story.Calls.clear();
    MarkLog();
    Run(C.Script);
    EXPECT_EQ(Story.Calls.empty() ? "" : Story.Calls.back(), C.Call) << C.Script;
    // An empty text is found anywhere, so this line holds trivially for rows without a warning.
    // The next line is the one that demands a quiet log from them.
    EXPECT_TRUE(Since(*C.Warning ? C.Warning : "")) << C.Script << "\n" << Capture.Text();
    EXPECT_EQ(Since("WARNING"), *C.Warning != 0) << C.Script;
  }
}

// An id that is already in its list is not stored twice, but the player is still alerted as if it
// were new.
TEST_F(TStoryCommandsTest, WristLinkListsFlashTheWatchEvenForAnIdTheyHold) {
  Run("addmessage(msg3);addmessage(msg3);addnewspaper(paper1);addvillainbio(vex);addvillianbio(mort);"
      "addobjective(find the key);addobjective(escape);removeobjective(escape);addmessage(msg4);removemessage(msg4)");
  TGameControlObject& State = *MasterControlObject;
  EXPECT_EQ(State.Messages.CommaText(), "msg3");
  EXPECT_EQ(State.NewsPapers.CommaText(), "paper1");
  EXPECT_EQ(State.VillainBios.CommaText(), "vex,mort");
  // The list quotes an entry that contains blanks. The second objective was added and removed
  // again, so only the first is left.
  EXPECT_EQ(State.Missions.CommaText(), "\"find the key\"");
  EXPECT_TRUE(State.NewMessage);
  EXPECT_TRUE(State.NewVillainBio);
  // Three addmessage calls, one newspaper and two villain biographies make six. Adding an
  // objective and removing entries do not flash the watch.
  EXPECT_EQ(Icons.Calls, (std::vector<std::string>(6, "flash")));
}

TEST_F(TStoryCommandsTest, WatchPropertiesCompareInLowerCase) {
  // Names and values are compared without regard to case, so TRUE counts as true. Any other word
  // switches the property off without a warning, as "yes" does here.
  Run("setwatchprop(broken=TRUE);setwatchprop(Visible=false);setwatchprop(enabled=true);setwatchprop(available=yes)");
  EXPECT_EQ(Icons.Calls, (std::vector<std::string>{"broken on", "visible off", "enabled on", "available off"}));
  Icons.Calls.clear();
  Run("setwatchprop(colour=red)");
  EXPECT_TRUE(Icons.Calls.empty());
  EXPECT_TRUE(Warned("setwatchprop Invalid Token"));
  // The name and the value are read as written: a blank beside the "=" is part of them.
  Run("setwatchprop(visible =false);setwatchprop(broken= true)");
  // The name is now "visible " with a blank at its end, which matches no property. The value "
  // true" is no failure, though: it is merely not "true", so broken is switched off.
  EXPECT_TRUE(Warned("setwatchprop Invalid Token  in setwatchprop(visible =false)"));
  EXPECT_EQ(Icons.Calls, (std::vector<std::string>{"broken off"}));
}

TEST_F(TStoryCommandsTest, JournalDeathScreenAndTheConsole) {
  // Both journal commands add their entry to the log in the order of the calls.
  Run("journalentry(intro.jrn);quejournal(docks.jrn);setdeathscreen(grave.bmp);showmessage(hello,3)");
  EXPECT_EQ(Form->AdventureLog->Entries.CommaText(), "intro.jrn,docks.jrn");
  EXPECT_TRUE(Form->JournalQueued);
  EXPECT_EQ(Form->DeathScreen, "grave.bmp");
  EXPECT_FALSE(Since("WARNING"));
  MarkLog();
  // The second parameter has to be a number.
  Run("showmessage(hello,many)");
  EXPECT_TRUE(Warned("showmessage"));

  // Gives the form its key handler and pointer first, so that their absence after disableconsole
  // is the work of that command.
  Form->ReattachInput();
  Run("disableconsole");
  EXPECT_TRUE(InputLocked);
  EXPECT_FALSE(Form->OnKeyDown);
  EXPECT_FALSE(Form->PointerEnabled);
  // Lifting the lock gives the player the keys and the pointer back.
  Run("enableconsole");
  EXPECT_FALSE(InputLocked);
  EXPECT_TRUE(Form->OnKeyDown);
  EXPECT_TRUE(Form->PointerEnabled);

  Run("fadetoblack");
  EXPECT_TRUE(Logged("Runscript FadeToBlack is no longer supported"));
}

TEST_F(TStoryCommandsTest, ClocksTakeTheirScriptAsOneQuotedParameter) {
  TGameControlObject& State = *MasterControlObject;
  // The comma and the semicolon inside the quotes must not split the parameter or the statement.
  // Two minutes and no seconds make a total of 120, and the last number becomes the warning time.
  Run("setvisibleclock(2,0,\"say(hurry, now);gameaddflag(late,true)\",10)");
  EXPECT_TRUE(State.CountDown.Running);
  EXPECT_EQ(State.CountDown.TotalSeconds, 120);
  EXPECT_EQ(State.CountDown.Script, "say(hurry, now);gameaddflag(late,true)");
  EXPECT_EQ(State.WarnSeconds, 10);
  // This command takes its script first and then minutes and seconds, whereas the visible clock
  // takes the time first.
  Run("setinvisvisibleclock(\"popoff(3);popon(4)\",1,30)");
  EXPECT_TRUE(State.NVClock->Running);
  EXPECT_EQ(State.NVClock->Script, "popoff(3);popon(4)");
  EXPECT_EQ(State.NVClock->MinutesLeft, 1u);
  EXPECT_EQ(State.NVClock->SecondsLeft, 30u);
  // Both clocks must stand still before the bad statements run, or the checks below could not tell
  // a refused start from a clock that was already running.
  Run("stopvisibleclock;stopinvisibleclock");
  EXPECT_FALSE(State.CountDown.Running);
  EXPECT_FALSE(State.NVClock->Running);

  struct TCase {
    const char* Script;
    const char* Warning;
  } Bad[] = {
      {"setvisibleclock(2,0,\"say(hi),10)", ""},  // unbalanced quotes: the statement is refused
      {"setvisibleclock(two,0,x,10)", "is not a valid integer value"},
      {"setvisibleclock(2,0,x)", "Invalid number of command parameters"},
      {"setinvisvisibleclock(x,-1,0)", "Invalid Token"},
  };
  for (const TCase& C : Bad) {
    MarkLog();
    Run(C.Script);
    EXPECT_FALSE(State.CountDown.Running) << C.Script;
    EXPECT_FALSE(State.NVClock->Running) << C.Script;
    // Every bad statement has to leave a trace in the log, also the one with unbalanced quotes,
    // for which the row names no particular text.
    EXPECT_TRUE(Since("Engine.RunScript")) << C.Script;
    if (*C.Warning) {
      EXPECT_TRUE(Since(C.Warning)) << C.Script << "\n" << Capture.Text();
    }
  }
}

TEST_F(TStoryCommandsTest, SuperPowers) {
  // Adding the same power again is no error, and the power bar is rebuilt both times. The power is
  // held as a title on the character.
  Run("addsuperpower(superearthquake);addsuperpower(superearthquake)");
  EXPECT_TRUE(Hero->TitleExists("superearthquake"));
  EXPECT_EQ(Powers.Rebuilds, 2);

  Run("guide1.activatesuperpower(superflight)");
  EXPECT_EQ(Powers.Flight.Activations, (std::vector<TCharacter*>{Guide}));
  // The unknown name is reported as index -1, the usual result of a search that found nothing.
  Run("activatesuperpower(nosuchpower)", Hero);
  EXPECT_TRUE(Warned("activatesuperpower List index out of bounds (-1)"));
  Run("crate.activatesuperpower(superflight)");
  // The crate is no character, so the count stays at the one activation by the guide.
  EXPECT_EQ(Powers.Flight.Activations.size(), 1u);

  // Without a parameter the level is 1, and a word that is no number falls back to 1 as well.
  Run("buildpowerlist;buildpowerlist(3);buildpowerlist(lots)");
  EXPECT_EQ(Powers.Levels, (std::vector<int32_t>{1, 3, 1}));
  // Three lists were built, but the offer holds the power once: each build replaces the previous
  // offer instead of adding to it.
  EXPECT_EQ(MasterControlObject->OfferedPowers, (std::vector<TPowers*>{&Powers.Flight}));
}
