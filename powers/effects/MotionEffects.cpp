// The motion effects: after-images, slides and flaming bodies.
#include "powers/effects/MotionEffects.h"

#include <string>
#include <typeinfo>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"
#include "powers/effects/Effects.h"

// ---- the own animation ----

void TOwnAnimationEffect::OwnDoAction(const std::string& Name, const std::string& FacingText, TScriptMode Mode,
                                      const char* ErrorText) {
  Guard(ErrorText, [&] {
    // Saved before the base call so that KeepPlace can put them back: a flame whose owner turns at
    // script position 3 goes on at position 3 of the new script instead of starting over. When no
    // script results, nothing is restored.
    const uint16_t KeptDelay = Delay, KeptPos = ScriptPos;
    const int32_t KeptCountdown = Countdown;
    TEffect::DoAction(Name, FacingText);
    if (!Script) return;
    switch (Mode) {
      case TScriptMode::Once: AnimMode = 0; break;
      case TScriptMode::Loop: AnimMode = 1; break;
      case TScriptMode::KeepPlace:
        Delay = KeptDelay;
        ScriptPos = KeptPos;
        Countdown = KeptCountdown;
        break;
    }
  });
}

void TOwnAnimationEffect::OwnUpdateScript(const char* ErrorText) {
  Guard(ErrorText, [&] { TEffect::UpdateScript(); });
}

// ---- after-images ----

TPoint AfterImageOffset(uint8_t Facing, int32_t Count, int32_t Half) {
  // The offset points away from the facing, so the image trails behind. Count 10 and Half 5 give
  // (10, 5) for NW, right and down, and (-10, -5) for SE; on the diagonals the vertical part is
  // Count less Half, about half the step.
  const int32_t N = Count, H = Half;
  switch (Facing) {
    case 0: return TPoint{N, N - H};    // NW
    case 1: return TPoint{0, N};        // NN
    case 2: return TPoint{-N, N - H};   // NE
    case 3: return TPoint{-N, 0};       // EE
    case 4: return TPoint{-N, H - N};   // SE
    case 5: return TPoint{0, -N};       // SS
    case 6: return TPoint{N, H - N};    // SW
    default: return TPoint{N, 0};       // WW
  }
}

TAfterImage::TAfterImage(const char* APowerName, const char* AClassName) : PowerName(APowerName), ClassName(AClassName) {
  Duration = 50;
}

// The base Adjust is not called; a copy only needs to know whose image to draw.
void TAfterImage::Adjust(TCharacter* Character) { Owner = Character; }

int32_t TAfterImage::CopiesOnOwner() const {
  int32_t Copies = 0;
  // Compares the exact class, so TSpeed and TFrenzy copies on one owner are counted apart. The
  // calling copy is in the list too, so a result of 1 means it is the last.
  for (const auto& Effect : Owner->Effects)
    if (Effect && typeid(*Effect) == typeid(*this)) ++Copies;
  return Copies;
}

// The copy hands the chain on at its eleventh frame, or (after an echo) when it is the last one.
bool TAfterImage::DoFrame() {
  return GuardValue(std::string("Error ") + ClassName + ".DoFrame ", false, [&] {
    if (Owner && Owner->HasActivePower(PowerName)) {
      // Both hand-overs depend on the power still being active. Once it is off no copy is added,
      // and the chain ends as the remaining ones run out.
      if (Fade == 40) Owner->AddEffect(NextCopy());
      if (Fade == 0 && CopiesOnOwner() == 1) Owner->AddEffect(NextCopy());
    }
    const bool Done = TEffect::DoFrame();
    if (!Done) {
      // Fade falls and Count grows by 1 a frame, Half by 1 every second frame: ten frames add 10
      // to Count and 5 to Half, which gives AfterImageOffset its flatter diagonal.
      --Fade;
      ++Count;
      if (Toggle) ++Half;
      Toggle = !Toggle;
    }
    return Done;
  });
}

