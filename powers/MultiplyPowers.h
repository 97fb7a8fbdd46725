// The multiply powers. Multiply makes three copies of its user that join the party as companions
// while it is on and fade away when it goes off; Multiply II, for scripts and other characters,
// makes two hostile copies that go for the player and stay until they die. A copy is a clone of
// its user with a third of its hit points, never saved, fading away when it dies.
#pragma once

#include <memory>
#include <string>

#include "mapengine/resources/Resource.h"
#include "powers/RegistryPower.h"

class TSuperMultiply : public TRegistryPower {
 public:
  TSuperMultiply();
  ~TSuperMultiply() override;
  // Refused while a copy of the last Multiply lives; the player pays 20.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Dismisses every party member but the player (each fades away) and releases the hold.
  void DeActivate(TCharacter* User) override;
  bool DoFrame(TCharacter* User) override;  // the drain of every 129th frame (the player only)

  // What sets the copies of the two powers apart.
  struct TCopies {
    const char* Group;  // "pmirror" or "cmirror"
    int32_t Count;
    bool OwnNames;      // each copy's object name ends in its number
    bool Companions;    // they join the party (else they hunt the player)
  };

 protected:
  explicit TSuperMultiply(const TPowerEntry& AEntry);
  std::unique_ptr<TResource> CopyEffect;  // the arrival look of each copy

  // Copy Number of User ("PMI" or "CMI" + the user's frame count, and its number when OwnNames),
  // placed, set up and, for companions, appended to the party; null when the clone failed.
  TCharacter* MakeCopy(TCharacter* User, const TCopies& Copies, int32_t Number);
};

class TSuperMultiply2 : public TSuperMultiply {
 public:
  TSuperMultiply2();
  // Refused while a copy of the last Multiply II lives; no cost, no hold, no party.
  void Activate(TCharacter* User, bool ShowEffect) override;
};

extern TSuperMultiply* SuperMultiply;
extern TSuperMultiply2* SuperMultiply2;
