// Sound fixtures: generated 16-bit PCM (tones, clicks, sweeps, little tunes), WAV files of it in
// 8 or 16 bits, and a minimal four-channel tracker module that plays a tune once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPcmData {
  int32_t Rate = 22050;
  int32_t Channels = 1;
  std::vector<int16_t> Samples;  // interleaved
  int64_t Frames() const { return Channels > 0 ? int64_t(Samples.size()) / Channels : 0; }
};

// A sine tone; Amplitude 0..1 of full scale; every channel carries the same tone.
TPcmData ToneSine(double Frequency, double Seconds, int32_t Rate, int32_t Channels, double Amplitude = 0.5);
// A flat level on each channel (stereo: Left and Right), for checking gains in a mix.
TPcmData ToneConstant(int16_t Left, int16_t Right, int64_t Frames, int32_t Rate, int32_t Channels);
// A short burst of decaying noise: an interface click.
TPcmData ToneClick(double Seconds, int32_t Rate, uint32_t Seed, double Amplitude = 0.6);
// A noisy frequency sweep: a swing through the air, a hit.
TPcmData ToneSweep(double FromHz, double ToHz, double Seconds, int32_t Rate, uint32_t Seed, double Amplitude = 0.6);
// A tune of notes (MIDI numbers, 0 = rest) with soft attack and release, each NoteSeconds long.
TPcmData ToneMelody(const std::vector<int>& Notes, double NoteSeconds, int32_t Rate, int32_t Channels,
                    double Amplitude = 0.4);

// A RIFF WAVE file of the PCM, 8-bit (unsigned) or 16-bit.
std::string WavBytes(const TPcmData& Pcm, int32_t Bits = 16);
bool WriteWav(const std::string& Path, const TPcmData& Pcm, int32_t Bits = 16);

// A four-channel tracker module ("M.K.") with one looped tone instrument playing Notes (MIDI
// numbers 48..83, 0 = rest) one per row on the first channel, then ending.
std::string ToneModuleBytes(const std::vector<int>& Notes);
bool WriteToneModule(const std::string& Path, const std::vector<int>& Notes);
