// The effect art loaded at start-up (the flashes of the guns and the knock-out stars), the halo ball
// opened on first use, and the seams through which the characters and the scripts reach effects.
#include <memory>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "control/script/ScriptSeams.h"
#include "control/state/CharacterWorld.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/resources/Resource.h"
#include "powers/effects/Effects.h"
#include "powers/effects/HoldEffects.h"
#include "powers/effects/VisualEffects.h"

TResource* MuzzleFlare = nullptr;
TResource* TurritFire = nullptr;
TResource* KnockoutEffect = nullptr;
TResource* KnockoutEffect2 = nullptr;

namespace {

// Owns every look MakeEffects loaded, and the halo ball.
std::vector<std::unique_ptr<TResource>>* EffectResourceList = nullptr;
TResource* HaloBallResource = nullptr;
bool HaloBallTried = false;  // a missing ball is looked for once

std::vector<std::unique_ptr<TResource>>& ResourceList() {
  if (!EffectResourceList) EffectResourceList = new std::vector<std::unique_ptr<TResource>>;
  return *EffectResourceList;
}

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

class TEffectSeams final : public IScriptEffects, public ICharacterEffects {
 public:
  TEffect* GetNameEffect(const std::string& Name) override { return ::GetNameEffect(Name); }
  TResource* KnockoutEffect() override {
    return GameStateScreens && GameStateScreens->HitWordsEnabled() ? ::KnockoutEffect : KnockoutEffect2;
  }
  TEffect* NewBoomEffect() override { return new TBoom; }
  TEffect* NewFrozenEffect() override { return new TFrozenEffect; }
};
TEffectSeams EffectSeams;

}  // namespace

bool MakeEffects(TResource*& Resource, const std::string& Name) {
  LogLine("Loading " + Name + " effect...");
  std::unique_ptr<TResource> Loaded;
  Guard("Error Effects MakeEffects1: ", [&] { Loaded = OpenResource("engine\\Fx\\" + Name + ".gif"); });
  Resource = nullptr;
  return GuardValue("Error Effects MakeEffects2: ", false, [&] {
    if (!Loaded || !Loaded->Image) {
      LogLine(Name + " effect could not be loaded");
      return false;
    }
    Loaded->BlendAmount = 100;
    Loaded->BlendMode = 9;
    Loaded->Shadow = false;
    Resource = Loaded.get();
    ResourceList().push_back(std::move(Loaded));
    return true;
  });
}

void LoadEffects() {
  Guard("Error LoadEffects ", [&] {
    ResourceList();
    if (!MakeEffects(MuzzleFlare, "MuzzleFlare")) LogLine("Effect GunFlash could not be loaded");
    if (!MakeEffects(TurritFire, "TurritFire")) LogLine("Effect TurrentFlash could not be loaded");
    if (!MakeEffects(KnockoutEffect, "Knockout")) LogLine("Effect Knockout could not be loaded");
    if (!MakeEffects(KnockoutEffect2, "Knockout")) LogLine("Effect Knockout could not be loaded");
  });
  ScriptEffects = &EffectSeams;
  CharacterEffects = &EffectSeams;
}

void FreeEffects() {
  if (ScriptEffects == &EffectSeams) ScriptEffects = nullptr;
  if (CharacterEffects == &EffectSeams) CharacterEffects = nullptr;
  MuzzleFlare = TurritFire = KnockoutEffect = KnockoutEffect2 = nullptr;
  HaloBallResource = nullptr;
  HaloBallTried = false;
  Guard("Error Effects FreeEffects: ", [&] {
    std::unique_ptr<std::vector<std::unique_ptr<TResource>>> List(EffectResourceList);
    EffectResourceList = nullptr;
  });
}

// Kept here rather than in the map's resource cache, which a map change empties while a halo on
// the player still draws with it.
TResource* HaloBall() {
  if (HaloBallResource || HaloBallTried) return HaloBallResource;
  HaloBallTried = true;
  Guard("Error Effects.HaloBall ", [&] {
    std::unique_ptr<TResource> Ball = OpenResourceEx("engine\\fx\\haloball.pox", true);
    if (!Ball) return;
    Ball->LoadImage();
    HaloBallResource = Ball.get();
    ResourceList().push_back(std::move(Ball));
  });
  return HaloBallResource;
}
