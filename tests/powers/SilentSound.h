// The sound control on the silent backend for tests that follow what plays: a steady tone written
// under the folder's "sfx" for each sound named, full effects volume, and a listener the view
// follows at (X, Y). Everything is put back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "base/FModCntrlUnit.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "tests/support/ProgramSeamStub.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/WavWriter.h"

class TSilentSound {
 public:
  TSilentSound(const TTempFolder& Folder, std::initializer_list<const char*> Sounds, int32_t X, int32_t Y) {
    snd::SetBackend(snd::TSoundBackend::Silent);
    EXPECT_TRUE(ForceDirectories(Folder.File("sfx")));
    for (const char* Name : Sounds)
      EXPECT_TRUE(WriteWav(Folder.File(std::string("sfx/") + Name), ToneConstant(4000, 4000, 4000, 44100, 1)));
    Control = std::make_unique<TSoundControl>();
    SoundControl = Control.get();
    Control->SoundPath = Folder.Path + "/";
    Control->Setup();
    Control->SetMasterSFXVolume(255);
    Seam.Following = true;
    Seam.ListenerX = X;
    Seam.ListenerY = Y;
  }
  ~TSilentSound() {
    SoundControl = nullptr;
    Control.reset();
    snd::SetBackend(snd::TSoundBackend::Auto);
  }
  TSilentSound(const TSilentSound&) = delete;
  TSilentSound& operator=(const TSilentSound&) = delete;

  // Channels playing now.
  static int Sounding() {
    int N = 0;
    for (int32_t Channel = 0; Channel < snd::GetMaxChannels(); ++Channel) N += snd::IsPlaying(Channel);
    return N;
  }

  std::unique_ptr<TSoundControl> Control;
  TProgramSeamStub Seam;
};
