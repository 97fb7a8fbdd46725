// Characters: every property key read and set, the guarded conversions, and the save form.
#include <gtest/gtest.h>

#include "objects/Character.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

// Drives one character through its text keys: SetProperty turns a key and a string into state,
// Property turns state back into text, and saving writes that state as key=value lines that
// loading feeds back in. Where reading gives less or something else than was set, the tests look
// at the fields directly. Each test gets a freshly built C, so untouched values are the creation
// defaults and nothing carries over from one test to the next.
class CharacterPropertyTest : public ObjectTest {
 protected:
  TCharacter C{10, 20, 0, 1, true};
};

TEST_F(CharacterPropertyTest, KeysReadBackWhatTheySet) {
  // Get is kept apart from Set because a value can change on its way in: recovery 900 is held to
  // 500, attack speed 80 to 63, the hexadecimal $10 reads back as 16, and detection drops the
  // trailing x of 450x.
  struct {
    const char* Key;
    const char* Set;
    const char* Get;
  } Cases[] = {
      {"idlescript", "wander", "wander"},     {"combatscript", "fight", "fight"},
      {"hitpoints", "150", "150"},            {"hitpointrecovery", "900", "500"},
      {"hitdrain", "7", "7"},                 {"powerdrain", "30", "30"},
      {"powerpointrecovery", "60", "60"},     {"hit", "70", "70"},
      {"dodge", "$10", "16"},                 {"mindamage", "3", "3"},
      {"maxdamage", "9", "9"},                {"attackspeed", "80", "63"},
      {"hitrecovery", "4", "4"},              {"detection", "450x", "450"},
      {"difficultylvl", "2", "2"},            {"gender", "female", "female"},
      {"ondie", "say bye", "say bye"},        {"idleai", "scriptai", "scriptai"},
      {"combatai", "basicfight", "basicfight"}, {"partyai", "companion", "companion"},
      {"dead", "true", "True"},               {"deathsounds", "none", "none"},
      {"painsounds", "ow,ouch", "ow,ouch"},   {"prevaimode", "partyai", "Party"},
      {"lockedequipment", "chest1,misc2", "chest1,misc2"},
      {"localc_x", "5", "5"},                 {"name", "crate", ""},
  };
  // The rows share one character and are read straight after being set, so a row sees what earlier
  // rows left behind. Hit points are read before the drain of 7 is applied.
  for (const auto& Case : Cases) {
    C.SetProperty(Case.Key, Case.Set);
    EXPECT_EQ(C.Property(Case.Key), Case.Get) << Case.Key;
  }
  // The name can be set but its key reads as empty, so only the field shows that the value
  // arrived.
  EXPECT_EQ(C.Name, "crate");
  EXPECT_EQ(C.Property("LocalC_X"), "5") << "reading ignores case";
}

TEST_F(CharacterPropertyTest, SomeKeysCannotBeReadBack) {
  const char* const SetOnly[] = {"onattacked", "onfirstattack", "frozen",        "flags",
                                 "titles",     "alliance",      "prevalliance",  "myfriends",
                                 "myenemies",  "ignorestop",    "partymember",   "willbedisabled",
                                 "autotransparent", "charactername"};
  // The one value "true" suits switches and texts alike, so a single loop covers both; the fields
  // checked afterwards prove that the empty readings do not mean the settings were ignored.
  for (const char* Key : SetOnly) {
    C.SetProperty(Key, "true");
    EXPECT_EQ(C.Property(Key), "") << Key;
  }
  EXPECT_EQ(C.OnAttacked, "true");
  EXPECT_TRUE(C.Frozen);
  EXPECT_EQ(C.Alliance, "true");
  EXPECT_TRUE(C.PartyMember);
  EXPECT_TRUE(C.AutoTransparent);
  EXPECT_EQ(C.CharacterName, "true");
  EXPECT_EQ(C.GetName(), "true");
}

