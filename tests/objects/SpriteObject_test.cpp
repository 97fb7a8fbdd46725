// Sprite objects: the resource's values, actions, properties, the save form, balloons and the
// reactions of a thrown object.
#include "objects/character/SpriteObject.h"

#include <gtest/gtest.h>

#include "objects/Character.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

// Exercises one sprite object, placed at 100,200, by calling its methods and collision handlers
// directly, without a map view. Looks built in memory are attached through SetResource, while the
// recording seams show which scripts ran and which balloons were made or drawn. One derived
// fixture installs a balloon maker, and another throws the object before the test body starts. The
// object is new for each test, but the steps inside a test build on the state left by earlier
// ones.
class SpriteObjectTest : public ObjectTest {
 protected:
  TSpriteObject S{100, 200, 0, 1, true};
};

TEST_F(SpriteObjectTest, TallFiguresCollideWithTheirMiddleOnly) {
  // The sides are CollisionOffset minus and plus CollisionRadius: 40 - 16 = 24 and 40 + 16 = 56.
  // Heights 120 and 100 lose 20 at the top and at the bottom, giving 20 to 100 and 20 to 80, while
  // 86 keeps its full height.
  struct {
    int32_t Height;
    TRect Expected;
  } Cases[] = {{120, Rect(24, 20, 56, 100)}, {100, Rect(24, 20, 56, 80)}, {86, Rect(24, 0, 56, 86)}};
  for (const auto& C : Cases) {
    auto R = MakeResource({});
    R->ImageHeight = C.Height;
    R->CollisionOffset = 40;
    R->CollisionRadius = 16;
    S.SetResource(R.get());
    EXPECT_EQ(S.CollisionRect.Left, C.Expected.Left) << C.Height;
    EXPECT_EQ(S.CollisionRect.Top, C.Expected.Top) << C.Height;
    EXPECT_EQ(S.CollisionRect.Right, C.Expected.Right) << C.Height;
    EXPECT_EQ(S.CollisionRect.Bottom, C.Expected.Bottom) << C.Height;
    // R is destroyed at the end of this pass while S lives on into the next, so S must let go of
    // it first.
    S.SetResource(nullptr);
  }
}

TEST_F(SpriteObjectTest, ActionsPreferTheFacingScript) {
  auto R = MakeResource({{"OpenNE", {3, 4}}, {"Open", {1, 2}}, {"Close", {5}}});
  S.SetResource(R.get());
  S.Facing = TFacing::NE;
  EXPECT_TRUE(S.DoAction("Open"));
  EXPECT_EQ(R->ScriptAt(S.ScriptIndex), R->GetScript("OpenNE"));
  S.Facing = TFacing::SS;
  // There is no "OpenSS", so the plain script is the fallback; the lower-case name shows that case
  // is ignored.
  EXPECT_TRUE(S.DoAction("open"));
  EXPECT_EQ(R->ScriptAt(S.ScriptIndex), R->GetScript("Open"));
  S.Countdown = 5;
  const int32_t Playing = S.ScriptIndex;
  // A failed action keeps the current script but still resets Countdown, here from 5 to -1.
  EXPECT_FALSE(S.DoAction("Jump"));
  EXPECT_EQ(S.ScriptIndex, Playing) << "the animation goes on";
  EXPECT_EQ(S.Countdown, -1);
  EXPECT_TRUE(S.HasAction("Close"));
  EXPECT_FALSE(S.HasAction("Jump"));
}

