// OGG Vorbis files of generated PCM (libvorbisenc), for music fixtures and the demo's songs.
#pragma once

#include <string>

#include "tools/writers/WavWriter.h"

// Quality -0.1 (smallest) .. 1.0 (best), as the encoder's variable bit rate mode takes it.
std::string OggBytes(const TPcmData& Pcm, float Quality = 0.2f);
bool WriteOgg(const std::string& Path, const TPcmData& Pcm, float Quality = 0.2f);
