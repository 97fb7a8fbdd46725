// The decoders behind TPcmSource: WAV through SDL2, OGG Vorbis through libvorbisfile, MP3 through
// libmpg123. Vorbis and MP3 read through one byte-reader, over memory or over an open file, so a
// stream decodes from its file a piece at a time.
#include <SDL2/SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/Sound.h"
#include "platform/sound/Pcm.h"

namespace snd_detail {

namespace {

// ---- byte readers ---------------------------------------------------------------------------

class TByteReader {
 public:
  virtual ~TByteReader() = default;
  // Returns the bytes actually delivered. A short count means the data ran out, and 0 means
  // nothing is left.
  virtual size_t Read(void* Buf, size_t Count) = 0;
  virtual bool Seek(int64_t Offset, int Whence) = 0;
  virtual int64_t Tell() = 0;
};

// Shares ownership of the bytes, so they stay alive as long as a decoder reads from them.
class TMemoryReader : public TByteReader {
 public:
  explicit TMemoryReader(std::shared_ptr<const TBytes> Data) : Data(std::move(Data)) {}
  size_t Read(void* Buf, size_t Count) override {
    // Seek and Read keep Pos between 0 and the size, so this subtraction cannot wrap. With 10
    // bytes, Pos 8 and Count 4, two bytes are copied and the next call returns 0.
    const size_t N = std::min(Count, Data->size() - Pos);
    if (N) std::memcpy(Buf, Data->data() + Pos, N);
    Pos += N;
    return N;
  }
  bool Seek(int64_t Offset, int Whence) override {
    const int64_t Base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? int64_t(Pos) : int64_t(Data->size());
    const int64_t Target = Base + Offset;
    // The end itself is a valid position, but one byte past it is not. In 100 bytes, -10 from
    // SEEK_END lands on 90, while +1 is refused and leaves Pos where it was.
    if (Target < 0 || Target > int64_t(Data->size())) return false;
    Pos = size_t(Target);
    return true;
  }
  int64_t Tell() override { return int64_t(Pos); }

 private:
  std::shared_ptr<const TBytes> Data;
  size_t Pos = 0;
};

// Owns the open file from construction on, so a source constructor that throws still closes it
// when its reader is destroyed.
class TFileReader : public TByteReader {
 public:
  explicit TFileReader(std::FILE* F) : F(F) {}
  ~TFileReader() override { std::fclose(F); }
  size_t Read(void* Buf, size_t Count) override { return std::fread(Buf, 1, Count, F); }
  bool Seek(int64_t Offset, int Whence) override { return fseeko(F, off_t(Offset), Whence) == 0; }
  int64_t Tell() override { return int64_t(ftello(F)); }