void TAfterImage::DrawCopy(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest) {
  TRLESprite* Image = OwnerImage(*Owner);
  if (!Image) return;
  const TOwnerColor C = OwnerColor(*Owner);
  Image->DrawColorized(Index, X, Y, Dest, C.C1, C.C2, C.C3, Fade, 100);
}

void TAfterImage::DrawEcho(int32_t Frame, const TBitPlaneDesc& Dest) {
  // Frames count from 1 and images from 0, so frame 70 shows image 69 and Frame - 2 picks image
  // 68, the one before it.
  DrawCopy(Frame - 2, 0, 0, Dest);
  // Set after drawing, because DrawCopy still needs the old Fade. An echo may never pass Fade 40,
  // so Fade 0 is what lets DoFrame start a new copy when this was the last.
  Duration = 1;
  Fade = 0;
}

TSpeed::TSpeed() : TAfterImage("superspeed", "TSpeed") {}

void TSpeed::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error Effects.TSpeed RenderLocked1: ", [&] {
    if (!Owner || Owner->Frozen || HasLayeredLook(*Owner)) return;
    const int32_t F = Owner->Frame;
    if (F >= 1 && F <= 64) {
      const TPoint At = AfterImageOffset(uint8_t(Owner->Facing), Count, Half);
      DrawCopy(F, At.X, At.Y, Dest);  // the image after the one shown
    } else if (F > 65 && F < 320 && F % 8 > 1) {
      DrawEcho(F, Dest);
    }
  });
}

TFrenzy::TFrenzy() : TAfterImage("superfrenzy", "TFrenzy") {}

void TFrenzy::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error Effects.TFrenzy RenderLocked1: ", [&] {
    if (!Owner || HasLayeredLook(*Owner)) return;
    const int32_t F = Owner->Frame;
    // Takes frames 98 to 351 with the same remainder test as TSpeed: 98 to 103 echo, 104 and 105
    // do not. There is no trailing image for other frames.
    if (F > 97 && F < 352 && F % 8 > 1) DrawEcho(F, Dest);
  });
}

// ---- slides ----

namespace {
// 417 and 456 are the first and last owner frame during which the slide is drawn, both included; 4
// and 1 shift it from its centred place.
const TSlideLook IceSlide{"engine\\Fx\\iceslidechunk.pox",
                          "slide",
                          417,
                          456,
                          4,
                          1,
                          true,
                          "Error TIceSpeed.Create ",
                          "Error TIceSpeed.Adjust ",
                          "Error TIceSpeed.DoAction ",
                          "Error TIceSpeed.DoFrame ",
                          "Error TIceSpeed.updateScript ",
                          "Error Effects.TIceSpeed RenderLocked2: "};
const TSlideLook WindSlide{"engine\\fx\\windslide.pox",
                           "Attack1",
                           449,
                           488,
                           0,
                           0,
                           false,
                           "Error TWindSpeed.Create ",
                           "Error TWindSpeed.Adjust ",
                           "Error TWindSpeed.DoAction ",
                           "Error TWindSpeed.DoFrame ",
                           "Error TWindSpeed.updatescript ",
                           "Error Effects.TWindSpeed RenderLocked2: "};
}  // namespace

TSlideEffect::TSlideEffect(const TSlideLook& ALook) : Look(ALook) {
  Duration = 50;
  Guard(Look.Create, [&] {
    OwnResource = OpenResource(Look.FileName);
    // Without the art the effect still lives on its owner; RenderLocked finds no resource and
    // draws nothing.
    if (!OwnResource) return;
    OwnResource->BlendAmount = 75;
    OwnResource->BlendMode = 9;
    OwnResource->Shadow = false;
    SetResource(OwnResource.get());
  });
}

// Resource points into OwnResource, which is freed before the base destructor runs. Clearing it
// here keeps the base from seeing a dangling pointer.
TSlideEffect::~TSlideEffect() { Resource = nullptr; }

