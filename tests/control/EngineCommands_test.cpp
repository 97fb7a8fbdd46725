// The condition commands and the flag, title, property and event commands, on a small world: the
// player, a companion, a guard and a crate, registered by GUID.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/ObjectSeams.h"
#include "tests/control/ScriptFixture.h"

// Runs condition, flag, property and event scripts against four registered objects and checks what
// they reached and logged. The fixture points the engine's global pointers at its own registry and
// party, and clears them again afterwards. Scripts show the branch they took through rec(...)
// statements: Blocks runs a script and returns the trail of those marks, while Run, followed by
// checks on the objects, covers commands that change state. Warnings are read from the captured
// log. The later tests drive the control object's clock and combat list directly, and check that
// events which cause events come to an end.
class TWorldTest : public TScriptTest, protected TRegisteredObjects {
 protected:
  TWorldTest() {
    FigureInstances = &Registry;
    PartyList = &Party;
    Hero = Add<TCharacter>("hero");
    Sidekick = Add<TCharacter>("sidekick");
    Guard = Add<TCharacter>("guard1");
    Crate = Add<TSpriteObject>("crate");
    // The two group names differ only in case. The property test sets a value on the group
    // "guards" and expects it on both objects, so group matching has to ignore case.
    Guard->GroupName = "guards";
    Crate->GroupName = "Guards";
    Player = Current = Hero;
    // The order matters: Hero is the first member, whom ifinparty does not count, so Sidekick is
    // the one who passes that test.
    Party.Add(Hero);
    Party.Add(Sidekick);
  }
  ~TWorldTest() override {
    // The globals point at members and owned objects of this fixture, so they are cleared before
    // those are destroyed and the next test starts without stale pointers.
    Player = Current = nullptr;
    FigureInstances = nullptr;
    PartyList = nullptr;
  }

 public:
  // Takes the crate out of the registry first, so that the registry holds no pointer to a freed
  // object, then drops the last entry of Owned. That entry is the crate only while nothing has
  // been added after the constructor. Crate dangles afterwards. The method is public because a
  // test calls it through a plain TWorldTest pointer, which protected access would not allow.
  void FreeCrate() {
    Registry.Delete(Registry.IndexOfObject(Crate));
    Owned.pop_back();
  }

 protected:
  // Runs Script with Sender and gives the trail of rec(...) statements it reached.
  std::string Blocks(const std::string& Script, TGameObject* Sender) {
    // Marks of an earlier run would otherwise join this trail. The marks come back separated by
    // blanks: two blocks that both run give "y z".
    Recorded().clear();
    Run(Script, Sender);
    return Trail();
  }

  TList Party;
  TCharacter *Hero, *Sidekick, *Guard;
  TSpriteObject* Crate;
};