 private:
  std::FILE* F;
};

// Keeps the first two of more than two interleaved channels, in place; returns the new count.
int32_t CutToStereo(int16_t* Samples, int64_t Frames, int32_t Channels) {
  if (Channels <= 2) return Channels;
  // Working forwards in place is sound because a write never gets ahead of the samples still to be
  // read: with 6 channels, frame 2 reads samples 12 and 13 and writes 4 and 5. The old samples
  // behind the last written frame stay in the buffer, so the caller has to ignore or cut them.
  for (int64_t I = 0; I < Frames; ++I) {
    Samples[I * 2] = Samples[I * Channels];
    Samples[I * 2 + 1] = Samples[I * Channels + 1];
  }
  return 2;
}

// ---- WAV --------------------------------------------------------------------------------------

// SDL allocates a chunk's claimed length before it reads it: a small file claiming a huge chunk
// must be refused first. Every chunk after the RIFF header must fit in the file.
void CheckWavChunks(const TBytes& File) {
  // Builds the little-endian length byte by byte, so neither the host's byte order nor the
  // alignment of At matters.
  auto Word = [&](size_t At) {
    return uint32_t(File[At]) | uint32_t(File[At + 1]) << 8 | uint32_t(File[At + 2]) << 16 | uint32_t(File[At + 3]) << 24;
  };
  // The first chunk follows the 12-byte RIFF/WAVE header. The loop condition guarantees a whole
  // 8-byte chunk header, which also keeps the subtraction below from wrapping.
  for (size_t At = 12; At + 8 <= File.size();) {
    const uint64_t Length = Word(At + 4);
    if (Length > File.size() - At - 8)
      throw ESoundError(snd::seFileBad, "Bad WAV data: chunk \"" + std::string(reinterpret_cast<const char*>(&File[At]), 4) +
                                            "\" longer than the file");
    // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. A missing pad
    // byte after the last chunk merely ends the loop.
    At += 8 + size_t(Length) + size_t(Length & 1);
  }
}

// Does all its decoding in the constructor. Read and Rewind only move through Pcm, so the file's
// bytes are not needed afterwards.
class TWavSource : public TPcmSource {
 public:
  explicit TWavSource(const TBytes& File) {
    CheckWavChunks(File);
    SDL_AudioSpec Wav;
    Uint8* Buf = nullptr;
    Uint32 Len = 0;
    SDL_RWops* Rw = SDL_RWFromConstMem(File.data(), int(File.size()));
    if (!Rw || !SDL_LoadWAV_RW(Rw, 1, &Wav, &Buf, &Len))
      throw ESoundError(snd::seFileBad, std::string("Bad WAV data: ") + SDL_GetError());
    // SDL allocated the buffer, so SDL must free it, including when one of the checks below
    // throws.
    std::unique_ptr<Uint8, void (*)(Uint8*)> Raw(Buf, SDL_FreeWAV);
    if (Wav.channels < 1 || Wav.freq <= 0) throw ESoundError(snd::seFileBad, "Bad WAV format");
    SDL_AudioCVT Cvt;
    // Channels and rate are the same on both sides, so only the sample format changes and the
    // frame count stays valid. The result is 0 when the data is already 16-bit, in which case the
    // conversion is skipped.
    const int Build = SDL_BuildAudioCVT(&Cvt, Wav.format, Wav.channels, Wav.freq, AUDIO_S16SYS,
                                        Wav.channels, Wav.freq);
    if (Build < 0) throw ESoundError(snd::seFileFormat, std::string("WAV format: ") + SDL_GetError());
    // Counted in the file's own format, before conversion. For 8-bit stereo a frame is 2 bytes, so
    // 1001 bytes give 500 frames and the odd byte is dropped.
    const int64_t FrameBytes = int64_t(SDL_AUDIO_BITSIZE(Wav.format) / 8) * Wav.channels;
    const int64_t Frames = FrameBytes > 0 ? Len / FrameBytes : 0;
    Pcm.assign(size_t(Frames * Wav.channels), 0);
    if (Frames > 0) {
      // The converter works in place in a buffer Len * len_mult long.
      std::vector<uint8_t> Work(size_t(Frames * FrameBytes) * size_t(std::max(1, Cvt.len_mult)));
      std::memcpy(Work.data(), Raw.get(), size_t(Frames * FrameBytes));
      Cvt.buf = Work.data();
      Cvt.len = int(Frames * FrameBytes);
      if (Build > 0 && SDL_ConvertAudio(&Cvt) < 0)
        throw ESoundError(snd::seFileFormat, std::string("WAV conversion: ") + SDL_GetError());
      std::memcpy(Pcm.data(), Work.data(), Pcm.size() * sizeof(int16_t));
    }
    SrcRate = Wav.freq;
    // The cut works on 16-bit samples, so it has to come after the conversion. The resize then
    // drops what it left behind.
    SrcChannels = CutToStereo(Pcm.data(), Frames, Wav.channels);
    Pcm.resize(size_t(Frames * SrcChannels));
    TotalFrames = Frames;
  }
  int32_t Read(int16_t* Out, int32_t Frames) override {
    const int64_t N = std::min<int64_t>(Frames, TotalFrames - Pos);
    if (N <= 0) return 0;
    std::memcpy(Out, Pcm.data() + Pos * SrcChannels, size_t(N * SrcChannels) * sizeof(int16_t));
    Pos += N;
    return int32_t(N);
  }
  bool Rewind() override {
    Pos = 0;
    return true;
  }
  int64_t LengthFrames() override { return TotalFrames; }

