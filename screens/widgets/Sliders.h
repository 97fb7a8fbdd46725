// The options sliders: a knob 125 pixels of travel to the left of its track's right end, turned
// into a volume (0..255) or a gamma step and back. The front-end options screen and the wrist-link
// options page differ only in where their tracks end.
//
//   knob for a volume  near(volume / 2.04) + left, at most right
//   volume for a knob  near((x - left) x 2.05), within 0..255
//   knob for a gamma   near(gamma / 4) + left, at most right
//   gamma for a knob   (x - left) x 4, at least 10 (a darker ramp would leave the player blind)
// near() rounds halves to the even neighbour.
#pragma once

#include <cstdint>

constexpr int32_t SliderTravel = 125;
constexpr int32_t LowestGamma = 10, HighestGamma = 511;

struct TSliderTrack {
  int32_t Right = 0;
  int32_t Left() const { return Right - SliderTravel; }
  // X brought onto the track.
  int32_t Clamp(int32_t X) const;
  int32_t KnobForVolume(int32_t Volume) const;
  int32_t VolumeForKnob(int32_t KnobX) const;
  int32_t KnobForGamma(int32_t Gamma) const;
  int32_t GammaForKnob(int32_t KnobX) const;
};

// ---- the live values the sliders move (the sound control's volumes, the display's gamma) ----
int32_t CurrentSoundVolume();
int32_t CurrentMusicVolume();
int32_t CurrentGamma();
// Each acts at once; the music's change is written to the log.
void ApplySoundVolume(int32_t Volume);
void ApplyMusicVolume(int32_t Volume);
void ApplyGamma(int32_t Gamma);