// An action plays the first script of its name, as playing it by name does; a look whose list
// holds an empty name plays nothing for an empty action past the named facings.
TEST_F(SpriteObjectTest, ActionsPlayTheFirstScriptOfTheirNameAndAnEmptyNameNone) {
  // Script indexes follow this order: 0 is the empty name, 1 "Walk", 2 "WALKSE" and 3 "WalkSE".
  // With case ignored, "walk" facing SE matches both 2 and 3, and the lower index wins over the
  // exact spelling.
  auto R = MakeResource({{"", {9}}, {"Walk", {1}}, {"WALKSE", {2}}, {"WalkSE", {3}}});
  S.SetResource(R.get());
  S.Facing = TFacing::SE;
  EXPECT_TRUE(S.DoAction("walk"));
  EXPECT_EQ(S.ScriptIndex, 2);
  S.Facing = TFacing(12);  // no facing text
  EXPECT_TRUE(S.DoAction("Walk"));
  EXPECT_EQ(S.ScriptIndex, 1);
  // The look does have a script with an empty name at index 0, yet the result is -1 and not 0, and
  // the call still reports success.
  EXPECT_TRUE(S.DoAction(""));
  EXPECT_EQ(S.ScriptIndex, -1) << "the frame is held";
  EXPECT_EQ(S.WithFacing("Walk"), "Walk");
  S.Facing = TFacing(9);
  EXPECT_EQ(S.WithFacing("Walk"), "WalkNNE");
}

TEST_F(SpriteObjectTest, ActivateRunsTheScriptOnlyWithAResource) {
  S.SetProperty("onactivate", "opendoor");
  EXPECT_FALSE(S.DoAction("Activate"));
  EXPECT_TRUE(Scripts.Runs.empty());
  // The look has no scripts at all, so activating depends on having a resource, not on an
  // "Activate" animation.
  auto R = MakeResource({});
  S.SetResource(R.get());
  EXPECT_TRUE(S.DoAction("AcTiVaTe"));
  ASSERT_EQ(Scripts.Runs.size(), 1u);
  EXPECT_EQ(Scripts.Runs[0].first, &S);
  EXPECT_EQ(Scripts.Runs[0].second, "opendoor");
}

TEST_F(SpriteObjectTest, PropertiesReadAndSet) {
  // The rows run in order on the same object, so each starts from the value the previous one left.
  // After "ww", the unknown "nnw" gives SS, so bad text resets the facing instead of keeping it.
  // After "true", "TRUE" gives False: the value is case-sensitive, although facings are not.
  struct {
    const char* Key;
    const char* Set;
    const char* Get;
  } Cases[] = {
      {"facing", "ww", "WW"},   {"facing", "nnw", "SS"},        {"facing", "xx", "SS"},
      {"facing", "ne", "NE"},   {"enabled", "false", "False"},  {"enabled", "true", "True"},
      {"enabled", "TRUE", "False"},                              {"unmoveable", "true", "True"},
      {"oncollide", "ouch", "ouch"}, {"onactivate", "hi", "hi"}, {"localv", "1", "1"},
      {"resource", "x.pox", ""},
  };
  for (const auto& C : Cases) {
    S.SetProperty(C.Key, C.Set);
    EXPECT_EQ(S.Property(C.Key), C.Get) << C.Key << "=" << C.Set;
  }
  S.SetProperty("position", "7,8,9");
  EXPECT_EQ(S.X, 7);
  EXPECT_EQ(S.ExactX, 7) << "a sprite object teleports";
  S.SetProperty("visible", "false");
  EXPECT_FALSE(S.Visible);
  S.SetProperty("frame", "3");
  EXPECT_EQ(S.Frame, 3);
}

TEST_F(SpriteObjectTest, ABadFrameStopsLoadingAtThatLine) {
  // Lines are applied in order: the name before the bad number sticks, the local after it is never
  // set. The error ends up in the log instead of reaching the caller, and Loading is cleared all
  // the same.
  Load(S, {"name=crate", "frame=abc", "localafter=1"});
  EXPECT_EQ(S.Name, "crate");
  EXPECT_FALSE(S.PropertyExists("localafter"));
  EXPECT_FALSE(S.Loading);
  EXPECT_NE(Logged().find("TGameObject.LoadProperties '"), std::string::npos);
}

TEST_F(SpriteObjectTest, SaveLines) {
  S.SetEnabled(false);
  S.Facing = TFacing::WW;
  // The whole text is compared, so an additional, missing or reordered line fails the test.
  EXPECT_EQ(Saved(S), "enabled=False|facing=WW|position=100,200,0");
}

