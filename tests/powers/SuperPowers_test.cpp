// The power registry: its order and lookup, the requirements, the selection rules and the offer,
// the description texts, and the start-up and shut-down.
#include "powers/SuperPowers.h"

#include <set>

#include "platform/Classes.h"
#include "powers/ExternalText.h"
#include "powers/PowerClasses.h"
#include "tests/powers/PowersFixture.h"

namespace {

// Builds the registry with Init, which must come before a power pointer or SuperPowerList is used,
// and checks it as a whole and through its free functions. The list gives the order, the name and
// the object; prerequisites, exclusions and the Selectable flag then decide what CanSelectPower
// and BuildPowerList let through. Ownership belongs to the player, so the selection tests also
// call MakePlayer. The powers are shared globals, and ClearSupperPowers sets them back to null
// before a fresh start.
class RegistryTest : public PowersTest {};

// Collects the places of the powers that pass Test, counted from 1: list index 12 is reported as
// 13. The registry must exist already. Test is a plain function pointer, so a lambda passed here
// cannot capture anything.
std::set<int> Positions(bool (*Test)(TPowers*)) {
  std::set<int> Found;
  for (int I = 0; I < SuperPowerList->Count(); ++I)
    if (Test(static_cast<TPowers*>(SuperPowerList->Objects(I)))) Found.insert(I + 1);
  return Found;
}

TEST_F(RegistryTest, HoldsTheFiftySixPowersInTheirOrderUnderTheirScriptNames) {
  Init();
  // Fatal on purpose: the loop below indexes the list up to SuperPowerCount and would read past a
  // shorter one.
  ASSERT_EQ(SuperPowerList->Count(), SuperPowerCount);
  const std::vector<std::string> Order = {
      "superspeed",       "superesp",          "superstrength1",     "superstrength2",     "superxrayvision",
      "superteleport",    "superteleport2",    "supertelekinesis",   "superinvis",         "supersense",
      "superinfravision", "superearthquake",   "superfireball",      "superfreezeray",     "superforcehand",
      "superknockback",   "superimmobilize",   "superentanglement",  "superentanglement2", "superpsychichold",
      "superstasisfield", "supertimestop",     "supertimeslow",      "supericeslide",      "supermultiply",
      "supermultiply2",   "supermimic",        "superflamethrower",  "superfireshield",    "supericeshield",
      "superforcefield",  "superwindslide",    "superwhirlwind",     "superfrenzy",        "supercopypowers",
      "superelectricshock", "superwindblast",  "superknockoutgas",   "superpsychicblast",  "supersmokescreen",
      "superillusiondecoy", "superenergydrain", "superconfusion",    "supermindcontrol",   "supershockfield",
      "superbulletshield", "superdangersense", "superrepulse",       "supersonicstun",     "superelectricbolt",
      "superflamingbody", "superflamingbodywyld", "supersonicboom",  "supershapeshift1",   "supershapeshift2",
      "supershapeshift3"};
  for (int I = 0; I < SuperPowerCount; ++I) {
    auto* Power = static_cast<TPowers*>(SuperPowerList->Objects(I));
    // The list's string and the power's own name are held separately, and lookups by name rely on
    // the two agreeing.
    EXPECT_EQ((*SuperPowerList)[I], Order[size_t(I)]);
    EXPECT_EQ(Power->GetName(), Order[size_t(I)]);
    EXPECT_TRUE(Power->Enabled && Power->Selectable && !Power->Active) << Order[size_t(I)];
  }
  // Lookup ignores letter case, and an unknown name gives null rather than an error.
  EXPECT_EQ(FindSuperPower("SuperIceShield"), SuperIceShield);
  EXPECT_EQ(FindSuperPower("SUPERSPEED"), SuperSpeed);
  EXPECT_EQ(FindSuperPower("nosuchpower"), nullptr);
  EXPECT_EQ(FindSuperPower("supershapeshift3"), SuperShapeShift3);
  // The variants derive from their base powers and share their looks.
  EXPECT_NE(dynamic_cast<TSuperTeleport*>(SuperTeleport2), nullptr);
  EXPECT_NE(dynamic_cast<TSuperMultiply*>(SuperMultiply2), nullptr);
  EXPECT_EQ(SuperTeleport2->GetDisplayName(), "Teleport");
  EXPECT_EQ(SuperMultiply2->GetIconIndex(), SuperMultiply->GetIconIndex());
}

TEST_F(RegistryTest, TheTableGivesEachPowerItsGroupLevelIconAndMapChangeRule) {
  Init();
  // Whole sets are compared, so a power wrongly added to a group fails as surely as one missing
  // from it. Place 13 is superfireball, for example. Inserting a power in the middle of the
  // registry shifts every later number in these sets.
  EXPECT_EQ(Positions([](TPowers* P) { return P->IsSpell; }),
            (std::set<int>{13, 14, 15, 17, 18, 19, 20, 21, 25, 26, 27, 28, 33, 35, 36, 37, 38, 39, 42, 43, 44, 48, 49, 50}));
  EXPECT_EQ(Positions([](TPowers* P) { return !P->SaveActive; }),
            (std::set<int>{5, 9, 12, 22, 23, 25, 26, 27, 35, 40, 41, 42, 51, 53, 54, 55, 56}));
  // Tests for exactly 10, not for 10 or more.
  EXPECT_EQ(Positions([](TPowers* P) { return P->MinLevel == 10; }),
            (std::set<int>{6, 7, 19, 21, 26, 27, 32, 35, 43, 44, 50, 52, 55, 56}));
  struct Case {
    TPowers* Power;
    const char* Display;
    int32_t Icon;
    int32_t MinLevel;
  };
  const Case Cases[] = {
      {SuperSpeed, "Super Speed", 2, 1},         {SuperStrength2, "Super Strength II", 0, 3},
      {SuperPhychicHold, "Phychic Hold", 58, 2}, {SuperTimeStop, "Stop Time", 18, 5},
      {SuperCopyPower, "Copy Power", 86, 10},    {SuperImmobilize, "Immobilize", 94, 4},
      {SuperFlamingBodyWyld, "Flaming Body", 96, 10}, {SuperShapeShift3, "Shape Shift III", 44, 10},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Power->GetDisplayName(), C.Display);
    EXPECT_EQ(C.Power->GetIconIndex(), C.Icon) << C.Display;
    EXPECT_EQ(C.Power->MinLevel, C.MinLevel) << C.Display;
  }
}

