// Generated spell art: glowing balls and puffs of fire and frost, a ring for the stun wave, jagged
// sparks for the lightning, auras over the caster, and tones for the casts and burns.
#include "tools/writers/DemoSpells.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "base/VRX.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKitRaster.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/PakWriter.h"
#include "tools/writers/PoxWriter.h"
#include "tools/writers/WavWriter.h"

using namespace artkit;

namespace {

// Shared by the five tones in WriteSounds, so the files all have the same rate.
constexpr int32_t EffectRate = 22050;
// The humanoid's casting script: six pictures; the cast look shows the one the caster is at.
constexpr int32_t CastFrames = 6;

// Ends in CR LF, so calls can be chained into header text; nothing is escaped, so a Value must not
// hold a line break of its own.
std::string Line(const std::string& Key, const std::string& Value) { return Key + "=" + Value + "\r\n"; }
std::string Line(const std::string& Key, int32_t Value) { return Line(Key, IntToStr(Value)); }

// A picture of W x H where Heat (x, y from the centre, frame) gives 0 (nothing) to 1 (brightest),
// coloured from Dark to Bright.
TKitPicture Glowing(int32_t W, int32_t H, TColor Dark, TColor Bright,
                    const std::function<double(double X, double Y)>& Heat) {
  // Pixels that Heat leaves cold are not written below and keep what a new TKitPicture holds.
  TKitPicture P(W, H);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) {
      // The half pixel measures from the middle of each pixel, so a width of 40 gives X from -19.5
      // to 19.5, even about the centre. The clamp lets Heat return values below 0 or above 1.
      const double T = std::clamp(Heat(X + 0.5 - W / 2.0, Y + 0.5 - H / 2.0), 0.0, 1.0);
      // Without this test a heat of 0 would still paint plain Dark and fill the whole rectangle;
      // the small margin also trims the faintest rim.
      if (T > 0.06) P.At(X, Y) = NotKey(Mixed(Dark, Bright, T));
    }
  return P;
}

// A soft ball of Radius, flickering with the frame.
TKitPicture Ball(int32_t Size, double Radius, TColor Dark, TColor Bright, uint32_t Seed) {
  return Glowing(Size, Size, Dark, Bright, [&](double X, double Y) {
    // D is 0 at the centre and 1 at Radius, so 1 - D turns negative outside the ball and nothing
    // is drawn there. With Radius 10, a point 5 pixels out starts from a heat of 0.5 before the
    // noise scales it.
    const double D = std::sqrt(X * X + Y * Y) / Radius;
    return (1 - D) * (0.8 + 0.4 * Noise(int32_t(X), int32_t(Y), Seed));
  });
}

// Frames(1, 3, "loop") gives "1,2,3,loop"; a Count of 0 gives End alone.
std::string Frames(int32_t First, int32_t Count, const char* End) {
  std::string Text;
  for (int32_t K = 0; K < Count; ++K) Text += IntToStr(First + K) + ",";
  return Text + End;
}

// A projectile look of Pictures, flying with "Default" (looped over all of them).
TArtResource Projectile(const std::string& Name, int32_t Size, const std::vector<TKitPicture>& Pictures) {
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "PR";
  // The general keys must stand before "[Action Default]", since a key belongs to the section
  // above it. Size must be the width and height of the Pictures, and framesperfacing and the frame
  // list both follow their count.
  R.Header = "[Header]\r\n" + Line("ImageWidth", Size) + Line("ImageHeight", Size) + Line("Blend", "add") +
             Line("Shadow", "no") + Line("UseLighting", "none") + Line("CollisionRadius", 6) +
             Line("CollisionOffset", Size / 2) + Line("CollisionHeight", Size / 2) + Line("Speed", 10) +
             Line("framesperfacing", int32_t(Pictures.size())) + Line("Actions", "Default") +
             "[Action Default]\r\n" + Line("FrameMultiplier", 2) +
             Line("Frames", Frames(1, int32_t(Pictures.size()), "loop"));
  R.Frames = KitFrames(Pictures);
  return R;
}

std::vector<TKitPicture> Balls(int32_t Size, double Radius, TColor Dark, TColor Bright, uint32_t Seed, int32_t Count) {
  std::vector<TKitPicture> Pictures;
  // Each picture takes the next seed, so the ball keeps its place and size and just its noise
  // changes. Callers space their seeds: the fireballs start at 310, 320 and so on, and three
  // pictures each never reach the next one's.
  for (int32_t K = 0; K < Count; ++K) Pictures.push_back(Ball(Size, Radius, Dark, Bright, Seed + uint32_t(K)));
  return Pictures;
}

