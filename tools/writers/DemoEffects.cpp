// Draws and writes the demo's effect art.
#include "tools/writers/DemoEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "base/VRX.h"
#include "platform/SysUtils.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/PakWriter.h"

namespace {

constexpr double Pi = std::numbers::pi;

std::string Line(const std::string& Key, const std::string& Value) { return Key + "=" + Value + "\r\n"; }
std::string Line(const std::string& Key, int32_t Value) { return Line(Key, IntToStr(Value)); }

// Frame numbers First .. First + Count - 1 and the end word.
std::string FrameList(int32_t First, int32_t Count, const char* End) {
  std::string Text;
  for (int32_t I = 0; I < Count; ++I) Text += IntToStr(First + I) + ",";
  return Text + End;
}

// An action whose facing F shows frames F x Count + 1 ..., or (PerFacing false) one plain script.
std::string Action(const std::string& Name, int32_t Count, const char* End, bool PerFacing) {
  std::string Text = "[Action " + Name + "]\r\n";
  if (!PerFacing) return Text + Line("Frames", FrameList(1, Count, End));
  for (int32_t F = 0; F < 8; ++F) Text += Line(std::string(KitFacingName(F)) + "Frames", FrameList(F * Count + 1, Count, End));
  return Text;
}

std::string Header(int32_t W, int32_t H, int32_t FramesPerFacing, const std::string& Actions) {
  return "[Header]\r\n" + Line("ImageWidth", W) + Line("ImageHeight", H) + Line("Blend", "add") + Line("Shadow", "no") +
         Line("UseLighting", "none") + Line("framesperfacing", FramesPerFacing) + Line("CollisionOffset", W / 2) +
         Line("CollisionHeight", H - 10) + Line("Actions", Actions);
}

uint8_t Channel(double V) { return uint8_t(std::clamp(V, 0.0, 255.0)); }

// A soft disc: Core at the centre fading to Rim at the edge, over what is there.
void Disc(TKitPicture& P, double CX, double CY, double R, TColor Core, TColor Rim) {
  for (int32_t Y = std::max(0, int32_t(CY - R)); Y <= std::min(P.Height - 1, int32_t(CY + R)); ++Y)
    for (int32_t X = std::max(0, int32_t(CX - R)); X <= std::min(P.Width - 1, int32_t(CX + R)); ++X) {
      const double D = std::hypot(X - CX, Y - CY) / std::max(R, 0.5);
      if (D > 1) continue;
      auto Mix = [&](int Shift) { return Channel(((Core >> Shift) & 255) * (1 - D) + ((Rim >> Shift) & 255) * D); };
      P.At(X, Y) = RGB(Mix(0), Mix(8), Mix(16));
    }
}

// A four-pointed star of arm length R.
void Star(TKitPicture& P, double CX, double CY, double R, TColor Color) {
  for (int32_t Arm = 0; Arm < 4; ++Arm) {
    const double A = Arm * Pi / 2;
    for (double T = 0; T <= R; T += 0.5) {
      const double W = 1.5 * (1 - T / R);
      for (double S = -W; S <= W; S += 0.5) {
        const int32_t X = int32_t(std::lround(CX + std::cos(A) * T - std::sin(A) * S));
        const int32_t Y = int32_t(std::lround(CY + std::sin(A) * T + std::cos(A) * S));
        if (X >= 0 && X < P.Width && Y >= 0 && Y < P.Height) P.At(X, Y) = Color;
      }
    }
  }
}

// A burst pointing the way facing F looks, growing over three frames.
TArtResource GunFlash(const std::string& Name, int32_t Size, TColor Core, TColor Rim) {
  std::vector<TKitPicture> Pictures;
  for (int32_t F = 0; F < 8; ++F) {
    const double A = -Pi / 2 + F * Pi / 4;  // the kit's facings turn from the viewer
    for (int32_t K = 0; K < 3; ++K) {
      TKitPicture P(Size, Size);
      const double C = Size / 2.0, R = Size * (0.18 + 0.08 * K);
      Disc(P, C + std::cos(A) * R, C + std::sin(A) * R, R, Core, Rim);
      Disc(P, C, C, R * 0.6, RGB(255, 255, 255), Core);
      Pictures.push_back(std::move(P));
    }
  }
  TArtResource R{Name, "SP", Header(Size, Size, 3, "Default") + Action("Default", 3, "end", true), KitFrames(Pictures)};
  return R;
}

TArtResource Knockout() {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 8; ++K) {
    TKitPicture P(HumanoidWidth, HumanoidHeight);
    for (int32_t S = 0; S < 5; ++S) {
      const double A = 2 * Pi * (S / 5.0 + K / 40.0);
      Star(P, 48 + std::cos(A) * 18, 10 + std::sin(A) * 5, 5, S % 2 ? RGB(255, 230, 60) : RGB(255, 255, 160));
    }
    Pictures.push_back(std::move(P));
  }
  return TArtResource{"engine\\fx\\knockout.pox", "SP",
                      Header(HumanoidWidth, HumanoidHeight, 8, "Default") + Action("Default", 8, "loop", false),
                      KitFrames(Pictures)};
}