void TSlideEffect::Adjust(TCharacter* Character) {
  Guard(Look.AdjustError, [&] {
    Owner = Character;
    // Runs at every stat calculation, so each one starts the action again from its beginning.
    if (Owner) OwnDoAction(Look.AdjustAction, Owner->FacingString(), TScriptMode::Once, Look.DoActionError);
  });
}

bool TSlideEffect::DoFrame() {
  Guard(Look.DoFrameError, [&] {
    if (!Owner) return;
    const auto Facing = uint8_t(Owner->Facing);
    // A turn switches to "Default" in the new facing rather than repeating the action Adjust
    // began.
    if (Facing != LastFacing) {
      OwnDoAction("Default", Owner->FacingString(), TScriptMode::Once, Look.DoActionError);
      LastFacing = Facing;
    }
    OwnUpdateScript(Look.UpdateError);
  });
  // The base DoFrame is not called and the result stays false, so the effect does not end by its
  // own Duration; its maker or owner has to remove it.
  return false;
}

void TSlideEffect::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard(Look.RenderError, [&] {
    if (!Owner || !Resource || !Resource->Image) return;
    if (Owner->Frame < Look.FirstFrame || Owner->Frame > Look.LastFrame) return;
    int32_t A, B;
    BlendParameters(Resource->BlendMode, Resource->BlendAmount, A, B);
    // Centres the art on the foot point across and on the owner's image in height. OffsetX 60,
    // width 40 and AddX 4 give X 44; heights 120 and 80 with AddY 1 give Y 21.
    const int32_t X = Owner->OffsetX - Resource->ImageWidth / 2 + Look.AddX;
    const int32_t Y = (Owner->ImageHeight - Resource->ImageHeight) / 2 + Look.AddY;
    Resource->Image->DrawBlend(int32_t(Frame) - 1, X, Y, Dest, A, B);
    // Reached only when the slide was really drawn, so no trail is dropped outside its frame
    // range.
    DropTrail();
  });
}

TIceSpeed::TIceSpeed() : TSlideEffect(IceSlide) {}

void TIceSpeed::IceTrail() {
  Guard("Error TIceSpeed.IceTrail ", [&] {
    // The trail is optional: without a sprite manager, or when no decal is made, the slide goes on
    // without it.
    if (!SpriteManager || !Owner) return;
    auto* Decal = SpriteManager->New<TIceTrail>(nullptr, Owner->X + 5, Owner->Y - 7, Owner->Z - 2, 0);
    if (!Decal) return;
    Decal->Lifetime = 10;
    Decal->TintR = 200;
    Decal->TintG = 25;
    Decal->TintB = 0;
    Decal->BlendAmount = 50;
  });
}

TWindSpeed::TWindSpeed() : TSlideEffect(WindSlide) {}

// ---- flaming bodies ----

namespace {
constexpr const char* FlameSound = "superflamingbody.wav";
// One past the facings 0 to 7, so it differs from any real facing and forces a new choice of
// action.
constexpr uint8_t NoFacing = 8;
}  // namespace

TFlameBodyEffect::TFlameBodyEffect() {
  Duration = 50;
  Guard("Error TFlameBodyEffect.Create ", [&] {
    // The sound starts with the making, before there is an owner; FollowOwner later sets volume
    // and pan from the owner's place.
    if (!SoundControl) return;
    SoundControl->LoadPowerSFX(FlameSound);
    SoundChannel = SoundControl->PlayWave(FlameSound, 0, 0, true);
  });
}

TFlameBodyEffect::~TFlameBodyEffect() {
  Guard("Error TFlameBodyEffect.Destroy ", [&] {
    // A channel below 0 means nothing is playing. Without the stop the sound could outlast the
    // effect.
    if (SoundControl && SoundChannel >= 0) SoundControl->StopWave(SoundChannel);
    SoundChannel = -1;
  });
}