// The stun wave: a widening, fading ring.
std::vector<TKitPicture> Rings() {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 6; ++K)
    Pictures.push_back(Glowing(40, 40, RGB(90, 40, 160), RGB(235, 210, 255), [&](double X, double Y) {
      // Weighting Y flattens the ring into an ellipse about two thirds as high as it is wide.
      const double D = std::sqrt(X * X + Y * Y * 2.2);
      // The ring's radius goes from 6 to 17 over the six frames, with heat falling to nothing 3.5
      // pixels either side of it. The last factor drops from 1 to 0.375, so the final ring is dim
      // but still drawn.
      return (1 - std::fabs(D - (6 + 2.2 * K)) / 3.5) * (1 - K / 8.0);
    }));
  return Pictures;
}

// A spark of the bolt: a jagged streak across the picture, a different one each frame.
std::vector<TKitPicture> Sparks() {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 6; ++K)
    Pictures.push_back(Glowing(24, 24, RGB(60, 90, 255), RGB(240, 245, 255), [&](double X, double Y) {
      const double Along = (X + 12) / 24;
      // The noise is taken once per block of four columns, so the height of the wave jumps from
      // block to block, which makes the streak jagged. K shifts the sine and picks other noise, so
      // the frames differ.
      const double Wiggle = std::sin(Along * 9 + K * 1.7) * 4 * Noise(int32_t(Along * 6), K, 811);
      return 1 - std::fabs(Y - Wiggle) / 2.2;
    }));
  return Pictures;
}

// Over the humanoid (its image size), with its foot at the same place: a look in step with the
// casting script, the colour gathering about the hands and rising.
TArtResource CastLook(const std::string& Name, TColor Dark, TColor Bright, uint32_t Seed) {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < CastFrames; ++K)
    Pictures.push_back(Glowing(HumanoidWidth, HumanoidHeight, Dark, Bright, [&](double X, double Y) {
      // Runs from 0 on the first frame to 1 on the last; CastFrames must stay above 1, or this
      // divides zero by zero.
      const double Rise = K / double(CastFrames - 1);
      // Y grows downwards, so the glow climbs from 5 pixels below the middle to 20 above it while
      // its radius doubles from 10 to 20.
      const double CY = 5 - 25 * Rise, R = 10 + 10 * Rise;
      const double D = std::sqrt(X * X + (Y - CY) * (Y - CY)) / R;
      return (1 - D) * (0.7 + 0.6 * Noise(int32_t(X), int32_t(Y), Seed + uint32_t(K)));
    }));
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "SC";
  // Unlike the projectiles, this header has no action or frame list, because the caster's own
  // script picks the picture; framesperfacing must therefore agree with that script.
  R.Header = "[Header]\r\n" + Line("ImageWidth", HumanoidWidth) + Line("ImageHeight", HumanoidHeight) +
             Line("Blend", "add") + Line("Shadow", "no") + Line("UseLighting", "none") +
             Line("framesperfacing", CastFrames);
  R.Frames = KitFrames(Pictures);
  return R;
}

// Sparks crawling over the character struck, played once.
TArtResource ShockLook(const std::string& Name) {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 6; ++K)
    Pictures.push_back(Glowing(HumanoidWidth, HumanoidHeight, RGB(40, 70, 255), RGB(235, 240, 255),
                               [&](double X, double Y) {
                                 // The streak swings up to 9 pixels either side of the middle, one
                                 // full wave in about 14 rows, and K moves the wave along between
                                 // frames.
                                 const double Wave = std::sin(Y * 0.45 + K * 2.1) * 9;
                                 // The last factor cuts the streak off 38 rows above and below the
                                 // middle.
                                 return (1 - std::fabs(X - Wave) / 2.5) * (std::fabs(Y) < 38 ? 1 : 0);
                               }));
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "SP";
  R.Header = "[Header]\r\n" + Line("ImageWidth", HumanoidWidth) + Line("ImageHeight", HumanoidHeight) +
             Line("Blend", "add") + Line("Shadow", "no") + Line("UseLighting", "none") +
             Line("framesperfacing", 6) + Line("FrameMultiplier", 2) + Line("Actions", "Default") +
             "[Action Default]\r\n" + Line("Frames", Frames(1, 6, "end"));
  R.Frames = KitFrames(Pictures);
  return R;
}

// Resource names use backslashes, while a loose file needs a real path: folder "out" and
// "engine\FX\FireBallCast.pox" give "out/engine/FX/FireBallCast.pox". Backslashes in Folder are
// turned as well.
std::string Loose(const std::string& Folder, const std::string& Name) {
  std::string Path = IncludeTrailingBackslash(Folder) + Name;
  std::replace(Path.begin(), Path.end(), '\\', '/');
  return Path;
}