TEST_F(CharacterPropertyTest, ReadingsThatDifferFromTheSetting) {
  // Power points read as what is left, 150 - 40 = 110, while hit points below still read 90 with a
  // drain of 30.
  C.SetProperty("powerpoints", "150");
  C.SetProperty("powerdrain", "40");
  EXPECT_EQ(C.Property("powerpoints"), "110") << "the points left";
  C.SetProperty("hitpoints", "90");
  C.SetProperty("hitdrain", "30");
  EXPECT_EQ(C.Property("hitpoints"), "90") << "the effective maximum";
  C.SetProperty("aimode", "combat");
  EXPECT_EQ(C.Property("aimode"), "") << "the switch happens in the next frame step";
  EXPECT_EQ(C.RequestedAIMode, TAIMode::Combat);
  EXPECT_EQ(C.Property("partycount"), "-1");
  // Adding the same member twice counts once; before anyone is added, the count reads -1 rather
  // than 0.
  Party.Add(&C);
  Party.Add(&C);
  EXPECT_EQ(C.Property("partycount"), "1");
  EXPECT_EQ(C.Property("equipment.weapon"), "");
  EXPECT_EQ(C.Property("currentspell"), "");
  C.SetProperty("lockedequipment", "");
  EXPECT_EQ(C.Property("lockedequipment"), "");
}

TEST_F(CharacterPropertyTest, EquipmentAndInventoryNamesWaitForTheItems) {
  // Setting these keys only stores names. Reading goes by the items actually held, so the key
  // named here never shows up, and the inventory reads in the order the items were added.
  C.SetProperty("equipment.helmet", "cap");
  C.SetProperty("inventory.listofitems", "key,coin");
  EXPECT_EQ(C.EquipmentNames[slHelmet], "cap");
  EXPECT_EQ(C.InventoryList, "key,coin");
  TItem Cap(0, 0, 0, 1, false), Coin(0, 0, 0, 1, false);
  Cap.ItemName = "cap";
  Coin.ItemName = "coin";
  C.Equipment[slHelmet] = &Cap;
  C.Inventory.Add(&Coin);
  C.Inventory.Add(&Cap);
  EXPECT_EQ(C.Property("equipment.helmet"), "cap");
  EXPECT_EQ(C.Property("inventory.listofitems"), "coin,cap");
}

