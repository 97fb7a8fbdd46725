// Where the mixed sound goes, chosen once when the output is set: the sound device (through SDL) or
// the silent backend, which opens nothing and mixes only when MixSilent pulls.
#pragma once

#include <memory>

namespace snd_detail {

class TOutputBackend {
 public:
  virtual ~TOutputBackend() = default;
  // Opens the output, paused. Preferred: the system's default device; otherwise the first other
  // one that opens. False when there is none.
  virtual bool Open(bool Preferred) = 0;
  virtual void Start() = 0;  // the device begins pulling from the mixer
  // Called without the library's lock: closing waits for a running device callback.
  virtual void Close() = 0;
  virtual bool PulledByCaller() const = 0;  // the mix comes out through MixSilent only
};

std::unique_ptr<TOutputBackend> CreateDeviceOutput();
std::unique_ptr<TOutputBackend> CreateSilentOutput();

}  // namespace snd_detail