 private:
  std::vector<int16_t> Pcm;
  int64_t TotalFrames = 0;
  int64_t Pos = 0;
};

// ---- OGG Vorbis -------------------------------------------------------------------------------

size_t VorbisRead(void* Ptr, size_t Size, size_t N, void* Src) {
  // Follows fread: the result counts items of Size bytes, not bytes, and a zero Size must not
  // reach the division.
  if (Size == 0) return 0;
  return static_cast<TByteReader*>(Src)->Read(Ptr, Size * N) / Size;
}
int VorbisSeek(void* Src, ogg_int64_t Offset, int Whence) {
  return static_cast<TByteReader*>(Src)->Seek(Offset, Whence) ? 0 : -1;
}
long VorbisTell(void* Src) { return long(static_cast<TByteReader*>(Src)->Tell()); }

class TVorbisSource : public TPcmSource {
 public:
  explicit TVorbisSource(std::unique_ptr<TByteReader> R) : Reader(std::move(R)) {
    // There is no close callback because Reader belongs to this object. The destructor body runs
    // ov_clear before the members are destroyed, so the reader is still alive then.
    const ov_callbacks Callbacks{VorbisRead, VorbisSeek, nullptr, VorbisTell};
    const int Err = ov_open_callbacks(Reader.get(), &File, nullptr, 0, Callbacks);
    if (Err != 0)
      throw ESoundError(Err == OV_ENOTVORBIS ? snd::seFileFormat : snd::seFileBad, "Bad OGG data");
    Open = true;
    const vorbis_info* Info = ov_info(&File, -1);
    if (!Info || Info->channels < 1 || Info->rate <= 0) {
      // A constructor that throws never gets its destructor run, so the opened file is cleared by
      // hand here.
      ov_clear(&File);
      throw ESoundError(snd::seFileBad, "Bad OGG header");
    }
    SrcRate = int32_t(Info->rate);
    FileChannels = Info->channels;
    SrcChannels = std::min(2, FileChannels);
  }
  ~TVorbisSource() override {
    if (Open) ov_clear(&File);
  }
  int32_t Read(int16_t* Out, int32_t Frames) override {
    constexpr int BigEndian = std::endian::native == std::endian::big ? 1 : 0;
    // Decoding goes through Buffer because Out has room for only SrcChannels per frame, while
    // libvorbisfile delivers all FileChannels.
    Buffer.resize(size_t(Frames) * size_t(FileChannels));
    int64_t Done = 0;
    int Holes = 0;
    while (Done < Frames) {
      int Section = 0;
      const long Bytes = ov_read(&File, reinterpret_cast<char*>(Buffer.data() + Done * FileChannels),
                                 int((Frames - Done) * FileChannels * 2), BigEndian, 2, 1, &Section);
      // OV_HOLE reports a gap in the data, after which decoding can go on. Up to 15 gaps are
      // skipped in one call. The sixteenth is negative like any other error and ends the loop,
      // with the frames decoded so far still returned.
      if (Bytes == OV_HOLE && ++Holes < 16) continue;
      if (Bytes <= 0) break;
      // ov_read often returns less than was asked for, hence the loop. With 6 channels, 1200 bytes
      // are 100 frames.
      Done += Bytes / (2 * FileChannels);
    }
    CutToStereo(Buffer.data(), Done, FileChannels);
    std::memcpy(Out, Buffer.data(), size_t(Done * SrcChannels) * sizeof(int16_t));
    return int32_t(Done);
  }
  bool Rewind() override { return ov_pcm_seek(&File, 0) == 0; }
  int64_t LengthFrames() override {
    const ogg_int64_t Total = ov_pcm_total(&File, -1);
    return Total < 0 ? -1 : int64_t(Total);
  }

