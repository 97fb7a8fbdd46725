// Generated sound fixtures and their WAV and tracker-module files.
#include "tools/writers/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ByteOrder.h"
#include "platform/Files.h"

namespace {

// Clamping comes before scaling, so an input of 1.5 gives 32767 instead of overflowing the 16-bit
// cast.
int16_t ToSample(double V) { return int16_t(std::lrint(std::clamp(V, -1.0, 1.0) * 32767.0)); }

// A small fixed noise generator, so fixtures are the same on every run.
struct TNoise {
  // Must not be zero: shifts and xors of zero give zero for ever, so the callers set the lowest
  // bit of their seed.
  uint32_t State;
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // A nonzero state divided by 2^31 lies above 0 and below 2, so the result stays strictly
    // between -1 and 1.
    return double(State) / 2147483648.0 - 1.0;
  }
};

TPcmData Blank(double Seconds, int32_t Rate, int32_t Channels) {
  TPcmData Pcm;
  Pcm.Rate = Rate;
  Pcm.Channels = Channels;
  // Rounds to whole frames before multiplying by the channels, so no frame is left partial: 0.5
  // seconds at 11025 Hz is 5512.5, stored as 5513 frames. Negative lengths give an empty buffer.
  Pcm.Samples.assign(size_t(std::max(0.0, std::round(Seconds * Rate))) * size_t(Channels), 0);
  return Pcm;
}

double NoteHz(int Note) { return 440.0 * std::pow(2.0, (Note - 69) / 12.0); }

void PutBE16(std::string& Out, uint32_t V) {
  Out.push_back(char((V >> 8) & 0xFF));
  Out.push_back(char(V & 0xFF));
}

}  // namespace

TPcmData ToneSine(double Frequency, double Seconds, int32_t Rate, int32_t Channels, double Amplitude) {
  TPcmData Pcm = Blank(Seconds, Rate, Channels);
  for (int64_t I = 0; I < Pcm.Frames(); ++I) {
    const int16_t V = ToSample(Amplitude * std::sin(2 * std::numbers::pi * Frequency * double(I) / Rate));
    for (int32_t C = 0; C < Channels; ++C) Pcm.Samples[size_t(I * Channels + C)] = V;
  }
  return Pcm;
}

TPcmData ToneConstant(int16_t Left, int16_t Right, int64_t Frames, int32_t Rate, int32_t Channels) {
  TPcmData Pcm;
  Pcm.Rate = Rate;
  Pcm.Channels = Channels;
  Pcm.Samples.resize(size_t(Frames) * size_t(Channels));
  for (int64_t I = 0; I < Frames; ++I)
    for (int32_t C = 0; C < Channels; ++C) Pcm.Samples[size_t(I * Channels + C)] = C == 1 ? Right : Left;
  return Pcm;
}

TPcmData ToneClick(double Seconds, int32_t Rate, uint32_t Seed, double Amplitude) {
  TPcmData Pcm = Blank(Seconds, Rate, 1);
  TNoise Noise{Seed | 1};
  // Scales the decay to the length, so long and short clicks alike fall to about exp(-6), or 0.25
  // percent, by their end.
  const double Decay = 6.0 / std::max(1.0, Seconds * Rate);
  for (int64_t I = 0; I < Pcm.Frames(); ++I)
    Pcm.Samples[size_t(I)] = ToSample(Amplitude * std::exp(-Decay * double(I)) * Noise.Next());
  return Pcm;
}

TPcmData ToneSweep(double FromHz, double ToHz, double Seconds, int32_t Rate, uint32_t Seed, double Amplitude) {
  TPcmData Pcm = Blank(Seconds, Rate, 1);
  TNoise Noise{Seed | 1};
  const int64_t N = Pcm.Frames();
  double Phase = 0;
  for (int64_t I = 0; I < N; ++I) {
    // Runs from 0 to 1 over the sweep; a single frame would otherwise divide by zero.
    const double T = N > 1 ? double(I) / double(N - 1) : 0;
    // Adding up the phase frame by frame keeps the wave continuous while its frequency changes.
    Phase += 2 * std::numbers::pi * (FromHz + (ToHz - FromHz) * T) / Rate;
    const double Envelope = std::sin(std::numbers::pi * T);
    Pcm.Samples[size_t(I)] = ToSample(Amplitude * Envelope * (0.6 * std::sin(Phase) + 0.4 * Noise.Next()));
  }
  return Pcm;
}

TPcmData ToneMelody(const std::vector<int>& Notes, double NoteSeconds, int32_t Rate, int32_t Channels,
                    double Amplitude) {
  TPcmData Pcm = Blank(NoteSeconds * double(Notes.size()), Rate, Channels);
  const int64_t PerNote = int64_t(std::round(NoteSeconds * Rate));
  // At least 1, because it is a divisor below. With PerNote 100 the ramp is 10 frames, so the
  // level is 0 at frame 0, full from 10 to 90 and 0.1 at frame 99.
  const int64_t Ramp = std::max<int64_t>(1, PerNote / 10);
  for (size_t K = 0; K < Notes.size(); ++K) {
    if (Notes[K] <= 0) continue;
    const double Hz = NoteHz(Notes[K]);
    for (int64_t I = 0; I < PerNote; ++I) {
      const int64_t At = int64_t(K) * PerNote + I;
      // The total and the note length are rounded separately: three notes of 10.5 frames get a
      // buffer of 32 but need 33, so the last frame is dropped.
      if (At >= Pcm.Frames()) break;
      const double Envelope = std::min({1.0, double(I) / double(Ramp), double(PerNote - I) / double(Ramp)});
      const double T = double(I) / Rate;
      const double V = Amplitude * Envelope *
                       (0.7 * std::sin(2 * std::numbers::pi * Hz * T) + 0.3 * std::sin(4 * std::numbers::pi * Hz * T));
      for (int32_t C = 0; C < Channels; ++C) Pcm.Samples[size_t(At * Channels + C)] = ToSample(V);
    }
  }
  return Pcm;
}