TEST_F(RegistryTest, RequirementsAreSetOnceEveryPowerExists) {
  Init();
  struct Case {
    TPowers* Power;
    TPowers* Prerequisite;
  };
  const Case Cases[] = {
      {SuperStrength2, SuperStrength},     {SuperKnockBack, SuperStrength},    {SuperEarthQuake, SuperStrength2},
      {SuperForceHand, SuperTelekinesis},  {SuperPhychicHold, SuperTelekinesis}, {SuperRepulse, SuperTelekinesis},
      {SuperTimeStop, SuperTimeSlow},      {SuperDangerSense, SuperSense},
  };
  int WithPrerequisite = 0, WithExclusions = 0;
  for (TPowers* P : RegisteredPowers()) {
    // A comparison counts as 1 or 0 here, so the sums are the numbers of powers with a
    // prerequisite and with exclusions.
    WithPrerequisite += P->Prerequisite != nullptr;
    WithExclusions += P->Exclusions.Count() > 0;
  }
  for (const Case& C : Cases) EXPECT_EQ(C.Power->Prerequisite, C.Prerequisite) << C.Power->GetName();
  // Together with the eight pairs checked above, this total shows that no other power has a
  // prerequisite.
  EXPECT_EQ(WithPrerequisite, 8);
  ASSERT_EQ(SuperFlamingBody->Exclusions.Count(), 1);
  ASSERT_EQ(SuperShapeShift1->Exclusions.Count(), 1);
  // The exclusion is entered on both sides, so picking either power can block the other.
  EXPECT_EQ(SuperFlamingBody->Exclusions[0], SuperShapeShift1);
  EXPECT_EQ(SuperShapeShift1->Exclusions[0], SuperFlamingBody);
  EXPECT_EQ(WithExclusions, 2);
}

TEST_F(RegistryTest, SelectionFollowsOwnershipPrerequisitesAndExclusions) {
  Init();
  MakePlayer();
  EXPECT_FALSE(CanSelectPower(SuperStrength2));  // needs Super Strength
  Player->ActivePowers.Add("superstrength1");     // on is not owned
  EXPECT_FALSE(CanSelectPower(SuperStrength2));
  Own({"superstrength1"});
  EXPECT_TRUE(CanSelectPower(SuperStrength2));
  EXPECT_FALSE(CanSelectPower(SuperStrength)) << "owned already";

  EXPECT_TRUE(CanSelectPower(SuperShapeShift1));
  // Selecting a power clears Selectable on the powers it excludes, and UnSelectAPower below sets
  // it again. The change sits on the shared power objects, not on the player.
  SelectAPower(SuperFlamingBody);
  EXPECT_FALSE(CanSelectPower(SuperShapeShift1));
  EXPECT_TRUE(SuperFlamingBody->Selectable) << "the power itself is left alone";
  UnSelectAPower(SuperFlamingBody);
  EXPECT_TRUE(CanSelectPower(SuperShapeShift1));
  // A level no offer in these tests reaches: the level limit is applied by BuildPowerList, not by
  // CanSelectPower.
  SuperCopyPower->MinLevel = 99;
  EXPECT_TRUE(CanSelectPower(SuperCopyPower)) << "the level is not part of the test";
  EXPECT_FALSE(CanSelectPower(nullptr));
}

