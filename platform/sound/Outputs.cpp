// The two outputs: SDL's audio device, pulled by its callback, and the silent one.
#include <SDL2/SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/sound/Library.h"
#include "platform/sound/OutputBackend.h"

namespace snd_detail {
namespace {

constexpr int DeviceBufferFrames = 1024;

void DeviceCallback(void*, Uint8* Stream, int Len) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (L.Mixer && L.Initialised)
    L.Mixer->Mix(reinterpret_cast<int16_t*>(Stream), Len / 4);
  else
    std::memset(Stream, 0, size_t(Len));
}

bool IsRealDriver(std::string_view Name) { return Name != "dummy" && Name != "disk"; }

// The sound servers' and libraries' own complaints while a device is looked for (a machine without
// one gets a screenful of them) stay off the terminal; the game says in one line what came of it.
class TQuietTerminal {
 public:
  TQuietTerminal() {
    std::fflush(stderr);
    Saved = ::dup(STDERR_FILENO);
    const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (Saved >= 0 && Null >= 0) ::dup2(Null, STDERR_FILENO);
    if (Null >= 0) ::close(Null);
  }
  ~TQuietTerminal() {
    if (Saved < 0) return;
    std::fflush(stderr);
    ::dup2(Saved, STDERR_FILENO);
    ::close(Saved);
  }
  TQuietTerminal(const TQuietTerminal&) = delete;
  TQuietTerminal& operator=(const TQuietTerminal&) = delete;

 private:
  int Saved = -1;
};

class TDeviceOutput : public TOutputBackend {
 public:
  ~TDeviceOutput() override { Close(); }

  bool Open(bool Preferred) override {
    const TQuietTerminal Quiet;
    if (Preferred) return OpenWith("");
    for (int I = 0; I < SDL_GetNumAudioDrivers(); ++I) {
      const char* Name = SDL_GetAudioDriver(I);
      if (Name && IsRealDriver(Name) && OpenWith(Name)) return true;
    }
    return false;
  }

  void Start() override {
    if (Device) SDL_PauseAudioDevice(Device, 0);
  }

  void Close() override {
    if (Device) SDL_CloseAudioDevice(Device);
    Device = 0;
    if (AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioSubsystem = false;
  }

  bool PulledByCaller() const override { return false; }

 private:
  bool AudioSubsystem = false;  // we started SDL's audio subsystem
  SDL_AudioDeviceID Device = 0;

  // Starts SDL's audio with Driver ("" = SDL's own choice) and opens the default device, paused.
  bool OpenWith(const char* Driver) {
    if (*Driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, Driver);
    const bool Started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (*Driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
    if (!Started) return false;
    AudioSubsystem = true;
    SDL_AudioSpec Want{}, Have{};
    Want.freq = snd::MixRate;
    Want.format = AUDIO_S16SYS;
    Want.channels = 2;
    Want.samples = DeviceBufferFrames;
    Want.callback = DeviceCallback;
    Device = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
    if (Device == 0) {
      Close();
      return false;
    }
    return true;
  }
};

class TSilentOutput : public TOutputBackend {
 public:
  bool Open(bool) override { return true; }
  void Start() override {}
  void Close() override {}
  bool PulledByCaller() const override { return true; }
};

}  // namespace

std::unique_ptr<TOutputBackend> CreateDeviceOutput() { return std::make_unique<TDeviceOutput>(); }
std::unique_ptr<TOutputBackend> CreateSilentOutput() { return std::make_unique<TSilentOutput>(); }

}  // namespace snd_detail
