// Starting files for sound_fuzz: WAV of 8 and 16 bits, mono and stereo, an OGG and a module.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/OggWriter.h"
#include "tools/writers/WavWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FuzzWriteSeed(argv[1], "mono8.wav", WavBytes(ToneSine(440, 0.01, 11025, 1), 8));
  FuzzWriteSeed(argv[1], "stereo16.wav", WavBytes(ToneSine(440, 0.01, 22050, 2), 16));
  FuzzWriteSeed(argv[1], "tone.ogg", OggBytes(ToneSine(330, 0.05, 22050, 1)));
  FuzzWriteSeed(argv[1], "tune.mod", ToneModuleBytes({60, 64, 67}));
  return 0;
}
