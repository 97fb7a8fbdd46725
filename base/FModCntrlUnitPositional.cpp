// Sounds at a map point, heard from the figure the view follows: the nearer, the louder; the
// farther to one side, the more panned to it. Heard up to 400 map pixels away.
#include <cmath>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/ProgramSeam.h"
#include "base/Random.h"
#include "base/strFunctions.h"


namespace {
constexpr double HearingRange = 400.0;
constexpr int32_t CentrePan = 127;

// A field drawn from the program's one generator.
int32_t RandomField(int32_t Count) { return Random(Count); }
}  // namespace

void GetSoundVolumeAndPan(int32_t& Pan, int32_t& Volume, int32_t X, int32_t Y) {
  if (!SoundControl || !ProgramSeam) return;
  int32_t ListenerX = 0, ListenerY = 0;
  if (!ProgramSeam->ListenerPosition(ListenerX, ListenerY)) return;
  const int64_t Dx = int64_t(X) - ListenerX;
  const int64_t Dy = int64_t(Y) - ListenerY;
  // The vertical difference weighs the square root of 2 here (not the doubled distance of the
  // map's other measures). Summed in 64 bits, so far-off points never wrap round into hearing.
  const double D = std::sqrt(double(Dx * Dx + 2 * Dy * Dy));
  if (D > HearingRange) return;
  if (D <= 1) {
    Volume = SoundControl->SFXVolume;
    Pan = CentrePan;
    return;
  }
  Volume = int32_t(std::nearbyint((HearingRange - D) * SoundControl->SFXVolume / HearingRange));
  Pan = int32_t(std::nearbyint(double(Dx) / HearingRange * 127 + 127));
}

namespace {
void PlayAt(const std::string& Name, int32_t Pan, int32_t Volume) {
  if (SoundControl) SoundControl->PlayWave(Name, Pan, Volume, false);
}
}  // namespace

void PlaySoundAt(const std::string& Name, int32_t X, int32_t Y) {
  GuardTag("Error: Play Sound:", [&] {
    if (Name.empty()) return;
    int32_t Pan = CentrePan, Volume = 0;  // out of hearing it still starts, silent and centred
    GetSoundVolumeAndPan(Pan, Volume, X, Y);
    PlayAt(Name, Pan, Volume);
  });
}

void PlayRandomSoundAt(const std::string& NameList, int32_t X, int32_t Y) {
  GuardTag("Error: Play Sound:", [&] {
    if (NameList.empty()) return;
    int32_t Pan = CentrePan, Volume = 0;
    GetSoundVolumeAndPan(Pan, Volume, X, Y);
    PlayAt(strTokenAt(NameList, ',', RandomField(strTokenCount(NameList, ','))), Pan, Volume);
  });
}

void PlayGlobalSound(const std::string& Name) {
  if (SoundControl && !Name.empty()) SoundControl->PlayWave(Name, CentrePan, 255, false);
}
