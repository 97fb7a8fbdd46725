// Sound files from arbitrary bytes, as our code hands them to the decoders: WAV (SDL), OGG
// (libvorbisfile), MP3 (libmpg123) and modules (libopenmpt), loaded whole as samples and opened
// as a stream from a file, then mixed for a moment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Ready = [] {
    snd::SetBackend(snd::TSoundBackend::Silent);
    return snd::Init(22050, 32, 0);
  }();
  if (!Ready) return 0;
  if (TSoundSample* S = snd::SampleLoadMemory(-1, reinterpret_cast<const char*>(Data), int64_t(Size), snd::ModeLoadMemory)) {
    snd::PlaySound(snd::ChannelFree, S);
    std::vector<int16_t> Out(2 * 512);
    snd::MixSilent(Out.data(), 512);
    snd::StopSound(snd::ChannelAll);
    snd::SampleFree(S);
  }
  const std::string Path = FuzzWriteInput("sound_fuzz.snd", Data, Size);
  if (TSoundStream* S = snd::StreamOpenFile(Path, snd::ModeLoopOff)) {
    snd::StreamPlay(snd::MusicChannel, S);
    std::vector<int16_t> Out(2 * 512);
    snd::MixSilent(Out.data(), 512);
    snd::StreamClose(S);
  }
  return 0;
}
