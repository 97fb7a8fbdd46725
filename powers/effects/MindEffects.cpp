/*
 * Swaps or re-aims a character's AI and reverses that when the secondary duration runs out or the
 * effect is freed. The first Adjust with an owner applies the change and sets Installed; DoFrame
 * runs the base step, then calls Undo once ExtraDuration is used up; the destructor covers an
 * early end. Installed links the three, so a change already undone is not undone again on freeing.
 */
#include "powers/effects/MindEffects.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "powers/ai/ConfusionAI.h"

namespace {
constexpr int32_t MindLookDuration = 80;
std::string PlayerAlliance() { return Player ? Player->Alliance : std::string(); }
}  // namespace

// ---- confusion ----

TConfusionEffect::TConfusionEffect() { Duration = MindLookDuration; }

TConfusionEffect::~TConfusionEffect() {
  Guard("Error TConfusionEffect.Destroy ", [&] {
    // Freed while still confusing a living owner: the owner gets its own AI back.
    if (Installed && !Joined && Confusing()) {
      Owner->AI = std::move(SavedAI);
      Owner->AIMode = SavedMode;
    }
    SavedAI.reset();
  });
}

void TConfusionEffect::Merge(TEffect* Newer) {
  if (!Newer) return;
  // The newer time replaces the old one even when it is shorter: 200 left and a newer 50 leave 50.
  // Joining in Adjust keeps the longer one instead.
  ExtraDuration = Newer->ExtraDuration;
  Duration = MindLookDuration;
}

bool TConfusionEffect::Confusing() const {
  auto* AI = Owner ? dynamic_cast<TConfusionAI*>(Owner->AI.get()) : nullptr;
  // The class alone is not enough: the installer pointer tells this effect's AI from one that
  // another confusion put in.
  return AI && AI->Installer == this;
}

TConfusionEffect* TConfusionEffect::RunningConfusion() const {
  // Owner must be set here; Adjust tests it before calling.
  for (const auto& Effect : Owner->Effects) {
    auto* Other = dynamic_cast<TConfusionEffect*>(Effect.get());
    if (Other && Other != this && Other->Installed && Other->Confusing()) return Other;
  }
  return nullptr;
}

void TConfusionEffect::Adjust(TCharacter* Character) {
  Guard("Error TConfusion.Adjust ", [&] {
    Owner = Character;
    if (Owner && !Installed) {
      if (TConfusionEffect* Running = RunningConfusion()) {
        // The longer time wins and the two are not added: 120 left and 200 new give 200.
        Running->ExtraDuration = std::max(Running->ExtraDuration, ExtraDuration);
        Joined = true;
      } else if (Owner->AI) {
        SavedAI = std::move(Owner->AI);
        SavedMode = Owner->AIMode;
        auto* Confused = new TConfusionAI;
        Confused->Installer = this;
        Confused->Character = Owner;
        Owner->AI.reset(Confused);
        Confused->Init();
      }
      // Set even when the owner had no AI, so that later Adjust calls do not try again.
      Installed = true;
    }
    TEffect::Adjust(Character);
  });
}

bool TConfusionEffect::DoFrame() {
  return GuardValue("Error TConfusionEffect.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    if (Installed && ExtraDuration <= 0) Undo();
    return Done;
  });
}

void TConfusionEffect::Undo() {
  Installed = false;
  // A joined effect took no AI, so it has none to give back.
  if (!Owner || Joined) return;
  if (Confusing()) {
    Owner->AI = std::move(SavedAI);  // frees the confusion AI
    Owner->AIMode = SavedMode;
  } else if (!SavedAI && !Owner->AI) {
    Owner->AIMode = SavedMode;  // it had no AI: none again
  }
  // Still filled only if the owner's AI was exchanged meanwhile; the outdated one is freed here.
  SavedAI.reset();
}

// ---- mind control ----

TMindControlEffect::TMindControlEffect() { Duration = MindLookDuration; }

TMindControlEffect::~TMindControlEffect() {
  Guard("Error TMindControlEffect.Destroy ", [&] {
    if (Installed) Undo();
  });
}

void TMindControlEffect::Merge(TEffect* Newer) {
  if (!Newer) return;
  ExtraDuration = Newer->ExtraDuration;
  Duration = MindLookDuration;
}

void TMindControlEffect::Adjust(TCharacter* Character) {
  Guard("Error TMindControlEffect.Adjust ", [&] {
    Owner = Character;
    if (Owner && !Installed) {
      // Read before the block below overwrites it; Undo writes it back.
      SavedIgnoreSave = Owner->IgnoreSave;
      if (Owner->AI) {
        Owner->SetTrack(nullptr);
        Owner->MakeFriend("party");
        Owner->Alliance = PlayerAlliance();
        Owner->SetEnemies("");
        Owner->SetAIMode(TAIMode::Party);
        Owner->PartyAI = "Companion";
        Owner->IgnoreSave = true;
      }
      Installed = true;
    }
    TEffect::Adjust(Character);
  });
}

bool TMindControlEffect::DoFrame() {
  return GuardValue("Error TMindControlEffect.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    if (Installed && ExtraDuration <= 0) Undo();
    return Done;
  });
}

// The controlled character turns on the party. The friends list keeps "party" and "partyai" keeps
// the companion: only the enemies, the alliance and the mode say whose side it is on.
void TMindControlEffect::Undo() {
  Installed = false;
  if (!Owner) return;
  Owner->SetTrack(nullptr);
  Owner->MakeEnemy(PlayerAlliance());
  Owner->SetAIMode(TAIMode::Idle);
  Owner->Alliance.clear();
  Owner->SetEnemies("party");
  Owner->IgnoreSave = SavedIgnoreSave;
}