// Each row gives a script, its sender and the marks expected. A skipped block without an else
// leaves no mark, so such rows end in rec(z) to show that the script went on after endif.
TEST_F(TWorldTest, ConditionsOnObjectsAndTheParty) {
  Hero->AddFlag("brave");
  Hero->ActivePowers.Add("superflight");
  // The value 10 tells a numeric comparison from a textual one: as text "10" sorts before "9", yet
  // the rows expect hp>9 to hold and hp<9 to fail.
  Crate->SetProperty("hp", "10");
  Crate->SetProperty("colour", "Red");
  struct TCase {
    const char* Script;
    // A null sender is allowed, for conditions that look at the party or the game rather than at
    // an object. ifplayer with no sender is simply false.
    TGameObject* Sender;
    const char* Trail;
  } Cases[] = {
      {"ifflag(brave);rec(y);else;rec(n);endif", Hero, "y"},
      {"ifflag(BRAVE);rec(y);endif", Hero, "y"},
      {"ifflag(brave,x);rec(y);endif", Hero, "y"},   // wrong count: the block runs
      {"ifflag(brave);rec(y);endif;rec(z)", Crate, "z"},  // not a character: skipped
      {"ifnotflag(brave);rec(y);endif", Crate, "y"},       // not a character: runs
      {"ifnotflag(brave);rec(y);else;rec(n);endif", Hero, "n"},
      {"player.ifflag(brave);rec(y);endif", Crate, "y"},
      {"ifprop(hp=10);rec(y);endif", Crate, "y"},
      {"ifprop(colour=RED);rec(y);endif", Crate, "y"},
      {"ifprop(hp>9);rec(y);endif", Crate, "y"},
      {"ifprop(hp<9);rec(y);else;rec(n);endif", Crate, "n"},
      {"ifnotprop(hp<9);rec(y);endif", Crate, "y"},
      {"ifprop(hp>=5);rec(y);else;rec(n);endif", Crate, "n"},  // the property "hp>" against 5
      {"ifprop(none=x);rec(y);else;rec(n);endif", Crate, "n"},
      {"ifprop(none>1);rec(y);endif;rec(z)", Crate, "z"},  // not a number: skipped
      {"ifprop(hp);rec(y);endif;rec(z)", Crate, "z"},      // no operator: skipped
      {"ghost.ifnotprop(hp=1);rec(y);endif", Crate, "y"},
      {"ifpropexists(hp);rec(y);endif", Crate, "y"},
      {"ifnotpropexists(hp);rec(y);else;rec(n);endif", Crate, "n"},
      {"ghost.ifnotpropexists(hp);rec(y);endif;rec(z)", Crate, "z"},  // preset: skipped
      {"ifplayer;rec(y);endif", Hero, "y"},
      {"ifplayer;rec(y);endif;rec(z)", nullptr, "z"},
      {"ifnotplayer;rec(y);endif", Guard, "y"},
      {"ifcurrent;rec(y);endif", Hero, "y"},
      {"ifnotcurrent;rec(y);else;rec(n);endif", Hero, "n"},
      {"ifparty;rec(y);endif", nullptr, "y"},
      {"ifnoparty;rec(y);else;rec(n);endif", nullptr, "n"},
      {"ifinparty;rec(y);else;rec(n);endif", Hero, "n"},  // the first member does not count
      {"ifnotinparty;rec(y);endif", Hero, "y"},
      {"ifinparty;rec(y);endif", Sidekick, "y"},
      {"ifpartycount(2);rec(y);endif", nullptr, "y"},
      {"ifpartycount(two);rec(y);endif", nullptr, "y"},  // not a number: the block runs
      {"ifpartymember;rec(y);endif;rec(z)", Hero, "z"},
      {"ifnotpartymember;rec(y);endif", Hero, "y"},
      {"ifcombatmode;rec(y);endif;ifnotcombatmode;rec(z);endif", nullptr, "y z"},
      {"ifactivepower(superflight);rec(y);endif", Hero, "y"},
      {"ifactivepower(superflight);rec(y);endif", Crate, "y"},  // a failure lets the block run
      {"ifalldead(guards);rec(y);else;rec(n);endif", nullptr, "n"},
      {"ifalldead();rec(y);endif", nullptr, "y"},
      {"ifnotalldead(nobody);rec(y);else;rec(n);endif", nullptr, "n"},
  };
  // The script is added to a failed check's message, since the loop would otherwise not tell which
  // row went wrong.
  for (const TCase& C : Cases) EXPECT_EQ(Blocks(C.Script, C.Sender), C.Trail) << C.Script;
  // The text has a slot for a detail between the message and "in". It is empty here, which leaves
  // two blanks; with a detail it reads "Invalid Object nobody in ...". The blanks are part of what
  // is compared.
  EXPECT_TRUE(Logged(" ** WARNING ifflag Invalid number of command parameters  in ifflag(brave,x)"));
  EXPECT_TRUE(Logged(" ** WARNING ifprop Illegal Operator in ifprop(hp)"));
  EXPECT_TRUE(Logged(" ** WARNING ifflag Invalid Object  in ifflag(brave)"));
}