class BalloonTest : public SpriteObjectTest {
 protected:
  // ObjectTest leaves BalloonMaker unset, so it is installed here; the inherited TearDown clears
  // the pointer before Balloons is destroyed.
  void SetUp() override {
    SpriteObjectTest::SetUp();
    BalloonMaker = &Balloons;
  }
  TRecordingBalloons Balloons;
};

TEST_F(BalloonTest, ANewBalloonReplacesTheOldAndAnEmptyTextRemovesIt) {
  S.Say("hello there", 0);
  S.Think("hmm", 0);
  // Two balloons were made, but the speaker is listed only once.
  EXPECT_EQ(Speech.Count(), 1);
  EXPECT_EQ(Balloons.Made, (std::vector<std::string>{"word:hello there", "thought:hmm"}));
  EXPECT_GT(S.BalloonTime, 0);
  S.Say("", 0);
  EXPECT_EQ(Speech.Count(), 0);
  EXPECT_FALSE(S.Balloon);
  EXPECT_EQ(S.BalloonTime, 0);
}

TEST_F(BalloonTest, ABalloonIsDrawnAboveItsFigureAndEndsOffScreen) {
  S.OffsetX = 20;
  S.ScreenX = 300;
  S.ScreenY = 200;
  S.Say("hi", 0);
  const int32_t Time = S.BalloonTime;
  S.Drawn = true;
  S.UpdateBalloon();
  ASSERT_EQ(Balloons.Draws.size(), 1u);
  EXPECT_EQ(Balloons.Draws[0].X, 305);
  EXPECT_EQ(Balloons.Draws[0].Y, 190);
  EXPECT_EQ(S.BalloonTime, Time - 1);
  // An update while the figure is not drawn drops the balloon and takes its owner off the speech
  // list, without a further draw.
  S.Drawn = false;
  S.UpdateBalloon();
  EXPECT_EQ(Speech.Count(), 0);
  EXPECT_FALSE(S.Balloon);
  EXPECT_EQ(Balloons.Draws.size(), 1u);
}

TEST_F(BalloonTest, AFreedObjectLeavesTheSpeechList) {
  // Held by pointer so that it can be freed in the middle of the test. Speech stores plain object
  // pointers, so an entry left behind would dangle.
  auto T = std::make_unique<TSpriteObject>(0, 0, 0, 1, true);
  T->Say("bye", 0);
  S.Say("stay", 0);
  EXPECT_EQ(Speech.Count(), 2);
  T.reset();
  ASSERT_EQ(Speech.Count(), 1);
  EXPECT_EQ(Speech[0], &S);
}

TEST_F(BalloonTest, WithoutTheScreensNothingIsShown) {
  BalloonMaker = nullptr;
  S.Say("hello", 0);
  EXPECT_EQ(Speech.Count(), 0);
  EXPECT_EQ(S.BalloonTime, 0);
}

class ThrownTest : public SpriteObjectTest {
 protected:
  // The alliances make Enemy a target of Thrower. The look is attached before Throw because
  // throwing starts its "Travel" script, and "Explode" is there for the impact.
  void SetUp() override {
    SpriteObjectTest::SetUp();
    Thrower.Alliance = "cops";
    Thrower.SetEnemies("gang");
    Enemy.Alliance = "gang";
    Rock = MakeResource({{"Explode", {1, 2}}, {"Travel", {3}}});
    S.SetResource(Rock.get());
    S.Thrower = &Thrower;
    S.Throw(500, 200, 12);
  }
  std::unique_ptr<TResource> Rock;
  TCharacter Thrower{0, 0, 0, 1, true};
  TCharacter Enemy{0, 0, 0, 1, true};
};

