// Encodes PCM into one logical Vorbis stream in an OGG container.
#include "tools/writers/OggWriter.h"

#include <dlfcn.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "platform/Files.h"

namespace {

// The encoder's own entry is linked; the core Vorbis and OGG calls it needs live in libvorbis and
// libogg, which the build links only indirectly (through libvorbisenc and libvorbisfile). They are
// looked up in the running process, or opened by their library names.
#define ZARN_OGG_CALLS(X)                                                                          \
  X(vorbis_info_init) X(vorbis_info_clear) X(vorbis_comment_init) X(vorbis_comment_add_tag)        \
  X(vorbis_comment_clear) X(vorbis_analysis_init) X(vorbis_block_init) X(vorbis_analysis_headerout) \
  X(vorbis_analysis_buffer) X(vorbis_analysis_wrote) X(vorbis_analysis_blockout) X(vorbis_analysis) \
  X(vorbis_bitrate_addblock) X(vorbis_bitrate_flushpacket) X(vorbis_block_clear) X(vorbis_dsp_clear) \
  X(ogg_stream_init) X(ogg_stream_packetin) X(ogg_stream_pageout) X(ogg_stream_flush) X(ogg_stream_clear)

struct TOggCalls {
#define ZARN_DECLARE(Name) decltype(&::Name) Name = nullptr;
  ZARN_OGG_CALLS(ZARN_DECLARE)
#undef ZARN_DECLARE
  bool Ready = false;
};

void* FindCall(const char* Name) {
  if (void* P = dlsym(RTLD_DEFAULT, Name)) return P;
  for (const char* Lib : {"libvorbis.so.0", "libogg.so.0"}) {
    if (void* H = dlopen(Lib, RTLD_NOW | RTLD_GLOBAL))
      if (void* P = dlsym(H, Name)) return P;
  }
  return nullptr;
}

const TOggCalls& Ogg() {
  static const TOggCalls Calls = [] {
    TOggCalls C;
    C.Ready = true;
#define ZARN_BIND(Name)                                                  \
  C.Name = reinterpret_cast<decltype(&::Name)>(FindCall(#Name));         \
  C.Ready = C.Ready && C.Name != nullptr;
    ZARN_OGG_CALLS(ZARN_BIND)
#undef ZARN_BIND
    return C;
  }();
  return Calls;
}

void AppendPage(std::string& Out, const ogg_page& Page) {
  Out.append(reinterpret_cast<const char*>(Page.header), size_t(Page.header_len));
  Out.append(reinterpret_cast<const char*>(Page.body), size_t(Page.body_len));
}

// Moves every finished block of the encoder into pages.
void Drain(vorbis_dsp_state& Dsp, vorbis_block& Block, ogg_stream_state& Stream, std::string& Out) {
  ogg_packet Packet;
  ogg_page Page;
  while (Ogg().vorbis_analysis_blockout(&Dsp, &Block) == 1) {
    Ogg().vorbis_analysis(&Block, nullptr);
    Ogg().vorbis_bitrate_addblock(&Block);
    while (Ogg().vorbis_bitrate_flushpacket(&Dsp, &Packet)) {
      Ogg().ogg_stream_packetin(&Stream, &Packet);
      while (Ogg().ogg_stream_pageout(&Stream, &Page)) AppendPage(Out, Page);
    }
  }
}

}  // namespace

std::string OggBytes(const TPcmData& Pcm, float Quality) {
  std::string Out;
  if (!Ogg().Ready) return Out;
  vorbis_info Info;
  Ogg().vorbis_info_init(&Info);
  if (Pcm.Channels < 1 || vorbis_encode_init_vbr(&Info, Pcm.Channels, Pcm.Rate, Quality) != 0) {
    Ogg().vorbis_info_clear(&Info);
    return Out;
  }
  vorbis_comment Comment;
  Ogg().vorbis_comment_init(&Comment);
  Ogg().vorbis_comment_add_tag(&Comment, "ENCODER", "zarn tools");
  vorbis_dsp_state Dsp;
  vorbis_block Block;
  Ogg().vorbis_analysis_init(&Dsp, &Info);
  Ogg().vorbis_block_init(&Dsp, &Block);
  ogg_stream_state Stream;
  Ogg().ogg_stream_init(&Stream, 0x5A41524E);

  ogg_packet Header, HeaderComment, HeaderCode;
  Ogg().vorbis_analysis_headerout(&Dsp, &Comment, &Header, &HeaderComment, &HeaderCode);
  Ogg().ogg_stream_packetin(&Stream, &Header);
  Ogg().ogg_stream_packetin(&Stream, &HeaderComment);
  Ogg().ogg_stream_packetin(&Stream, &HeaderCode);
  ogg_page Page;
  while (Ogg().ogg_stream_flush(&Stream, &Page)) AppendPage(Out, Page);  // audio starts on a fresh page

  constexpr int64_t Chunk = 1024;
  const int64_t Frames = Pcm.Frames();
  for (int64_t At = 0; At < Frames; At += Chunk) {
    const int64_t N = std::min(Chunk, Frames - At);
    float** Buffer = Ogg().vorbis_analysis_buffer(&Dsp, int(N));
    for (int64_t I = 0; I < N; ++I)
      for (int32_t C = 0; C < Pcm.Channels; ++C)
        Buffer[C][I] = float(Pcm.Samples[size_t((At + I) * Pcm.Channels + C)]) / 32768.0f;
    Ogg().vorbis_analysis_wrote(&Dsp, int(N));
    Drain(Dsp, Block, Stream, Out);
  }
  Ogg().vorbis_analysis_wrote(&Dsp, 0);  // end of stream
  Drain(Dsp, Block, Stream, Out);
  while (Ogg().ogg_stream_flush(&Stream, &Page)) AppendPage(Out, Page);

  Ogg().ogg_stream_clear(&Stream);
  Ogg().vorbis_block_clear(&Block);
  Ogg().vorbis_dsp_clear(&Dsp);
  Ogg().vorbis_comment_clear(&Comment);
  Ogg().vorbis_info_clear(&Info);
  return Out;
}

bool WriteOgg(const std::string& Path, const TPcmData& Pcm, float Quality) {
  const std::string Bytes = OggBytes(Pcm, Quality);
  return !Bytes.empty() && WriteFileAtomic(Path, Bytes);
}
