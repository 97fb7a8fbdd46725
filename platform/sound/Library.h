// The sound library's one state: the chosen output, the device, the mixer and every loaded sample,
// stream and module. Every call takes Lock; the device callback takes it while it mixes.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/Sound.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/OutputBackend.h"

namespace snd_detail {

struct TLibrary {
  std::mutex Lock;
  snd::TSoundBackend Backend = snd::TSoundBackend::Auto;
  float VersionOverride = 0;
  int32_t LastError = snd::seNone;

  bool OutputChosen = false;
  std::unique_ptr<TOutputBackend> Output;  // the device or the silent backend, once chosen
  bool Initialised = false;

  std::unique_ptr<TMixer> Mixer;
  std::map<TSoundSample*, std::unique_ptr<TSoundSample>> Samples;
  std::map<TSoundStream*, std::unique_ptr<TSoundStream>> Streams;
  std::map<TSoundModule*, std::unique_ptr<TSoundModule>> Modules;
};

// The one instance, made on first use and kept to the end of the process (the device thread may
// still run while static objects are destroyed).
TLibrary& Library();

// Records Code as the last error and gives Result, for the one-line failure returns.
template <class T> T Fail(TLibrary& L, int32_t Code, T Result) {
  L.LastError = Code;
  return Result;
}

// Maps whatever a decoder raised to an error code.
int32_t CurrentErrorCode();

}  // namespace snd_detail