// Each case starts from one key (carried or worn by its holder, or in the chest) and at most one
// full receiver, runs a script and looks at the branch taken, where the key is and what was logged.
TEST_F(TWorldTest, ItemConditionsTestAndHandOverItemsByName) {
  auto* Chest = Add<TContainer>("chest");
  // The grid is exactly as large as the key, so the key fits into an empty chest but not into one
  // that already holds something.
  Chest->GridWidth = Chest->GridHeight = 1;
  auto* Key = Add<TItem>("key1");
  // The name has a capital while the scripts and KeyHolder ask for "key", so the rows pass only if
  // item names are compared without regard to case.
  Key->ItemName = "Key";
  Key->InvW = Key->InvH = 1;
  auto* Boulder = Add<TItem>("boulder1");  // fills a whole inventory or the chest
  Boulder->InvW = 12;
  Boulder->InvH = 14;
  // Finds where the key is after a run by asking the characters in a fixed order and then the
  // chest; null means that none of them has it. HasItem must count a worn key as well as a carried
  // one, since rows with a worn key expect its wearer as the holder.
  auto KeyHolder = [&]() -> TGameObject* {
    for (TCharacter* C : {Hero, Sidekick, Guard})
      if (C->HasItem("key")) return C;
    return Chest->HasItem("key") ? Chest : nullptr;
  };
  // Worn puts the key in the slMisc1 slot instead of the inventory, so that conditions and
  // transfers are tried on equipment too.
  enum TKey { Carried, Worn };
  // A row is a starting position, a script and the position expected afterwards. KeyWith may be
  // null, in which case the key starts with nobody and KeyAfter is null as well. A null Warning is
  // a demand of its own: the run must then log no warning.
  struct TCase {
    const char* Script;
    TGameObject* Sender;
    TGameObject* KeyWith;
    TKey How;
    TGameObject* Full;  // the object the boulder fills, or none
    const char* Trail;
    TGameObject* KeyAfter;
    const char* Warning;  // the whole warning line's text after " ** WARNING ", or none
  } Cases[] = {
      {"ifhasitem(key);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, nullptr, "y", Sidekick, nullptr},
      {"ifhasitem(key);rec(y);else;rec(n);endif", Sidekick, Sidekick, Worn, nullptr, "y", Sidekick, nullptr},
      {"chest.ifhasitem(key);rec(y);else;rec(n);endif", Hero, Chest, Carried, nullptr, "y", Chest, nullptr},
      {"ifhasitem(key);rec(y);else;rec(n);endif", Hero, Sidekick, Carried, nullptr, "n", Sidekick, nullptr},
      {"ifhasitem(key);rec(y);endif;rec(z)", Crate, Sidekick, Carried, nullptr, "z", Sidekick,
       "ifhasitem  in ifhasitem(key)"},
      {"ghost.ifhasitem(key);rec(y);endif;rec(z)", Hero, Hero, Carried, nullptr, "z", Hero,
       "ifhasitem Invalid Object  in ghost.ifhasitem(key)"},
      {"ifhasitem(key,x);rec(y);endif", Hero, nullptr, Carried, nullptr, "y", nullptr,
       "ifhasitem Invalid number of command parameters  in ifhasitem(key,x)"},
      {"ifnothasitem(key);rec(y);else;rec(n);endif", Hero, Sidekick, Carried, nullptr, "y", Sidekick, nullptr},
      {"ifnothasitem(key);rec(y);else;rec(n);endif", Sidekick, Sidekick, Worn, nullptr, "n", Sidekick, nullptr},
      {"ifnothasitem(key);rec(y);endif", Crate, nullptr, Carried, nullptr, "y", nullptr,
       "ifnothasitem  in ifnothasitem(key)"},
      {"ghost.ifnothasitem(key);rec(y);endif", Hero, nullptr, Carried, nullptr, "y", nullptr,
       "ifnothasitem  in ghost.ifnothasitem(key)"},
      // giving: the block runs only when the key arrived
      {"ifgiveitem(key,hero);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, nullptr, "y", Hero, nullptr},
      {"sidekick.ifgiveitem(key,player);rec(y);else;rec(n);endif", Guard, Sidekick, Worn, nullptr, "y", Hero,
       nullptr},
      {"ifgiveitem(key,chest);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, nullptr, "y", Chest, nullptr},
      {"ifgiveitem(key,sidekick);rec(y);else;rec(n);endif", Hero, Chest, Carried, nullptr, "n", Chest, nullptr},
      {"ifgiveitem(key,guard1);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, Guard, "n", Sidekick,
       nullptr},
      {"ifgiveitem(key,hero);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, Hero, "n", Sidekick, nullptr},
      {"ifgiveitem(key,chest);rec(y);else;rec(n);endif", Sidekick, Sidekick, Worn, Chest, "n", Sidekick, nullptr},
      {"ifgiveitem(key,crate);rec(y);else;rec(n);endif", Sidekick, Sidekick, Carried, nullptr, "n", Sidekick,
       nullptr},
      {"ifgiveitem(key,nobody);rec(y);endif;rec(z)", Sidekick, Sidekick, Carried, nullptr, "z", Sidekick,
       "ifgiveitem Invalid Object nobody in ifgiveitem(key,nobody)"},
      {"ghost.ifgiveitem(key,hero);rec(y);endif;rec(z)", Hero, Sidekick, Carried, nullptr, "z", Sidekick,
       "ifgiveitem Invalid Object  in ghost.ifgiveitem(key,hero)"},
      {"ifgiveitem(key);rec(y);endif", Sidekick, Sidekick, Carried, nullptr, "y", Sidekick,
       "ifgiveitem Invalid number of command parameters  in ifgiveitem(key)"},
      // taking: from the player, from the chest, into a full inventory
      {"iftakeitem(key,player);rec(y);else;rec(n);endif", Sidekick, Hero, Carried, nullptr, "y", Sidekick, nullptr},
      {"iftakeitem(key,player);rec(y);else;rec(n);endif", Sidekick, Guard, Carried, nullptr, "n", Guard, nullptr},
      {"iftakeitem(key,chest);rec(y);else;rec(n);endif", Hero, Chest, Carried, nullptr, "y", Hero, nullptr},
      {"iftakeitem(key,player);rec(y);else;rec(n);endif", Sidekick, Hero, Worn, Sidekick, "n", Hero, nullptr},
      {"iftakeitem(key,nobody);rec(y);endif;rec(z)", Hero, Chest, Carried, nullptr, "z", Chest,
       "iftakeitem Invalid Object nobody in iftakeitem(key,nobody)"},
      {"iftakeitem(key,chest,x);rec(y);endif", Hero, Chest, Carried, nullptr, "y", Chest,
       "iftakeitem Invalid number of command parameters  in iftakeitem(key,chest,x)"},
  };
  // The objects are shared by all rows, so each pass first empties the places where an earlier row
  // may have left the key or the boulder, and then sets up its own position.
  for (const TCase& C : Cases) {
    for (TCharacter* Character : {Hero, Sidekick, Guard}) {
      Character->Inventory.Clear();
      // Clearing the inventory does not empty the equipment slot, and a key left there by a Worn
      // row would still be found by HasItem.
      Character->SetEquipment(slMisc1, nullptr);
    }
    Chest->Items.Clear();
    // Enabled is set to false before the run, so that a true value afterwards can only come from
    // the script. The check below takes it as the sign of a key dropped on the map.
    Key->Enabled = false;
    // The cast of a null KeyWith gives null, and null is not the chest either, so such a row
    // passes both branches and places no key.
    if (auto* Character = dynamic_cast<TCharacter*>(C.KeyWith)) {
      if (C.How == Worn) Character->SetEquipment(slMisc1, Key);
      else Character->Inventory.Add(Key);
    } else if (C.KeyWith == Chest) {
      Chest->Items.Add(Key);
    }
    if (auto* Character = dynamic_cast<TCharacter*>(C.Full)) Character->Inventory.Add(Boulder);
    else if (C.Full == Chest) Chest->Items.Add(Boulder);
    // The log keeps growing from row to row. Remembering its length lets the checks below look
    // only at what this row added, so a warning from an earlier row can neither satisfy nor break
    // them.
    const size_t LogBefore = Capture.Text().size();
    EXPECT_EQ(Blocks(C.Script, C.Sender), C.Trail) << C.Script;
    EXPECT_EQ(KeyHolder(), C.KeyAfter) << C.Script;
    EXPECT_FALSE(Key->Enabled) << C.Script << ": never dropped on the map";
    // Inside the loop this string hides the fixture's Logged function.
    const std::string Logged = Capture.Text().substr(LogBefore);
    // Separates two ways of not running a block: a refused or impossible transfer is an ordinary
    // false result and leaves the log quiet, while a wrong object or parameter count must name its
    // command and statement.
    if (C.Warning) EXPECT_NE(Logged.find(std::string(" ** WARNING ") + C.Warning), std::string::npos) << C.Script;
    else EXPECT_EQ(Logged.find("WARNING"), std::string::npos) << C.Script << ": a false test is no failure";
  }
}

TEST_F(TWorldTest, GameFlagCommands) {
  // Three ways to write the state: "false" is stored as 0, while "yes" and an empty value are both
  // stored as 1.
  Run("gameaddflag(met,false);gameaddflag(seen,yes);gameaddflag(odd,)");
  EXPECT_EQ(MasterControlObject->GameFlags.CommaText(), "met=0,seen=1,odd=1");
  EXPECT_EQ(Blocks("ifgameflagtrue(seen);rec(a);endif;ifgameflagfalse(met);rec(b);endif", nullptr), "a b");
  // Changing a state rewrites the entry in place: met stays first in the list and goes from 0 to
  // 1, while seen disappears altogether.
  Run("gamechangeflagstate(met,true);gameremoveflag(seen)");
  EXPECT_EQ(MasterControlObject->GameFlags.CommaText(), "met=1,odd=1");
  EXPECT_EQ(Blocks("ifgameflagexists(met);rec(a);endif;ifnotgameflagexists(seen);rec(b);endif", nullptr), "a b");
}

TEST_F(TWorldTest, CharacterFlagsAndTitles) {
  // The repeated flag must be stored once, so the count below is 1. The player prefix sends the
  // last flag to Hero although Guard is the sender.
  Run("addflag(scared);addflag(scared);player.addflag(x)", Guard);
  EXPECT_TRUE(Guard->HasFlag("scared"));
  EXPECT_EQ(Guard->Flags.Count(), 1);
  EXPECT_TRUE(Hero->HasFlag("x"));
  Run("removeflag(scared)", Guard);
  EXPECT_FALSE(Guard->HasFlag("scared"));
  Run("addflag(a);addflag(b);removeallflags", Sidekick);
  EXPECT_EQ(Sidekick->Flags.Count(), 0);
  Run("addtitle(hero of the docks)", Hero);
  EXPECT_TRUE(Hero->TitleExists("hero of the docks"));
  Run("removetitle(hero of the docks)", Hero);
  EXPECT_FALSE(Hero->TitleExists("hero of the docks"));
  // The crate exists but is no TCharacter, so the command itself refuses it. The ghost prefix
  // below names no object at all, and that gives a different warning, with a colon after WARNING
  // and the missing name in it.
  Run("addflag(x)", Crate);
  EXPECT_TRUE(Logged(" ** WARNING addflag Invalid Object  in addflag(x)"));
  Run("ghost.addflag(x)");
  EXPECT_TRUE(Logged(" ** WARNING: Invalid ObjectName = ghost in ghost.addflag(x)"));
}

TEST_F(TWorldTest, PropertyCommands) {
  // Supplies the value behind #npc.mood#. The key is written Mood here and mood in the scripts, so
  // the lookup has to ignore case.
  Folder.Write("maps/symbols.ini", "[npc]\r\nMood=Grumpy\r\n");
  // Gives x a value first, so that the empty result below shows that setproperty(x), with no "=",
  // cleared it.
  Crate->SetProperty("x", "1");
  // The results show the rules for the text after the name: it is stored in lower case, also when
  // it comes from a symbol (Bob becomes bob, Grumpy becomes grumpy), and a=b=c keeps only the part
  // up to the second "=", which is b.
  Run("setproperty(Nick=Bob);setprop(mood=#npc.mood#);setproperty(x);setproperty(a=b=c)", Crate);
  EXPECT_EQ(Crate->Property("nick"), "bob");
  EXPECT_EQ(Crate->Property("mood"), "grumpy");
  EXPECT_EQ(Crate->Property("x"), "");
  EXPECT_EQ(Crate->Property("a"), "b");
  Run("setproperty(=x)", Crate);
  EXPECT_TRUE(Logged(" ** WARNING setproperty Missing Required Parameters  in setproperty(=x)"));

  // Unlike setproperty, the group form keeps the case of the value: the same symbol gives Grumpy
  // here and grumpy above.
  Run("setgroupproperty(guards,alert=#npc.mood#)");
  EXPECT_EQ(Guard->Property("alert"), "Grumpy");
  EXPECT_EQ(Crate->Property("alert"), "Grumpy");
  Run("setgroupprop(nobody,alert=1)");
  EXPECT_TRUE(Logged(" ** WARNING setgroupprop Invalid Object nobody in setgroupprop(nobody,alert=1)"));

  Crate->SetProperty("hp", "10");
  // 10 - 2.5 gives "7.5", and adding 2.5 again gives "10" with no decimal part, so whole results
  // are written as whole numbers.
  Run("adjustpropvalue(hp,-2.5)", Crate);
  EXPECT_EQ(Crate->Property("hp"), "7.5");
  Run("adjustpropvalue(hp,2.5)", Crate);
  EXPECT_EQ(Crate->Property("hp"), "10");
  // Three different failures: an amount that is no number, an old value that is none (mood still
  // holds grumpy from above), and a missing amount.
  Run("adjustpropvalue(hp,lots);adjustpropvalue(mood,1);adjustpropvalue(hp)", Crate);
  EXPECT_TRUE(Logged("adjustpropvalue TScriptObject.AdjustPropValue new value not a number: lots"));
  EXPECT_TRUE(Logged("adjustpropvalue TScriptObject.AdjustPropValue old value was not a number: grumpy"));
  EXPECT_TRUE(Logged("adjustpropvalue Missing Required Parameters  in adjustpropvalue(hp)"));
}

TEST_F(TWorldTest, CauseEventRunsEachObjectsScriptWithItselfAsSender) {
  Crate->SetProperty("onopen", "rec(crate)");
  Guard->SetProperty("onopen", "rec(guard)");
  Recorded().clear();
  Run("causeevent(onopen)");
  // The objects are visited in the order they were registered, guard before crate. Hero and
  // Sidekick have no onopen property and add nothing.
  ASSERT_EQ(Trail(), "guard crate");
  EXPECT_EQ(Recorded()[0].Sender, Guard);
  EXPECT_EQ(Recorded()[1].Sender, Crate);

  Recorded().clear();
  // With an object prefix only that object gets the event. Guard has an onopen script too, and is
  // even the sender, but must stay silent.
  Run("crate.causeevent(onopen)", Guard);
  EXPECT_EQ(Trail(), "crate");
  Run("causeevent(onnothing)");
  EXPECT_TRUE(Logged(": causeevent Invalid Object or no object had matching Event for onnothing"));
}

// An event script that frees an object the walk has not reached yet: the walk skips it.
TEST_F(TWorldTest, CauseEventSkipsObjectsFreedOnTheWay) {
  // Guard was registered before the crate, so its script runs first and frees the crate while the
  // walk over the objects is still under way.
  Guard->SetProperty("onbell", "rec(guard);freecrate");
  Crate->SetProperty("onbell", "rec(crate)");
  // The command's lambda captures nothing, so it reaches the running test through this static
  // pointer, which has to be set before the script runs.
  static TWorldTest* Self;
  Self = this;
  ScriptObject->AddCommand({"freecrate", [](TScriptObject&, TRSVars&) { Self->FreeCrate(); }, AnyParamCount});
  Recorded().clear();
  Run("causeevent(onbell)");
  EXPECT_EQ(Trail(), "guard");
}

TEST_F(TWorldTest, ScriptsOfObjectsRunThroughTheInterpreter) {
  RunScript(Crate, "rec(from the crate)");
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].Sender, Crate);
  // With no object prefix the statement's target is the sender itself.
  EXPECT_EQ(Recorded()[0].Target, Crate);
}

TEST_F(TWorldTest, ClockScriptsRunOnThePlayer) {
  // The countdown has one second left, so a single tick ends it and runs its script.
  MasterControlObject->StartCountDown(0, 1, "rec(time)", 0);
  MasterControlObject->CountDownTick();
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].Sender, Hero);
}

