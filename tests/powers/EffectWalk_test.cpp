// The character's effect list while it is walked: effects that end, replace themselves, remove
// others, add effects or disable their owner during the pass run exactly once or not at all and
// never on freed memory (run under AddressSanitizer by scripts/sanitize.sh EffectWalk).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/powers/EffectFixtures.h"

namespace {

using effectfixtures::EffectTest;

// Logs its name at every step and runs an action once, at its first step.
class TScriptedEffect : public TEffect {
 public:
  TScriptedEffect(std::string AName, std::vector<std::string>* ALog, std::function<bool(TScriptedEffect&)> AFirst = {})
      : Name(std::move(AName)), Log(ALog), First(std::move(AFirst)) {}
  ~TScriptedEffect() override { Log->push_back("~" + Name); }
  bool DoFrame() override {
    Log->push_back(Name);
    bool Done = false;
    if (First) {
      auto Once = std::move(First);
      First = nullptr;
      Done = Once(*this);
    }
    ++Runs;  // the effect is still used after whatever its action did
    return Done;
  }
  int32_t Hit(TCharacter*, int32_t Damage) override {
    Log->push_back("hit " + Name);
    return OnHit ? OnHit(Damage) : Damage;
  }
  std::string Name;
  std::vector<std::string>* Log;
  std::function<bool(TScriptedEffect&)> First;
  std::function<int32_t(int32_t)> OnHit;
  int Runs = 0;
};

class EffectWalkTest : public EffectTest {
 protected:
  TScriptedEffect* Give(TCharacter& C, const std::string& Name, std::function<bool(TScriptedEffect&)> First = {},
                        int32_t Kind = 0) {
    auto* E = new TScriptedEffect(Name, &Steps, std::move(First));
    E->Kind = Kind;
    C.AddEffect(E);
    return E;
  }
  std::vector<std::string> Steps;
};

TEST_F(EffectWalkTest, AnEffectThatReplacesItselfFinishesItsStepAndIsFreedAfterThePass) {
  TCharacter& C = Add();
  Give(C, "a");
  Give(C, "held", [&](TScriptedEffect&) {
    Give(C, "new", {}, 660);  // the same kind: it takes the running effect's place
    return false;
  }, 660);
  Give(C, "c");
  C.DoFrame();
  EXPECT_EQ(Steps, (std::vector<std::string>{"c", "held", "a", "~held"})) << "the newcomer waits for the next frame";
  Steps.clear();
  C.DoFrame();
  EXPECT_EQ(Steps, (std::vector<std::string>{"c", "new", "a"}));
}

TEST_F(EffectWalkTest, EffectsRemovedDuringThePassAreNotRunAndNoneIsSkippedOrRepeated) {
  TCharacter& C = Add();
  TScriptedEffect* A = Give(C, "a");
  TScriptedEffect* B = Give(C, "b");
  Give(C, "c");
  Give(C, "remover", [&](TScriptedEffect&) {
    C.RemoveEffect(B);  // before the walk reaches it
    return false;
  });
  Give(C, "e");
  C.DoFrame();
  EXPECT_EQ(Steps, (std::vector<std::string>{"e", "remover", "c", "a", "~b"}));
  EXPECT_TRUE(C.HoldsEffect(A));
  EXPECT_FALSE(C.HoldsEffect(B));
  EXPECT_EQ(C.Effects.size(), 4u);
}

TEST_F(EffectWalkTest, AnEffectThatRemovesItselfAndReportsDoneIsFreedOnce) {
  TCharacter& C = Add();
  Give(C, "a");
  Give(C, "quitter", [&](TScriptedEffect& Self) {
    C.RemoveEffect(&Self);
    return true;
  });
  C.DoFrame();
  EXPECT_EQ(Steps, (std::vector<std::string>{"quitter", "a", "~quitter"}));
  EXPECT_EQ(C.Effects.size(), 1u);
}

TEST_F(EffectWalkTest, AnEffectThatDisablesItsOwnerEndsThePassAndStaysHeldNoLonger) {
  TCharacter& C = Add();
  Give(C, "a");
  Give(C, "last", [&](TScriptedEffect& Self) {
    Self.DisableOwner = true;
    return true;
  });
  C.DoFrame();
  EXPECT_EQ(Steps, (std::vector<std::string>{"last", "~last"})) << "no further effect runs that frame";
  EXPECT_FALSE(C.Enabled);
}

TEST_F(EffectWalkTest, AnEffectAddedWhileDamageIsFilteredIsNotAskedAndNothingDangles) {
  TCharacter& C = Add();
  TScriptedEffect* Shield = Give(C, "shield");
  Shield->OnHit = [&](int32_t) {
    for (int I = 0; I < 40; ++I) Give(C, "flash" + std::to_string(I));  // moves the list's storage
    return 0;
  };
  Give(C, "plain");
  EXPECT_EQ(C.AffectDamage(nullptr, 30), 0);
  EXPECT_EQ(Steps, (std::vector<std::string>{"hit shield", "hit plain"}));
}

TEST_F(EffectWalkTest, TheOwnersFreeFreesEveryEffectOnce) {
  {
    TCharacter& C = Add();
    Give(C, "a");
    Give(C, "b");
  }
  Characters.clear();
  std::sort(Steps.begin(), Steps.end());
  EXPECT_EQ(Steps, (std::vector<std::string>{"~a", "~b"}));
}

}  // namespace