std::string WavBytes(const TPcmData& Pcm, int32_t Bits) {
  const int32_t BytesPerSample = Bits == 8 ? 1 : 2;
  const uint32_t DataSize = uint32_t(Pcm.Samples.size()) * uint32_t(BytesPerSample);
  std::string Out = "RIFF";
  // Counts all that follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
  // chunk's heading, the samples and any padding byte.
  AppendLE32(Out, 36 + DataSize + (DataSize & 1));
  Out += "WAVEfmt ";
  AppendLE32(Out, 16);
  AppendLE16(Out, 1);  // PCM
  AppendLE16(Out, uint16_t(Pcm.Channels));
  AppendLE32(Out, uint32_t(Pcm.Rate));
  AppendLE32(Out, uint32_t(Pcm.Rate * Pcm.Channels * BytesPerSample));
  AppendLE16(Out, uint16_t(Pcm.Channels * BytesPerSample));
  AppendLE16(Out, uint16_t(Bits == 8 ? 8 : 16));
  Out += "data";
  AppendLE32(Out, DataSize);
  for (int16_t S : Pcm.Samples) {
    // Eight-bit output keeps the high byte and shifts it to unsigned: -32768 becomes 0, 0 becomes
    // 128 and 32767 becomes 255.
    if (Bits == 8)
      Out.push_back(char(uint8_t((S >> 8) + 128)));
    else
      AppendLE16(Out, uint16_t(S));
  }
  if (DataSize & 1) Out.push_back('\0');  // chunks are padded to an even size
  return Out;
}

bool WriteWav(const std::string& Path, const TPcmData& Pcm, int32_t Bits) {
  return WriteFileAtomic(Path, WavBytes(Pcm, Bits));
}

std::string ToneModuleBytes(const std::vector<int>& Notes) {
  constexpr int Rows = 64;
  constexpr int InstrumentBytes = 64;  // one cycle of a soft square-ish wave, looped
  // Keeps one row free for the pattern break, so notes past the 63rd are dropped.
  const int Used = std::min<int>(int(Notes.size()), Rows - 1);
  std::string Out(20, '\0');
  Out.replace(0, 9, "zarn tone");
  for (int S = 0; S < 31; ++S) {
    std::string Header(22, '\0');
    if (S == 0) {
      Header.replace(0, 4, "tone");
      Out += Header;
      PutBE16(Out, InstrumentBytes / 2);  // length in words
      Out.push_back('\0');                // finetune
      Out.push_back(char(48));            // volume 0..64
      PutBE16(Out, 0);                    // loop start
      PutBE16(Out, InstrumentBytes / 2);  // loop length
    } else {
      Out += Header;
      Out.append(6, '\0');
      PutBE16(Out, 1);  // "no loop"
    }
  }
  Out.push_back(char(1));    // one order
  Out.push_back(char(127));
  // Each entry names pattern 0, the only one written.
  std::string Orders(128, '\0');
  Out += Orders;
  Out += "M.K.";
  for (int Row = 0; Row < Rows; ++Row) {
    for (int Ch = 0; Ch < 4; ++Ch) {
      uint32_t Period = 0, Instrument = 0, Effect = 0, Param = 0;
      if (Ch == 0 && Row < Used && Notes[size_t(Row)] > 0) {
        // Period of the note on the module clock (C-3 of the tracker's middle octave = 214).
        const int Note = std::clamp(Notes[size_t(Row)], 48, 83);
        // The period halves for each octave up: note 60 gives 428, 48 gives 856 and 83 gives 113,
        // which all fit the 12 bits a cell has for it.
        Period = uint32_t(std::lrint(214.0 * std::pow(2.0, (60 - Note) / 12.0) * 2.0));
        Instrument = 1;
      }
      if (Ch == 1 && Row == Used) Effect = 0xD;  // pattern break: the song ends after this row
      // A cell splits the instrument number around the period: instrument 1 with period 428
      // (0x1AC) is stored as 01 AC 10 00.
      Out.push_back(char((Instrument & 0xF0) | ((Period >> 8) & 0x0F)));
      Out.push_back(char(Period & 0xFF));
      Out.push_back(char(((Instrument & 0x0F) << 4) | Effect));
      Out.push_back(char(Param));
    }
  }
  // tanh flattens the peaks of the sine, and the factor 90 keeps the values inside a signed byte.
  for (int I = 0; I < InstrumentBytes; ++I)
    Out.push_back(char(int8_t(std::lrint(90.0 * std::tanh(3.0 * std::sin(2 * std::numbers::pi * I / InstrumentBytes))))));
  return Out;
}

bool WriteToneModule(const std::string& Path, const std::vector<int>& Notes) {
  return WriteFileAtomic(Path, ToneModuleBytes(Notes));
}