// Slide looks: shards or gusts about the feet, six frames, one script for every facing.
TArtResource SlideLook(const std::string& Name, const std::string& Move, bool Ice) {
  constexpr int32_t W = 80, H = HumanoidHeight;
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 6; ++K) {
    TKitPicture P(W, H);
    for (int32_t I = 0; I < 9; ++I) {
      const double A = 2 * Pi * I / 9 + K * 0.35;
      const double X = W / 2.0 + std::cos(A) * (14 + 4 * (I % 3)), Y = H - 12 + std::sin(A) * 6 - (Ice ? (K + I) % 4 * 2 : 0);
      if (Ice) Disc(P, X, Y, 3 + I % 2, RGB(235, 250, 255), RGB(120, 190, 255));
      else Disc(P, X, Y - 20 * ((I + K) % 3) / 2.0, 2.5, RGB(250, 250, 250), RGB(150, 160, 170));
    }
    Pictures.push_back(std::move(P));
  }
  return TArtResource{Name, "SP",
                      Header(W, H, 6, Move + ",Default") + Action(Move, 6, "loop", false) + Action("Default", 6, "loop", false),
                      KitFrames(Pictures)};
}

TArtResource HaloBall() {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 8; ++K) {
    TKitPicture P(16, 16);
    Disc(P, 7.5, 7.5, 1 + K * 0.55, RGB(210, 210, 210), RGB(90, 90, 90));
    Pictures.push_back(std::move(P));
  }
  return TArtResource{"engine\\fx\\haloball.pox", "SP", Header(16, 16, 8, "Default") + Action("Default", 8, "loop", false),
                      KitFrames(Pictures)};
}

// Flame tongues licking up round the body; image I flickers by its number.
TArtResource FlameBody(const std::string& Name, TColor Core, TColor Rim) {
  const int32_t N = HumanoidImageCount();
  std::vector<TKitPicture> Pictures;
  for (int32_t I = 0; I < N; ++I) {
    TKitPicture P(HumanoidWidth, HumanoidHeight);
    for (int32_t T = 0; T < 9; ++T) {
      const double X = 26 + T * 5.5, Phase = (I * 3 + T * 5) % 7;
      for (double Y = HumanoidFootY; Y > 14 + Phase * 3 + (T % 3) * 6; Y -= 2)
        Disc(P, X + std::sin(Y / 9 + Phase) * 3, Y, 1.5 + 4.5 * (Y - 10) / HumanoidFootY, Core, Rim);
    }
    Pictures.push_back(std::move(P));
  }
  return TArtResource{Name, "SP",
                      Header(HumanoidWidth, HumanoidHeight, 8, "stand,attackstance") + Action("stand", 8, "loop", false) +
                          Action("attackstance", 8, "loop", false),
                      KitFrames(Pictures)};
}

// A ring of sparks rising round the body over Count frames, each shown Multiplier game frames: a
// power coming on ("Default") or being cast ("Cast").
TArtResource RisingRing(const std::string& Name, TColor Core, TColor Rim, int32_t Count = 8, int32_t Multiplier = 1) {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < Count; ++K) {
    TKitPicture P(HumanoidWidth, HumanoidHeight);
    const double Y = HumanoidFootY - K * (HumanoidFootY - 12) / double(Count - 1);
    for (int32_t I = 0; I < 12; ++I) {
      const double A = 2 * Pi * I / 12 + K * 0.3 * (8.0 / Count);  // a turn as wide over any count
      Disc(P, HumanoidWidth / 2.0 + std::cos(A) * 22, Y + std::sin(A) * 7, 2.5, Core, Rim);
    }
    Pictures.push_back(std::move(P));
  }
  std::string Head = Header(HumanoidWidth, HumanoidHeight, Count, "Default,Cast");
  if (Multiplier != 1) Head += Line("FrameMultiplier", Multiplier);
  return TArtResource{Name, "SP", Head + Action("Default", Count, "end", false) + Action("Cast", Count, "end", false),
                      KitFrames(Pictures)};
}

