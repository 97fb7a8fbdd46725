// Generated demo sounds: noise clicks for the interface, sweeps for swings and hits, falling tones
// for pain and death, and four little tunes for the song list.
#include "tools/writers/DemoSound.h"

#include <stdexcept>

#include "tools/writers/OggWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

// Sample rate shared by the effects and the songs.
constexpr int32_t EffectRate = 22050;

void Check(bool Written, const std::string& Path) {
  if (!Written) throw std::runtime_error("cannot write " + Path);
}

// Writes one effect and raises with its path on failure, so the long list below needs no checks of
// its own.
void Wav(const std::string& Path, const TPcmData& Pcm) { Check(WriteWav(Path, Pcm), Path); }

std::string Folder(const std::string& GameDir, const std::string& Sub) {
  // Adds the slash only where GameDir lacks one, and leaves an empty GameDir relative.
  std::string Dir = GameDir;
  if (!Dir.empty() && Dir.back() != '/' && Dir.back() != '\\') Dir += '/';
  return Dir + Sub + "/";
}

// Two short notes one after the other: the watch's chimes.
TPcmData Chime(int First, int Second, double Seconds) {
  // Seconds is the length of the whole chime and is split evenly: 0.3 gives two notes of 0.15
  // seconds.
  return ToneMelody({First, Second}, Seconds / 2, EffectRate, 1, 0.5);
}

struct TSong {
  const char* Name;
  std::vector<int> Notes;
};

}  // namespace

// Writes the effects first and the songs after them. The first failed write raises, and the files
// written before it stay on disk.
void WriteDemoSounds(const std::string& GameDir) {
  const std::string Sfx = Folder(GameDir, "sfx");
  Wav(Sfx + "Click1.wav", ToneClick(0.04, EffectRate, 11));
  Wav(Sfx + "Click2.wav", ToneClick(0.06, EffectRate, 23, 0.45));
  Wav(Sfx + "Watch.wav", Chime(76, 81, 0.3));
  Wav(Sfx + "WatchAttention.wav", Chime(84, 79, 0.5));
  Wav(Sfx + "Watchbuttonmash.wav", ToneClick(0.12, EffectRate, 37, 0.5));

  // Hits, like the cries of pain and death, sweep downwards, and the strong hit starts lower and
  // ends lower than the others. Each sweep has a seed of its own.
  Wav(Sfx + "hit1.wav", ToneSweep(300, 80, 0.18, EffectRate, 41));
  Wav(Sfx + "hit2.wav", ToneSweep(260, 70, 0.2, EffectRate, 43));
  Wav(Sfx + "stronghit.wav", ToneSweep(200, 40, 0.3, EffectRate, 47, 0.8));
  // Swings sweep upwards, which sets a miss apart from a hit; the fast one climbs highest in the
  // shortest time.
  Wav(Sfx + "swing1.wav", ToneSweep(600, 1400, 0.22, EffectRate, 53, 0.35));
  Wav(Sfx + "swing2.wav", ToneSweep(700, 1200, 0.25, EffectRate, 59, 0.35));
  Wav(Sfx + "swingfast.wav", ToneSweep(900, 2000, 0.14, EffectRate, 61, 0.35));
  Wav(Sfx + "malepain.wav", ToneSweep(220, 140, 0.35, EffectRate, 67, 0.5));
  Wav(Sfx + "maledeath.wav", ToneSweep(200, 60, 0.8, EffectRate, 71, 0.5));
  Wav(Sfx + "femalepain.wav", ToneSweep(440, 300, 0.35, EffectRate, 73, 0.5));
  Wav(Sfx + "femaledeath.wav", ToneSweep(420, 120, 0.8, EffectRate, 79, 0.5));

  const std::string Theme = Folder(GameDir, "theme");
  // Each tune has eight entries of 0.45 seconds, 3.6 seconds for the row.
  const TSong Songs[] = {
      {"fill_S1.ogg", {60, 64, 67, 72, 67, 64, 60, 0}},
      {"fill_S2.ogg", {57, 60, 64, 69, 64, 60, 57, 0}},
      {"fill_S3.ogg", {62, 65, 69, 74, 72, 69, 65, 0}},
      {"fill_S4.ogg", {55, 59, 62, 67, 71, 67, 62, 0}},
  };
  for (const TSong& Song : Songs)
    Check(WriteOgg(Theme + Song.Name, ToneMelody(Song.Notes, 0.45, EffectRate, 2)), Theme + Song.Name);
}

// Pairs each sound key with a file name or a comma-separated list of them. The names are those
// WriteDemoSounds writes, so renaming an effect there means changing it here too. The M and F keys
// take the male and female cries.
std::vector<std::pair<std::string, std::string>> DemoCharacterSoundKeys() {
  const std::string Hits = "hit1.wav,hit2.wav";
  const std::string Swings = "swing1.wav,swing2.wav";
  return {
      {"NormalHit1Sounds", Hits},        {"NormalHit2Sounds", Hits},
      {"NormalHit3Sounds", Hits},        {"NormalHit4Sounds", Hits},
      {"Strength1HitSounds", "stronghit.wav"}, {"Strength2HitSounds", "stronghit.wav,hit2.wav"},
      {"Normal1MissSounds", Swings},     {"Normal2MissSounds", Swings},
      {"Normal3MissSounds", Swings},     {"Normal4MissSounds", Swings},
      {"Speed1MissSounds", "swingfast.wav"}, {"Speed2MissSounds", "swingfast.wav"},
      {"Speed3MissSounds", "swingfast.wav"}, {"Speed4MissSounds", "swingfast.wav"},
      {"MPainSounds", "malepain.wav"},   {"MDeathSounds", "maledeath.wav"},
      {"FPainSounds", "femalepain.wav"}, {"FDeathSounds", "femaledeath.wav"},
  };
}