// Control belongs to one character at a time: the first to join has it, later ones wait, and it
// moves on when the holder leaves. WaitingForCombatControl is true for a member whose turn has not
// come.
TEST_F(TWorldTest, CombatControlPassesDownTheList) {
  TGameControlObject& G = *MasterControlObject;
  G.JoinCombatControlList(Guard);
  EXPECT_TRUE(G.CombatControlActive);
  EXPECT_FALSE(Guard->WaitingForCombatControl);  // the first one gets control at once
  G.JoinCombatControlList(Sidekick);
  EXPECT_TRUE(Sidekick->WaitingForCombatControl);
  G.LeaveCombatControlList(Hero);  // not in the list: the waiting head still gets control
  // Guard still holds control at this point, so a call for someone outside the list must not
  // advance Sidekick.
  EXPECT_TRUE(Sidekick->WaitingForCombatControl);
  G.LeaveCombatControlList(Guard);
  EXPECT_FALSE(Sidekick->WaitingForCombatControl);
  // Hero never joined the list, so there is nothing to move and the call has to report an error.
  G.MoveToFrontOfList(Hero);
  EXPECT_TRUE(Logged("Error TGameControlObject.MoveToFrontOfList: "));
  // Sidekick was the last member. Once the list is empty, combat control as a whole ends.
  G.LeaveCombatControlList(Sidekick);
  EXPECT_FALSE(G.CombatControlActive);
}

// Events that cause events on every object multiply with each level: the statement budget of one
// outermost run ends them all.
TEST_F(TWorldTest, EventsCausingEventsEnd) {
  // The casts give the list one element type, as the two pointers have different ones. With the
  // event on two objects the runs double at each level, 2, 4, 8 and so on, so a limit on depth
  // alone would still let a huge number of statements through.
  for (TGameObject* Object : {static_cast<TGameObject*>(Guard), static_cast<TGameObject*>(Crate)})
    Object->SetProperty("onecho", "gameaddflag(echo,true);causeevent(onecho)");
  Run("causeevent(onecho);rec(after)");
  EXPECT_TRUE(Logged("Script statement limit exceeded, RunScript aborting in "));
  // The depth must return to zero even though the runs were aborted.
  EXPECT_EQ(ScriptDepth, 0);
  EXPECT_EQ(Blocks("rec(again)", nullptr), "again");  // the next run has its full budget
}