TEST_F(RegistryTest, TheOfferHoldsSelectablePowersOfTheLevelInRegistryOrder) {
  Init();
  MakePlayer();
  Own({"superspeed", "superflamingbody"});
  struct Case {
    int32_t Level;
    size_t Size;
  };
  // At level 10 the 56 powers lose the 2 owned, SuperShapeShift1 as excluded by SuperFlamingBody,
  // and the 8 whose prerequisites are not owned: 56 - 2 - 1 - 8 = 45. Lower levels also drop
  // powers with a higher MinLevel.
  for (const Case& C : {Case{1, 13}, Case{2, 21}, Case{10, 45}}) {
    const std::vector<TPowers*> Offer = BuildPowerList(C.Level);
    EXPECT_EQ(Offer.size(), C.Size) << "level " << C.Level;
    // Starts below the first index and is reset for each offer. Requiring a strict rise proves
    // both registry order and the absence of duplicates.
    int Last = -1;
    for (TPowers* P : Offer) {
      EXPECT_LE(P->MinLevel, C.Level) << P->GetName();
      EXPECT_TRUE(P != SuperSpeed && P != SuperFlamingBody) << "owned";
      EXPECT_TRUE(P != SuperShapeShift1) << "excluded by an owned power";
      // A prerequisite may appear in the offer only if it is owned, so one that is neither null
      // nor SuperSpeed is a failure here.
      EXPECT_FALSE(P->Prerequisite && P->Prerequisite != SuperSpeed) << P->GetName();
      const int At = SuperPowerList->IndexOfObject(P);
      EXPECT_GT(At, Last);
      Last = At;
    }
  }
  EXPECT_FALSE(SuperShapeShift1->Selectable) << "the offer never undoes its exclusions";
}

TEST_F(RegistryTest, DeActivateIfActiveTouchesOnlyPowersThatAreOn) {
  Init();
  TCharacter& Hero = MakePlayer();
  // The flag alone does not make a power count as on: the character's ActivePowers decides, and
  // this hero's list is still empty.
  SuperSpeed->Active = true;
  DeActivateIfActive(&Hero, SuperSpeed);
  EXPECT_TRUE(SuperSpeed->Active) << "not on for the character: nothing changes";
  SuperSpeed->Activate(&Hero, false);
  DeActivateIfActive(&Hero, SuperSpeed);
  EXPECT_FALSE(SuperSpeed->Active);
  EXPECT_EQ(Hero.ActivePowers.Count(), 0);
  // A null character or a null power is ignored; the test passes by getting through both calls.
  DeActivateIfActive(nullptr, SuperSpeed);
  DeActivateIfActive(&Hero, nullptr);
}

TEST_F(RegistryTest, DescriptionsComeFromThePowersFileAndAreEmptyWithoutIt) {
  // Covers a key with text and a key with an empty value; SuperFrenzy stands for a key that is
  // absent. The last two both read as an empty description.
  Init("[powers]\r\nsuperspeed=Runs faster than the eye can follow.\r\nsuperesp=\r\n");
  EXPECT_EQ(SuperSpeed->GetDescription(), "Runs faster than the eye can follow.");
  EXPECT_EQ(SuperESP->GetDescription(), "");
  EXPECT_EQ(SuperFrenzy->GetDescription(), "") << "a missing key";
  // The registry is made once, so it has to be cleared before a second Init can read the changed
  // file.
  ClearSupperPowers();
  EXPECT_EQ(ExternalText, nullptr);
  // An empty file is treated like a missing one: start-up goes on, descriptions are empty and a
  // warning is logged.
  Folder.Write("interface/powers.dat", "");
  Init();
  EXPECT_EQ(SuperSpeed->GetDescription(), "");
  EXPECT_NE(Logged().find("*** Warning File Not found or was empty: interface\\powers.dat"), std::string::npos);
}

TEST_F(RegistryTest, ShutDownFreesEverythingAndCanRunTwice) {
  Init();
  EXPECT_EQ(GenericActivate, nullptr) << "no effect art in this folder";
  ClearSupperPowers();
  EXPECT_EQ(SuperPowerList, nullptr);
  EXPECT_EQ(SuperSpeed, nullptr);
  EXPECT_EQ(SuperShapeShift3, nullptr);
  EXPECT_TRUE(RegisteredPowers().empty());
  // Everything is already null at this point, so the second call must cope with an absent registry
  // and still leave Init able to rebuild it.
  ClearSupperPowers();
  Init();
  EXPECT_EQ(SuperPowerList->Count(), SuperPowerCount);
  // A further call on a live registry must not add the powers again, which would double the count.
  InitSuperPowers();  // made once
  EXPECT_EQ(SuperPowerList->Count(), SuperPowerCount);
}

}  // namespace