// A hold growing from the feet up over the body in eight frames, lattice lines of Light on Dark;
// the last frame stays while the hold lasts.
TArtResource GrowingBlock(const std::string& Name, TColor Light, TColor Dark) {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 8; ++K) {
    TKitPicture P(HumanoidWidth, HumanoidHeight);
    const int32_t Top = HumanoidFootY - (K + 1) * (HumanoidFootY - 8) / 8;
    for (int32_t Y = Top; Y <= HumanoidFootY; ++Y)
      for (int32_t X = HumanoidWidth / 2 - 20; X <= HumanoidWidth / 2 + 20; ++X)
        P.At(X, Y) = ((X + Y) % 7 == 0 || Y == Top) ? Light : Dark;
    Pictures.push_back(std::move(P));
  }
  return TArtResource{Name, "SP",
                      Header(HumanoidWidth, HumanoidHeight, 8, "Default") + Action("Default", 8, "end", false),
                      KitFrames(Pictures)};
}

// A shield's coming on lasts as long as it needs to recover after taking a blow (its flash
// period): 20 frames of 2, 40 frames, a little longer than the Ember King's blows come apart
// without Slow Time. The Fire Shield then takes about every other blow of his, and a hero who only
// stands behind it loses. At 32 it took about three in four and he stood for ever; at 48 a hero
// who fought him on the hardest level without Slow Time came out of it near death.
constexpr int32_t ShieldRingFrames = 20, ShieldRingMultiplier = 2;

// ---- the powers' own looks ----

// A ring of sparks round the body that spreads out and fades over eight frames; Rise lifts it from
// the feet to the head as it goes.
TArtResource PowerLook(const std::string& Name, TColor Core, TColor Rim, bool Rise) {
  std::vector<TKitPicture> Pictures;
  for (int32_t K = 0; K < 8; ++K) {
    TKitPicture P(HumanoidWidth, HumanoidHeight);
    const double R = 12 + K * 3.5, CY = Rise ? HumanoidFootY - 8 - K * 8 : HumanoidHeight / 2.0;
    for (int32_t I = 0; I < 10; ++I) {
      const double A = 2 * Pi * I / 10 + K * 0.3;
      Disc(P, HumanoidFootX + std::cos(A) * R, CY + std::sin(A) * R / 2, 4 - K * 0.3, Core, Rim);
    }
    Pictures.push_back(std::move(P));
  }
  return TArtResource{Name, "SP",
                      Header(HumanoidWidth, HumanoidHeight, 8, "Default") + Action("Default", 8, "end", false),
                      KitFrames(Pictures)};
}

void AddPowerLooks(std::vector<TArtResource>& Art) {
  struct TLook {
    const char* File;
    TColor Core, Rim;
    bool Rise;
  };
  const TLook Looks[] = {
      {"superspeed", RGB(255, 250, 160), RGB(230, 160, 20), false},
      {"strengthreceive", RGB(255, 200, 120), RGB(220, 90, 20), true},
      {"knockback", RGB(255, 150, 120), RGB(200, 30, 20), false},
      {"frenzy", RGB(255, 120, 120), RGB(160, 0, 30), false},
      {"awareness", RGB(255, 170, 170), RGB(200, 40, 40), false},
      {"infravision", RGB(255, 190, 90), RGB(220, 60, 0), true},
      {"dangersense", RGB(255, 255, 255), RGB(150, 150, 150), false},
      {"teleport", RGB(220, 255, 255), RGB(40, 200, 255), true},
      {"iceslidecast", RGB(235, 250, 255), RGB(120, 190, 255), true},
      {"invisibility", RGB(230, 230, 240), RGB(120, 120, 140), true},
      {"smokescreen", RGB(200, 200, 200), RGB(80, 80, 80), false},
      {"illusiondecoy", RGB(230, 180, 255), RGB(120, 40, 200), true},
  };
  for (const TLook& L : Looks)
    Art.push_back(PowerLook(std::string("engine\\fx\\") + L.File + ".pox", L.Core, L.Rim, L.Rise));
}

}  // namespace

