// Decoders and the rate converter of the sound library: every source gives 16-bit interleaved
// frames at its own rate; the converter brings them to the mixing rate.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace snd_detail {

using TBytes = std::vector<uint8_t>;

// Raised by the decoders; carries one of the library's error codes.
class ESoundError : public std::runtime_error {
 public:
  ESoundError(int32_t Code, const std::string& What) : std::runtime_error(What), Code(Code) {}
  int32_t Code;
};

class TPcmSource {
 public:
  virtual ~TPcmSource() = default;
  int32_t Rate() const { return SrcRate; }
  int32_t Channels() const { return SrcChannels; }  // 1 or 2 (more are cut to the first two)
  // Up to Frames frames into Out (Channels() values each); 0 at the end or on a damaged frame.
  virtual int32_t Read(int16_t* Out, int32_t Frames) = 0;
  virtual bool Rewind() = 0;
  virtual int64_t LengthFrames() = 0;  // at Rate(); -1 when unknown

 protected:
  int32_t SrcRate = 0;
  int32_t SrcChannels = 0;
};

enum class TAudioKind { Unknown, Wav, Vorbis, Mp3 };
TAudioKind SniffAudio(const uint8_t* Head, size_t Size);

// Both raise ESoundError: seFileNotFound, seFileFormat (not a format we know) or seFileBad.
std::unique_ptr<TPcmSource> OpenMemorySource(std::shared_ptr<const TBytes> Data);
std::unique_ptr<TPcmSource> OpenFileSource(const std::string& Path);

TBytes ReadWholeFile(const std::string& Path);  // ESoundError seFileNotFound when missing

// Linear-interpolating rate converter for one stream of interleaved frames.
class TResampler {
 public:
  TResampler(int32_t FromRate, int32_t ToRate, int32_t Channels);
  void Process(const int16_t* In, int64_t Frames, std::vector<int16_t>& Out);  // appends
  void Flush(std::vector<int16_t>& Out);  // the frames still held back at the end of the input
  void Reset();

 private:
  int32_t Channels;
  double Step;            // input frames per output frame
  double Pos = 0;         // next output position, relative to Held
  bool Bypass;
  bool HaveHeld = false;
  std::vector<int16_t> Held;  // the last input frame, for interpolating across calls
  std::vector<int16_t> Work;
};

// A whole source decoded and converted to ToRate, keeping its channel count.
struct TPcmBuffer {
  std::vector<int16_t> Samples;
  int32_t Channels = 1;
  int64_t Frames = 0;
};
TPcmBuffer DecodeAll(TPcmSource& Source, int32_t ToRate);

}  // namespace snd_detail
