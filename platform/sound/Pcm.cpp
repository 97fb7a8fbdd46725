// Format sniffing, whole-file reading, the rate converter and whole-source decoding.
#include "platform/sound/Pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Sound.h"

namespace snd_detail {

namespace {
// A sample decoded whole is held in memory; ten minutes of stereo is the most we accept.
constexpr int64_t MaxSampleFrames = int64_t(snd::MixRate) * 600;
constexpr int32_t DecodeChunkFrames = 4096;

// Eleven set bits: all of the first byte and the top three of the second, so FF FB passes and FF
// 1B does not.
bool IsMp3Sync(const uint8_t* Head) { return Head[0] == 0xFF && (Head[1] & 0xE0) == 0xE0; }
}  // namespace

// Each size test stands before the bytes it covers, so a short or empty head is never read past
// its end. The two-byte sync is the weakest sign and is tried last.
TAudioKind SniffAudio(const uint8_t* Head, size_t Size) {
  if (Size >= 12 && std::memcmp(Head, "RIFF", 4) == 0 && std::memcmp(Head + 8, "WAVE", 4) == 0)
    return TAudioKind::Wav;
  if (Size >= 4 && std::memcmp(Head, "OggS", 4) == 0) return TAudioKind::Vorbis;
  if (Size >= 3 && std::memcmp(Head, "ID3", 3) == 0) return TAudioKind::Mp3;
  if (Size >= 2 && IsMp3Sync(Head)) return TAudioKind::Mp3;
  return TAudioKind::Unknown;
}

TBytes ReadWholeFile(const std::string& Path) {
  std::FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) throw ESoundError(snd::seFileNotFound, "File not found: " + Path);
  TBytes Data;
  uint8_t Buf[65536];
  size_t Got;
  while ((Got = std::fread(Buf, 1, sizeof Buf, F)) > 0) Data.insert(Data.end(), Buf, Buf + Got);
  // The error flag must be read before fclose, after which F is no longer valid. An empty file is
  // no error and gives empty data.
  bool Failed = std::ferror(F) != 0;
  std::fclose(F);
  if (Failed) throw ESoundError(snd::seFileBad, "Error reading " + Path);
  return Data;
}

// A rate of zero or below turns on Bypass, which passes frames through unchanged instead of
// dividing by zero. From 22050 to 44100 Step is 0.5.
TResampler::TResampler(int32_t FromRate, int32_t ToRate, int32_t Channels)
    : Channels(Channels),
      Step(ToRate > 0 && FromRate > 0 ? double(FromRate) / ToRate : 1.0),
      Bypass(FromRate == ToRate || FromRate <= 0 || ToRate <= 0),
      Held(size_t(Channels)) {}

void TResampler::Reset() {
  Pos = 0;
  HaveHeld = false;
}

// Output needs an input frame on both sides, so the last one is held for the next call. With Step
// 0.5 and two calls of 4 frames, the first gives 6 frames, the second 8 and Flush the last 2: 16
// in all.
void TResampler::Process(const int16_t* In, int64_t Frames, std::vector<int16_t>& Out) {
  if (Frames <= 0) return;
  if (Bypass) {
    Out.insert(Out.end(), In, In + Frames * Channels);
    return;
  }
  // The input seen here is the held frame (when there is one) followed by In.
  const int64_t Base = HaveHeld ? 1 : 0;
  const int64_t Total = Base + Frames;
  // Frames is above 0 here, so index Total - 1 always lies in In and the copy into Held never
  // overlaps itself.
  auto FrameAt = [&](int64_t I) { return I < Base ? Held.data() : In + (I - Base) * Channels; };
  Out.reserve(Out.size() + size_t(double(Frames) / Step + 2) * size_t(Channels));
  while (Pos + 1 < double(Total)) {
    const int64_t I = int64_t(Pos);
    const double F = Pos - double(I);
    const int16_t* A = FrameAt(I);
    const int16_t* B = FrameAt(I + 1);
    for (int32_t C = 0; C < Channels; ++C)
      Out.push_back(int16_t(std::lrint(A[C] + (B[C] - A[C]) * F)));
    Pos += Step;
  }
  // Makes Pos relative to the frame about to be held. When Step is above 1 it may come out at 1 or
  // more, and that remainder carries on into the next call.
  Pos -= double(Total - 1);
  std::copy(FrameAt(Total - 1), FrameAt(Total - 1) + Channels, Held.begin());
  HaveHeld = true;
}

// No frame follows the held one, so it is repeated for the positions left before 1. The reset
// means a second Flush adds nothing, which TSoundStream::Pull relies on.
void TResampler::Flush(std::vector<int16_t>& Out) {
  if (!Bypass && HaveHeld) {
    while (Pos < 1) {
      Out.insert(Out.end(), Held.begin(), Held.end());
      Pos += Step;
    }
  }
  Reset();
}

TPcmBuffer DecodeAll(TPcmSource& Source, int32_t ToRate) {
  TPcmBuffer Result;
  Result.Channels = Source.Channels();
  TResampler Converter(Source.Rate(), ToRate, Result.Channels);
  std::vector<int16_t> Chunk(size_t(DecodeChunkFrames) * size_t(Result.Channels));
  // Counted in values, after conversion. The test runs once per chunk, so memory can pass the
  // limit by one converted chunk at most before the error is raised.
  const int64_t Limit = MaxSampleFrames * Result.Channels;
  int32_t Got;
  while ((Got = Source.Read(Chunk.data(), DecodeChunkFrames)) > 0) {
    Converter.Process(Chunk.data(), Got, Result.Samples);
    if (int64_t(Result.Samples.size()) > Limit) throw ESoundError(snd::seMemory, "Sample too long");
  }
  Converter.Flush(Result.Samples);
  Result.Frames = int64_t(Result.Samples.size()) / Result.Channels;
  return Result;
}

}  // namespace snd_detail