std::vector<TArtResource> DemoEffectArt() {
  std::vector<TArtResource> Art;
  Art.push_back(GunFlash("engine\\fx\\muzzleflare.pox", 48, RGB(255, 240, 150), RGB(255, 160, 40)));
  Art.push_back(GunFlash("engine\\fx\\turritfire.pox", 64, RGB(255, 180, 80), RGB(200, 60, 20)));
  Art.push_back(Knockout());
  Art.push_back(SlideLook("engine\\fx\\iceslidechunk.pox", "slide", true));
  Art.push_back(SlideLook("engine\\fx\\windslide.pox", "Attack1", false));
  Art.push_back(HaloBall());
  Art.push_back(FlameBody("engine\\fx\\MaleFlameBody.pox", RGB(255, 230, 120), RGB(220, 60, 10)));
  Art.push_back(FlameBody("engine\\fx\\FeMaleFlameBody.pox", RGB(255, 220, 140), RGB(230, 70, 40)));
  Art.push_back(FlameBody("engine\\fx\\WyldFlameBody.pox", RGB(200, 255, 200), RGB(40, 160, 255)));
  // The hold powers: each one's coming on or cast, and its hold.
  struct THoldArt {
    const char *Cast, *Hold;
    TColor Light, Dark;
  };
  for (const THoldArt& H : {THoldArt{"engine\\fx\\immobilizeReceive.pox", "engine\\Fx\\iceblock.pox", RGB(200, 240, 255), RGB(40, 90, 150)},
                            THoldArt{"engine\\fx\\entanglecast.pox", "engine\\fx\\entanglereceive.pox", RGB(170, 230, 90), RGB(40, 90, 20)},
                            THoldArt{nullptr, "engine\\fx\\KudzuHandReceive.pox", RGB(140, 220, 120), RGB(30, 80, 30)},
                            THoldArt{"engine\\fx\\psychicholdcast.pox", "engine\\Fx\\psychicholdreceive.pox", RGB(240, 180, 255), RGB(90, 30, 120)},
                            THoldArt{"engine\\fx\\stasisfieldcast.pox", "engine\\fx\\stasisfieldreceive.pox", RGB(255, 255, 255), RGB(90, 90, 110)}}) {
    if (H.Cast) Art.push_back(RisingRing(H.Cast, H.Light, H.Dark));
    Art.push_back(GrowingBlock(H.Hold, H.Light, H.Dark));
  }
  Art.push_back(GunFlash("engine\\fx\\immobilizeCast.pox", 48, RGB(230, 250, 255), RGB(80, 160, 255)));
  Art.push_back(GunFlash("engine\\fx\\KudzuHandSmoke.pox", 64, RGB(200, 220, 180), RGB(70, 110, 60)));
  // The shields: each one's coming on and its flash towards a blow.
  struct TShieldArt {
    const char *Activate, *Flash;
    TColor Core, Rim;
  };
  for (const TShieldArt& S : {TShieldArt{"engine\\fx\\flameshieldactivate.pox", "engine\\fx\\flameshield.pox", RGB(255, 240, 140), RGB(230, 90, 20)},
                              TShieldArt{"engine\\fx\\iceshieldactivate.pox", "engine\\FX\\iceshield.pox", RGB(230, 250, 255), RGB(90, 170, 255)},
                              TShieldArt{"engine\\fx\\forcefieldactivate.pox", "engine\\fx\\forcefield.pox", RGB(240, 240, 255), RGB(120, 120, 220)},
                              TShieldArt{"engine\\fx\\shockfieldactivate.pox", "engine\\fx\\shockfield.pox", RGB(255, 255, 200), RGB(200, 200, 40)},
                              TShieldArt{"engine\\fx\\BulletShieldActivate.pox", "engine\\fx\\BulletShieldReceive.pox", RGB(230, 230, 230), RGB(120, 120, 130)}}) {
    Art.push_back(RisingRing(S.Activate, S.Core, S.Rim, ShieldRingFrames, ShieldRingMultiplier));
    Art.push_back(GunFlash(S.Flash, 64, S.Core, S.Rim));
  }
  AddPowerLooks(Art);
  return Art;
}

void WriteDemoEffects(const std::string& GameDir) {
  const bool OwnDriver = !DriverHandle;
  if (OwnDriver && !VRXInit(GameDir)) throw std::runtime_error("no effects driver in " + GameDir);
  std::vector<TPakWriterEntry> Entries;
  try {
    for (const TArtResource& R : DemoEffectArt()) Entries.push_back({R.Name, PoxBytes(R.Pox())});
  } catch (...) {
    if (OwnDriver) VRXShutDown();
    throw;
  }
  if (OwnDriver) VRXShutDown();
  AddToPak(IncludeTrailingBackslash(GameDir) + DemoArchiveNames[2], Entries);
}