void WriteSounds(const std::string& Folder) {
  const std::string Sfx = Loose(Folder, "sfx/");
  if (!ForceDirectories(Sfx)) throw std::runtime_error("cannot make " + Sfx);
  // Stops at the first file that fails; those written before it stay on disk.
  auto Wav = [&](const std::string& Name, const TPcmData& Pcm) {
    if (!WriteWav(Sfx + Name, Pcm)) throw std::runtime_error("cannot write " + Sfx + Name);
  };
  // These names are repeated in DemoSpellSoundNames, so a sound added or renamed here must be
  // changed there too.
  Wav("superfirecast.wav", ToneSweep(180, 520, 0.4, EffectRate, 101, 0.5));
  Wav("freezespell.wav", ToneSweep(1800, 900, 0.45, EffectRate, 103, 0.4));
  Wav("supersonicstun.wav", ToneSweep(90, 1400, 0.35, EffectRate, 107, 0.5));
  Wav("superelectricbolt.wav", ToneClick(0.3, EffectRate, 109, 0.6));
  Wav("fireballBurn.wav", ToneSweep(400, 60, 0.5, EffectRate, 113, 0.6));
}

}  // namespace

// Draws everything anew on each call. The size given to Projectile and the size of the pictures
// are separate arguments and must be changed together.
std::vector<TArtResource> DemoSpellArt() {
  std::vector<TArtResource> Art;
  Art.push_back(CastLook("engine\\FX\\FireBallCast.pox", RGB(170, 40, 0), RGB(255, 230, 120), 201));
  Art.push_back(CastLook("engine\\FX\\FreezeRayCast.pox", RGB(20, 60, 170), RGB(210, 240, 255), 211));
  Art.push_back(CastLook("engine\\FX\\SonicStunCast.pox", RGB(90, 40, 160), RGB(235, 210, 255), 221));
  Art.push_back(CastLook("engine\\FX\\ElectricBoltCast.pox", RGB(40, 70, 255), RGB(240, 245, 255), 231));
  Art.push_back(KitProjectile("engine\\projectiles\\FireBallExplode.pox"));
  for (int32_t K = 1; K <= 6; ++K)  // the trail thins out behind the head
    Art.push_back(Projectile("engine\\projectiles\\FireBall" + IntToStr(K) + ".pox", 32,
                             Balls(32, 11.0 - K, RGB(150, 30, 0), RGB(255, 200, 80), 300 + uint32_t(10 * K), 3)));
  Art.push_back(Projectile("engine\\projectiles\\FrostBall.pox", 32, Balls(32, 10, RGB(30, 80, 200), RGB(230, 250, 255), 401, 3)));
  Art.push_back(
      Projectile("engine\\projectiles\\SmallFrostBall.pox", 16, Balls(16, 5, RGB(30, 80, 200), RGB(230, 250, 255), 411, 3)));
  Art.push_back(Projectile("engine\\projectiles\\sonicstun.pox", 40, Rings()));
  Art.push_back(Projectile("engine\\projectiles\\smalllightning.pox", 24, Sparks()));
  Art.push_back(ShockLook("engine\\fx\\ShockReceive.pox"));
  return Art;
}

std::vector<std::string> DemoSpellSoundNames() {
  return {"superfirecast.wav", "freezespell.wav", "supersonicstun.wav", "superelectricbolt.wav", "fireballBurn.wav"};
}

void WriteDemoSpells(const std::string& GameDir) {
  // Remembers whether this call started the driver, so that one the caller already had running is
  // left running.
  const bool Started = !DriverHandle;
  if (Started && !VRXInit(GameDir)) throw std::runtime_error("no effects driver in " + GameDir);
  try {
    std::vector<TPakWriterEntry> Entries;
    // The art is released when this loop ends, before the driver is shut down; Entries keeps just
    // the names and the finished bytes.
    for (const TArtResource& R : DemoSpellArt()) Entries.push_back({R.Name, PoxBytes(R.Pox())});
    AddToPak(IncludeTrailingBackslash(GameDir) + DemoArchiveNames[2], Entries);  // the engine archive
    // The sounds go beside the archive as loose files, not into it.
    WriteSounds(GameDir);
  } catch (...) {
    // A driver started here must be stopped on failure as well, before the error goes on to the
    // caller.
    if (Started) VRXShutDown();
    throw;
  }
  if (Started) VRXShutDown();
}

void WriteSpellFiles(const std::string& Folder, const std::vector<std::string>& Skip) {
  for (const TArtResource& R : DemoSpellArt()) {
    // Compared before Loose turns the slashes, so a name in Skip must be written with backslashes
    // to match.
    if (std::any_of(Skip.begin(), Skip.end(), [&](const std::string& S) { return SameText(S, R.Name); })) continue;
    const std::string Path = Loose(Folder, R.Name);
    ForceDirectories(ExtractFilePath(Path));
    WritePoxFile(Path, R.Pox());
  }
  // Skip has no effect on the sounds; all five are written.
  WriteSounds(Folder);
}
