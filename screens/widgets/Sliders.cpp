#include "screens/widgets/Sliders.h"

#include <algorithm>

#include "base/Arithmetic.h"
#include "base/FModCntrlUnit.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "control/state/GlobalGameControl.h"

int32_t TSliderTrack::Clamp(int32_t X) const { return std::clamp(X, Left(), Right); }

int32_t TSliderTrack::KnobForVolume(int32_t Volume) const {
  return std::min(arith::RoundInt(Volume / 2.04) + Left(), Right);
}

int32_t TSliderTrack::VolumeForKnob(int32_t KnobX) const {
  return std::clamp(arith::RoundInt((KnobX - Left()) * 2.05), 0, 255);
}

int32_t TSliderTrack::KnobForGamma(int32_t Gamma) const { return std::min(arith::RoundInt(Gamma / 4.0) + Left(), Right); }

int32_t TSliderTrack::GammaForKnob(int32_t KnobX) const {
  // The game keeps the step as a 16-bit number.
  const auto Step = uint16_t((KnobX - Left()) * 4);
  return std::clamp<int32_t>(Step, LowestGamma, HighestGamma);
}

int32_t CurrentSoundVolume() { return SoundControl ? SoundControl->SFXVolume : 0; }
int32_t CurrentMusicVolume() { return SoundControl ? SoundControl->MusicVolume : 0; }

// The step the display shows; before any was applied (a display without a ramp), the setting's
// default.
int32_t CurrentGamma() {
  if (frmMain && frmMain->Gamma > 0) return frmMain->Gamma;
  if (MasterControlObject && MasterControlObject->Gamma > 0) return MasterControlObject->Gamma;
  return ZarnIni::Gamma.Default;
}

void ApplySoundVolume(int32_t Volume) {
  if (SoundControl) SoundControl->SetMasterSFXVolume(Volume);
}

void ApplyMusicVolume(int32_t Volume) {
  if (SoundControl) SoundControl->SetMusicVolume(Volume);
  LogLine("Music volume set to " + std::to_string(Volume));
}

void ApplyGamma(int32_t Gamma) {
  Gamma = std::clamp(Gamma, LowestGamma, HighestGamma);
  // The main window applies the ramp (and its fades return to this step); the game state keeps
  // the same number.
  if (frmMain) frmMain->SetGamma(Gamma);
  if (MasterControlObject) MasterControlObject->Gamma = uint16_t(Gamma);
}