TEST_F(CharacterPropertyTest, ABadNumberIsLoggedAndLoadingGoesOn) {
  // Here 450x is refused, unlike for detection, and hit keeps its default of 80. The good lines
  // after each bad one must still take effect.
  Load(C, {"hit=450x", "dodge=40", "frame=abc", "detection=12"});
  EXPECT_EQ(C.BaseHit, 80);
  EXPECT_EQ(C.BaseDodge, 40) << "effective values wait for the next recalculation";
  EXPECT_EQ(C.Detection, 12);
  const std::string Text = Logged();
  EXPECT_NE(Text.find("*** ERROR: TCharacter.SetProperty '450x' is not a valid integer value Name:Value = hit 450x"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("Name:Value = frame abc"), std::string::npos) << Text;
}

TEST_F(CharacterPropertyTest, ANameThatStillNamesASymbolIsRepaired) {
  // The symbols have to be in place before the name is set, since the lookup happens during
  // SetProperty. A name without a symbol is kept with a # in front.
  WriteSymbols("[CharacterName]\nbob=Bob the Builder\n");
  C.SetProperty("charactername", "charactername.bob");
  EXPECT_EQ(C.CharacterName, "Bob the Builder");
  C.SetProperty("charactername", "charactername.ann");
  EXPECT_EQ(C.CharacterName, "#charactername.ann");
  const std::string Text = Logged();
  EXPECT_NE(Text.find("Attempting to fix bad name: charactername.bob"), std::string::npos);
  EXPECT_NE(Text.find("Result: Bob the Builder"), std::string::npos);
  EXPECT_NE(Text.find("StillBadName: charactername.ann"), std::string::npos);
}

TEST_F(CharacterPropertyTest, ADeadCharacterSavesItsStateOnly) {
  C.SetProperty("flags", "preventdeath,met");
  C.SetDead(true);
  C.DeadCount = 12;
  C.Frame = 7;
  C.Facing = TFacing::WW;
  // No drains, titles, AI modes or equipment are written for the dead, but the frame is, which the
  // living forms below leave out.
  EXPECT_EQ(Saved(C), "dead=True|deadcount=12|flags=preventdeath,met|frame=7|enabled=True|facing=WW|position=10,20,0");
  // Loaded from those lines (names and values arrive lower-cased), it saves the same lines again.
  TCharacter Loaded{10, 20, 0, 1, true};
  for (const std::string Line : {"dead=true", "deadcount=12", "flags=preventdeath,met", "frame=7"}) {
    const size_t Eq = Line.find('=');
    Loaded.SetProperty(Line.substr(0, Eq), Line.substr(Eq + 1));
  }
  // Facing is not among the lines fed in above, so it is set by hand; position and enabled already
  // match from construction.
  Loaded.Facing = TFacing::WW;
  EXPECT_EQ(Saved(Loaded), Saved(C));
}

TEST_F(CharacterPropertyTest, ALivingCharacterSavesStateNotStats) {
  C.SetProperty("titles", "hero,brave");
  C.SetProperty("aimode", "idle");
  C.SetProperty("hitdrain", "5");
  C.SetProperty("localv_met", "1");
  // Given in reverse on purpose: the saved line lists chest1 before misc2 whatever the order of
  // setting.
  C.SetProperty("lockedequipment", "misc2,chest1");
  TItem Cap(0, 0, 0, 1, false);
  Cap.ItemName = "cap";
  C.Equipment[slHelmet] = &Cap;
  C.Inventory.Add(&Cap);
  // The mode is saved as Idle although no frame step has run, so a pending request is not lost.
  // Hit points, hit and the like are absent, and the script variable comes last.
  EXPECT_EQ(Saved(C),
            "dead=False|deadcount=0|flags=|powerdrain=0|hitdrain=5|titles=hero,brave|AIMode=Idle|PrevAIMode=None|"
            "equipment.helmet=cap|lockedequipment=chest1,misc2|inventory.listofitems=cap|"
            "enabled=True|facing=SS|position=10,20,0|localv_met=1");
}

TEST_F(CharacterPropertyTest, ThePlayerSavesItsBaseStatsAndEveryLine) {
  // Being the player is what brings the base statistics into the saved form.
  Player = &C;
  C.SetProperty("alliance", "heroes");
  C.SetProperty("myenemies", "gang,thugs");
  C.SetProperty("charactername", "zed");
  // A key the character does not know is kept as it stands and written back at the end.
  C.SetProperty("other", "kept");
  C.AddEffect(new TEffect);
  // The effect makes willbedisabled save as True while enabled stays True.
  C.Effects[0]->DisableOwner = true;
  EXPECT_EQ(Saved(C),
            "dead=False|deadcount=0|flags=|powerdrain=0|hitdrain=0|titles=|AIMode=None|PrevAIMode=None|"
            "hitpoints=100|hitpointrecovery=120|powerpoints=100|PowerPointRecovery=240|hit=80|dodge=25|"
            "mindamage=1|maxdamage=5|attackspeed=0|hitrecovery=0|difficultylvl=1|autotransparent=false|"
            "gender=male|idleai=|combatai=|partyai=|detection=300|charactername=zed|alliance=heroes|"
            "prevalliance=|myfriends=|myenemies=gang,thugs|partymember=False|willbedisabled=True|"
            "enabled=True|facing=SS|position=10,20,0|other=kept");
}

TEST_F(CharacterPropertyTest, SavedLinesLoadBack) {
  C.SetProperty("titles", "hero");
  C.SetProperty("hitdrain", "5");
  C.SetProperty("aimode", "party");
  C.Facing = TFacing::NE;
  TStringList Lines;
  C.SaveProperties(Lines);
  // Built at 0,0 so that the position 10,20 can only have come from the saved lines. The AI mode
  // comes back as a request again, not as a mode already entered.
  TCharacter Copy(0, 0, 0, 1, true);
  Copy.LoadProperties(Lines);
  EXPECT_EQ(Copy.GetTitleList(), "hero");
  EXPECT_EQ(Copy.HitDrain, 5);
  EXPECT_EQ(Copy.RequestedAIMode, TAIMode::Party);
  EXPECT_EQ(Copy.Facing, TFacing::NE);
  EXPECT_EQ(Copy.X, 10);
  EXPECT_EQ(Copy.Y, 20);
}

}  // namespace