void TFlameBodyEffect::Adjust(TCharacter* Character) {
  Guard("Error TFlameBodyEffect.Adjust ", [&] {
    // Only the first call with a character counts, so later stat calculations do not restart the
    // flame.
    if (Adjusted || !Character) return;
    Adjusted = true;
    Owner = Character;
    OwnDoAction("stand", Owner->FacingString(), TScriptMode::KeepPlace, "Error TFlameBodyEffect.DoAction ");
  });
}

bool TFlameBodyEffect::FollowOwner() {
  // Owner must be set. While it is frozen the false result makes DoFrame skip its choice of flame,
  // and the sound keeps its last volume and pan.
  if (Owner->Frozen) {
    Frame = 0;
    return false;
  }
  int32_t Pan = 0, Volume = 0;
  GetSoundVolumeAndPan(Pan, Volume, Owner->X, Owner->Y);
  if (SoundControl && SoundChannel >= 0) {
    SoundControl->SetChannelVolume(SoundChannel, Volume);
    SoundControl->SetChannelPan(SoundChannel, Pan);
  }
  return true;
}

void TFlameBodyEffect::ChooseFlame(const std::string& Action, uint8_t& Kept, uint8_t* Cleared) {
  const auto Facing = uint8_t(Owner->Facing);
  if (Facing != Kept) {
    OwnDoAction(Action, Owner->FacingString(), TScriptMode::KeepPlace, "Error TFlameBodyEffect.DoAction ");
    Kept = Facing;
    // Forgets the other stance's facing. After "stand" and "attackstance" both at facing 3, a
    // return to "stand" finds 8 kept there, not 3, and chooses the action again; otherwise the
    // attack stance script would run on.
    if (Cleared) *Cleared = NoFacing;
  }
  OwnUpdateScript("Error TFlameBodyEffect.UpdateScript ");
}

bool TFlameBodyEffect::DoFrame() {
  Guard("Error TFlameBodyEffect.DoFrame ", [&] {
    if (!Owner || !FollowOwner()) return;
    const uint16_t F = Owner->Frame;
    // Two ranges of owner frames run the flame's own script, each with its own remembered facing.
    // In all others the flame copies the owner's frame number, so its art must be laid out like
    // the owner's.
    if (F >= 1073 && F <= 1080) ChooseFlame("stand", LastFacing, &StanceFacing);
    else if (F >= 1081 && F <= 1120) ChooseFlame("attackstance", StanceFacing, &LastFacing);
    else Frame = F;
  });
  return false;
}

void TFlameBodyEffect::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error Effects.TFlameBodyEffect RenderLocked2: ", [&] {
    if (!Owner || !Resource || !Resource->Image) return;
    int32_t A, B;
    BlendParameters(Resource->BlendMode, Resource->BlendAmount, A, B);
    // Frame counts from 1, the images from 0. Only the height is centred: 120 against 80 gives Y
    // 20.
    Resource->Image->DrawBlend(int32_t(Frame) - 1, 0, (Owner->ImageHeight - Resource->ImageHeight) / 2, Dest, A, B);
  });
}

bool TFlameBodyWyldEffect::DoFrame() {
  Guard("Error TFlameBodyWyldEffect.DoFrame ", [&] {
    if (!Owner || !FollowOwner()) return;
    const uint16_t F = Owner->Frame;
    // Only one scripted range here, so there is no second remembered facing to clear.
    if (F >= 897 && F <= 912) ChooseFlame("stand", LastFacing, nullptr);
    else Frame = F;
  });
  return false;
}

// The caller owns the result until it is given to a character; the flame sound is already started
// by then.
TFlameBodyEffect* NewFlameBodyEffect(TResource* Flame) {
  auto* Body = new TFlameBodyEffect;
  Body->SetResource(Flame);
  return Body;
}