 private:
  std::unique_ptr<TByteReader> Reader;
  OggVorbis_File File{};
  bool Open = false;
  int FileChannels = 1;
  std::vector<int16_t> Buffer;
};

// ---- MP3 --------------------------------------------------------------------------------------

ssize_t Mp3Read(void* Src, void* Buf, size_t Count) {
  return ssize_t(static_cast<TByteReader*>(Src)->Read(Buf, Count));
}
off_t Mp3Seek(void* Src, off_t Offset, int Whence) {
  TByteReader* R = static_cast<TByteReader*>(Src);
  // mpg123 expects the new absolute offset, as from lseek, not a success flag.
  return R->Seek(Offset, Whence) ? off_t(R->Tell()) : off_t(-1);
}

class TMp3Source : public TPcmSource {
 public:
  explicit TMp3Source(std::unique_ptr<TByteReader> R) : Reader(std::move(R)) {
    int Err = MPG123_OK;
    Handle.reset(mpg123_new(nullptr, &Err));
    if (!Handle) throw ESoundError(snd::seMemory, "MP3 decoder unavailable");
    mpg123_param(Handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted formats, then allows only signed 16-bit at each supported rate. Read
    // depends on this, since it has the decoder write straight into an int16_t buffer.
    mpg123_format_none(Handle.get());
    const long* Rates = nullptr;
    size_t RateCount = 0;
    mpg123_rates(&Rates, &RateCount);
    for (size_t I = 0; I < RateCount; ++I)
      mpg123_format(Handle.get(), Rates[I], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The reader callbacks must be in place before the handle is opened. The null cleanup callback
    // leaves Reader to its unique_ptr.
    if (mpg123_replace_reader_handle(Handle.get(), Mp3Read, Mp3Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(Handle.get(), Reader.get()) != MPG123_OK)
      throw ESoundError(snd::seFileBad, "Bad MP3 data");
    long Rate = 0;
    int Channels = 0, Encoding = 0;
    // Asking for the format makes the decoder look for the first frame, so data without usable
    // audio is refused here rather than at the first Read.
    if (mpg123_getformat(Handle.get(), &Rate, &Channels, &Encoding) != MPG123_OK || Rate <= 0 || Channels < 1)
      throw ESoundError(snd::seFileBad, "Bad MP3 data");
    SrcRate = int32_t(Rate);
    SrcChannels = std::min(2, Channels);
  }
  int32_t Read(int16_t* Out, int32_t Frames) override {
    const size_t Wanted = size_t(Frames) * size_t(SrcChannels) * sizeof(int16_t);
    size_t Total = 0;
    int Tries = 0;
    while (Total < Wanted) {
      size_t Done = 0;
      const int Err = mpg123_read(Handle.get(), reinterpret_cast<unsigned char*>(Out) + Total, Wanted - Total, &Done);
      // Added before Err is examined, so bytes that arrive together with an end or error code
      // still count.
      Total += Done;
      // A format notice is not a failure, so reading goes on after up to three of them per call.
      // The fourth ends the call with what has been gathered.
      if (Err == MPG123_NEW_FORMAT && ++Tries < 4) continue;
      if (Err != MPG123_OK || Done == 0) break;
    }
    return int32_t(Total / (size_t(SrcChannels) * sizeof(int16_t)));
  }
  bool Rewind() override { return mpg123_seek(Handle.get(), 0, SEEK_SET) >= 0; }
  int64_t LengthFrames() override {
    if (!Scanned) {
      // The exact length needs one pass over the frame headers; the position is kept.
      const off_t Here = mpg123_tell(Handle.get());
      mpg123_scan(Handle.get());
      if (Here >= 0) mpg123_seek(Handle.get(), Here, SEEK_SET);
      // Set whatever the scan returned, so the pass over the file is made at most once per source.
      Scanned = true;
    }
    const off_t Length = mpg123_length(Handle.get());
    return Length < 0 ? -1 : int64_t(Length);
  }

 private:
  std::unique_ptr<TByteReader> Reader;
  struct THandleFree {
    void operator()(mpg123_handle* H) const {
      mpg123_close(H);
      mpg123_delete(H);
    }
  };
  // Declared after Reader and therefore destroyed before it, so the decoder is closed while its
  // reader still exists.
  std::unique_ptr<mpg123_handle, THandleFree> Handle;
  bool Scanned = false;
};

std::unique_ptr<TPcmSource> OpenReaderSource(TAudioKind Kind, std::unique_ptr<TByteReader> Reader) {
  // Every kind other than Vorbis is opened as MP3, so callers must deal with Wav and Unknown
  // first.
  if (Kind == TAudioKind::Vorbis) return std::make_unique<TVorbisSource>(std::move(Reader));
  return std::make_unique<TMp3Source>(std::move(Reader));
}

}  // namespace

std::unique_ptr<TPcmSource> OpenMemorySource(std::shared_ptr<const TBytes> Data) {
  const TAudioKind Kind = SniffAudio(Data->data(), Data->size());
  switch (Kind) {
    case TAudioKind::Wav: return std::make_unique<TWavSource>(*Data);
    case TAudioKind::Vorbis:
    case TAudioKind::Mp3: return OpenReaderSource(Kind, std::make_unique<TMemoryReader>(std::move(Data)));
    case TAudioKind::Unknown: break;
  }
  throw ESoundError(snd::seFileFormat, "Unknown sound format");
}

std::unique_ptr<TPcmSource> OpenFileSource(const std::string& Path) {
  std::FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) throw ESoundError(snd::seFileNotFound, "File not found: " + Path);
  auto Reader = std::make_unique<TFileReader>(F);
  uint8_t Head[12] = {};
  const size_t Got = Reader->Read(Head, sizeof Head);
  // The sniffed bytes have to be given back, or the decoder would start in the middle of the
  // header.
  Reader->Seek(0, SEEK_SET);
  const TAudioKind Kind = SniffAudio(Head, Got);
  if (Kind == TAudioKind::Unknown) throw ESoundError(snd::seFileFormat, "Unknown sound format: " + Path);
  // A WAV is small and is read whole; the compressed kinds decode from the file as they play.
  if (Kind == TAudioKind::Wav) return std::make_unique<TWavSource>(ReadWholeFile(Path));
  return OpenReaderSource(Kind, std::move(Reader));
}

}  // namespace snd_detail