TEST_F(ThrownTest, TheThrowFliesTowardsThePoint) {
  EXPECT_TRUE(S.Thrown);
  // The flight goes from 100,200 to 500,200, straight along the x axis, hence EE.
  EXPECT_EQ(S.Facing, TFacing::EE);
  EXPECT_FLOAT_EQ(S.Speed, 12);
  EXPECT_TRUE(S.Moving);
  EXPECT_EQ(Rock->ScriptAt(S.ScriptIndex), Rock->GetScript("Travel"));
}

TEST_F(ThrownTest, TheThrowerItselfAndFriendsAreFlownThrough) {
  bool Stop = false;
  S.OnCollideFigure(&S, &Thrower, Stop);
  EXPECT_FALSE(Stop);
  // Bystander is given no alliance, so it is not among Thrower's enemies; Thrower stays set
  // because the flight goes on.
  TCharacter Bystander(0, 0, 0, 1, true);
  S.OnCollideFigure(&S, &Bystander, Stop);
  EXPECT_FALSE(Stop);
  EXPECT_EQ(S.Thrower, &Thrower);
}

TEST_F(ThrownTest, AnEnemyStopsTheObjectAndTheThrowerIsForgotten) {
  bool Stop = false;
  S.OnCollideFigure(&S, &Enemy, Stop);
  EXPECT_TRUE(Stop);
  EXPECT_EQ(S.Thrower, nullptr);
  EXPECT_EQ(Rock->ScriptAt(S.ScriptIndex), Rock->GetScript("Explode"));
  // From now on characters are passed through.
  TCharacter Other(0, 0, 0, 1, true);
  Other.Alliance = "gang";
  // Cleared by hand, so a true value afterwards could only come from the second collision. Other
  // is in the same gang as Enemy, but with Thrower gone it no longer counts as a target.
  Stop = false;
  S.OnCollideFigure(&S, &Other, Stop);
  EXPECT_FALSE(Stop);
}

TEST_F(ThrownTest, ObstaclesStopItThrowablesDoNot) {
  TSpriteObject Crate(0, 0, 0, 1, true), Barrel(0, 0, 0, 1, true);
  Barrel.Throwable = true;
  bool Stop = false;
  S.OnCollideFigure(&S, &Barrel, Stop);
  EXPECT_FALSE(Stop);
  S.OnCollideFigure(&S, &Crate, Stop);
  EXPECT_TRUE(Stop);
  EXPECT_EQ(S.Thrower, nullptr);
  Stop = false;
  // Thrower is already null after the crate, yet map items still stop the object, unlike
  // characters. The boundary goes further and disables it.
  S.OnCollideItem(&S, Stop);
  EXPECT_TRUE(Stop);
  S.OnCollideBoundary(&S);
  EXPECT_FALSE(S.Enabled);
}

TEST_F(ThrownTest, AnObjectNotThrownIgnoresCollisions) {
  // Throw is never called on this one, so both handlers must leave it and Stop untouched.
  TSpriteObject Still(0, 0, 0, 1, true);
  bool Stop = false;
  Still.OnCollideItem(&Still, Stop);
  Still.OnCollideBoundary(&Still);
  EXPECT_FALSE(Stop);
  EXPECT_TRUE(Still.Enabled);
}

TEST_F(SpriteObjectTest, ThrowablesAreApproachedAtTheirThrowPoint) {
  auto R = MakeResource({});
  R->ThrowPoints[uint8_t(TFacing::WW)] = TPoint{-30, 4};
  S.SetResource(R.get());
  // Walker stands west of S at the same height, so the WW throw point applies: 100 - 30 = 70 and
  // 200 + 4 = 204.
  TSpriteObject Walker(20, 200, 0, 1, true);
  TPoint P;
  S.GetApproachPoint(&Walker, P);
  EXPECT_EQ(P.X, 100) << "not throwable: its own position";
  R->Throwable = true;
  // Sprite objects carry a Throwable flag of their own, so the look is attached again after its
  // flag changes.
  S.SetResource(R.get());
  S.GetApproachPoint(&Walker, P);
  EXPECT_EQ(P.X, 70);
  EXPECT_EQ(P.Y, 204);
}

}  // namespace
