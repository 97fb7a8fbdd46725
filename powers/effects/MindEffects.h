// The effects that take over a character's mind for a while and give it back.
//
// TConfusionEffect puts a TConfusionAI (the character wanders about) in place of the character's
// own AI object for its secondary duration, then gives the own AI object back, in the AI mode it
// had, where it left off. A confusion that strikes a character already confused by another
// confusion lengthens that one instead of confusing it a second time, so the AI given back is
// always the one the character had before the first. When the character's AI was switched while
// it was confused (its mode changed), the saved AI is out of date: it is freed and the character
// keeps the AI it has now.
//
// TMindControlEffect makes the character a companion of the player for its secondary duration (a
// friend of the party with the player's alliance, no enemies, the companion AI in party mode, left
// out of saved games), then an idle enemy of the party. Freed early, it undoes itself the same way.
//
// Both last 80 frames of look (Duration); the maker sets the secondary duration.
#pragma once

#include <memory>

#include "objects/Character.h"

class TConfusionAI;

class TConfusionEffect : public TEffect {
 public:
  TConfusionEffect();
  ~TConfusionEffect() override;

  TCharacter* Owner = nullptr;
  std::unique_ptr<TAI> SavedAI;        // the own AI while the confusion AI stands in for it
  TAIMode SavedMode = TAIMode::None;   // the AI mode when the confusion began
  bool Installed = false;              // applied and not yet undone

  void Merge(TEffect* Newer) override;
  void Adjust(TCharacter* Character) override;  // the first call confuses
  bool DoFrame() override;                      // gives the own AI back when the time is up
  // This effect's confusion AI is the owner's AI now.
  bool Confusing() const;

 private:
  bool Joined = false;  // it lengthened an earlier confusion instead of confusing again
  TConfusionEffect* RunningConfusion() const;
  void Undo();
};

class TMindControlEffect : public TEffect {
 public:
  TMindControlEffect();
  ~TMindControlEffect() override;

  TCharacter* Owner = nullptr;
  bool Installed = false;

  void Merge(TEffect* Newer) override;
  void Adjust(TCharacter* Character) override;  // the first call takes control
  bool DoFrame() override;                      // gives the character up when the time is up

 private:
  bool SavedIgnoreSave = false;  // the do-not-save mark the character had before
  void Undo();
};
