// Encodes PCM into one logical Vorbis stream in an OGG container.
#include "tools/writers/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "platform/Files.h"

namespace {

// The page points into memory the ogg stream owns and will reuse, so both parts are copied out at
// once.
void AppendPage(std::string& Out, const ogg_page& Page) {
  Out.append(reinterpret_cast<const char*>(Page.header), size_t(Page.header_len));
  Out.append(reinterpret_cast<const char*>(Page.body), size_t(Page.body_len));
}

// Moves every finished block of the encoder into pages.
void Drain(vorbis_dsp_state& Dsp, vorbis_block& Block, ogg_stream_state& Stream, std::string& Out) {
  ogg_packet Packet;
  ogg_page Page;
  // Each block passes through the encoder's bitrate management, which hands out the finished
  // packets; that is why vorbis_analysis gets no packet of its own. A page is taken only when
  // enough data has gathered, so some may stay in the stream until the final flush.
  while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
    vorbis_analysis(&Block, nullptr);
    vorbis_bitrate_addblock(&Block);
    while (vorbis_bitrate_flushpacket(&Dsp, &Packet)) {
      ogg_stream_packetin(&Stream, &Packet);
      while (ogg_stream_pageout(&Stream, &Page)) AppendPage(Out, Page);
    }
  }
}

}  // namespace

std::string OggBytes(const TPcmData& Pcm, float Quality) {
  std::string Out;
  vorbis_info Info;
  vorbis_info_init(&Info);
  // An unsupported mix of channels, rate and quality ends in an empty string, which WriteOgg
  // treats as failure. The info struct is cleared on this path too.
  if (Pcm.Channels < 1 || vorbis_encode_init_vbr(&Info, Pcm.Channels, Pcm.Rate, Quality) != 0) {
    vorbis_info_clear(&Info);
    return Out;
  }
  vorbis_comment Comment;
  vorbis_comment_init(&Comment);
  vorbis_comment_add_tag(&Comment, "ENCODER", "zarn tools");
  vorbis_dsp_state Dsp;
  vorbis_block Block;
  vorbis_analysis_init(&Dsp, &Info);
  vorbis_block_init(&Dsp, &Block);
  ogg_stream_state Stream;
  ogg_stream_init(&Stream, 0x5A41524E);

  ogg_packet Header, HeaderComment, HeaderCode;
  vorbis_analysis_headerout(&Dsp, &Comment, &Header, &HeaderComment, &HeaderCode);
  // A Vorbis decoder needs these three headers first and in this order: identification, comment,
  // codebooks.
  ogg_stream_packetin(&Stream, &Header);
  ogg_stream_packetin(&Stream, &HeaderComment);
  ogg_stream_packetin(&Stream, &HeaderCode);
  ogg_page Page;
  while (ogg_stream_flush(&Stream, &Page)) AppendPage(Out, Page);  // audio starts on a fresh page

  constexpr int64_t Chunk = 1024;
  const int64_t Frames = Pcm.Frames();
  for (int64_t At = 0; At < Frames; At += Chunk) {
    // The last chunk may be shorter: 2500 frames go in as 1024, 1024 and 452.
    const int64_t N = std::min(Chunk, Frames - At);
    float** Buffer = vorbis_analysis_buffer(&Dsp, int(N));
    // Splits the interleaved samples into one float array per channel. Dividing by 32768 turns
    // -32768 into -1.0 and 32767 into just under 1.0.
    for (int64_t I = 0; I < N; ++I)
      for (int32_t C = 0; C < Pcm.Channels; ++C)
        Buffer[C][I] = float(Pcm.Samples[size_t((At + I) * Pcm.Channels + C)]) / 32768.0f;
    vorbis_analysis_wrote(&Dsp, int(N));
    Drain(Dsp, Block, Stream, Out);
  }
  vorbis_analysis_wrote(&Dsp, 0);  // end of stream
  // Marking the end releases the blocks the encoder still held back, so they must be drained once
  // more before the last, partly filled page is flushed.
  Drain(Dsp, Block, Stream, Out);
  while (ogg_stream_flush(&Stream, &Page)) AppendPage(Out, Page);

  // Torn down in reverse order of setup; the info goes last because the encoder state refers to
  // it.
  ogg_stream_clear(&Stream);
  vorbis_block_clear(&Block);
  vorbis_dsp_clear(&Dsp);
  vorbis_comment_clear(&Comment);
  vorbis_info_clear(&Info);
  return Out;
}

bool WriteOgg(const std::string& Path, const TPcmData& Pcm, float Quality) {
  const std::string Bytes = OggBytes(Pcm, Quality);
  // A failed encode returns before the file is touched.
  return !Bytes.empty() && WriteFileAtomic(Path, Bytes);
}
