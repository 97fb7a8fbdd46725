// The effects that show a character's movement powers while they are on.
//
// After-images (TSpeed for "superspeed", TFrenzy for "superfrenzy"): fading copies of the owner's
// own image, each copy an effect of 50 frames that starts the next one at its eleventh frame while
// the power stays on; so up to five overlap. Attach the first with
// `Owner->AddEffect(new TSpeed)`; when the power goes off the copies in flight fade out.
//
// Overlays with an animation of their own that follows the owner's facing: TIceSpeed (its own copy
// of "engine\Fx\iceslidechunk.pox", and an ice decal per drawn frame), TWindSpeed
// ("engine\fx\windslide.pox"), TFlameBodyEffect (the power's flame look, a looping sound that
// follows the owner) and TFlameBodyWyldEffect. They never end by themselves: the power that made
// them takes them off with TCharacter::RemoveEffect. Each draws only while the owner shows the
// frames its look gives the movement (the frame windows below).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/character/Plugins.h"
#include "platform/Types.h"

class TCharacter;
class TResource;

// The own animation of the overlay effects and the aura: the effect's script, frame, position and
// step count, chosen by facing. Scripts are stepped by TEffect::UpdateScript's rules.
class TOwnAnimationEffect : public TEffect {
 public:
  TCharacter* Owner = nullptr;  // learned at the first Adjust; the owner holds the effect
  uint8_t LastFacing = 0;       // the owner's facing when the script was last chosen (NW at first)

 protected:
  enum class TScriptMode : uint8_t {
    Once,         // plays to its end
    Loop,         // loops
    KeepPlace,    // the script's own end mode; the step count and position carry on
  };
  // The resource's script Name + facing text, else Name (none without a resource); ErrorText
  // starts the log line of a failure.
  void OwnDoAction(const std::string& Name, const std::string& FacingText, TScriptMode Mode, const char* ErrorText);
  void OwnUpdateScript(const char* ErrorText);
};

// ---- after-images ----

class TAfterImage : public TEffect {
 public:
  int32_t Half = 0;         // frames lived, counted every second frame
  int32_t Count = 0;        // frames lived
  bool Toggle = false;      // Half counts when it is set
  int32_t Fade = 50;        // the amount the copy is drawn with, -1 a frame
  TCharacter* Owner = nullptr;

  void Adjust(TCharacter* Character) override;
  bool DoFrame() override;

 protected:
  TAfterImage(const char* APowerName, const char* AClassName);
  virtual TAfterImage* NextCopy() const = 0;
  // The owner's image Index drawn at (X, Y) in the owner colour, at the copy's fade.
  void DrawCopy(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest);
  // An echo of the image before the one shown; the copy then ends at its next step.
  void DrawEcho(int32_t Frame, const TBitPlaneDesc& Dest);

 private:
  const char* PowerName;
  const char* ClassName;
  int32_t CopiesOnOwner() const;
};

class TSpeed : public TAfterImage {
 public:
  TSpeed();
  // Frames 1..64: the copy trails behind by facing; 66..319 with frame mod 8 > 1: an echo.
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;

 protected:
  TAfterImage* NextCopy() const override { return new TSpeed; }
};

class TFrenzy : public TAfterImage {
 public:
  TFrenzy();
  // Frames 98..351 with frame mod 8 > 1: an echo.
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;

 protected:
  TAfterImage* NextCopy() const override { return new TFrenzy; }
};

// The offset of an after-image behind an owner facing Facing (0 NW .. 7 WW) after Count frames,
// Half of them counted.
TPoint AfterImageOffset(uint8_t Facing, int32_t Count, int32_t Half);

// ---- slides ----

// What an ice or wind slide differs in.
struct TSlideLook {
  const char* FileName;       // its own resource
  const char* AdjustAction;   // chosen at every Adjust
  uint16_t FirstFrame, LastFrame;  // the owner frames it draws in
  int32_t AddX, AddY;         // beyond the centred place
  bool IceTrail;
  const char* Create;         // the error texts
  const char* AdjustError;
  const char* DoActionError;
  const char* DoFrameError;
  const char* UpdateError;
  const char* RenderError;
};

class TSlideEffect : public TOwnAnimationEffect {
 public:
  ~TSlideEffect() override;
  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;  // never done

 protected:
  explicit TSlideEffect(const TSlideLook& ALook);
  virtual void DropTrail() {}

 private:
  const TSlideLook& Look;
  std::unique_ptr<TResource> OwnResource;
};

class TIceSpeed : public TSlideEffect {
 public:
  TIceSpeed();
  // A decal of the sprite pool at the owner's feet: 10 frames, colour 200, 25, 0 at 50.
  void IceTrail();

 protected:
  void DropTrail() override { IceTrail(); }
};

class TWindSpeed : public TSlideEffect {
 public:
  TWindSpeed();
};

// ---- flaming bodies ----

class TFlameBodyEffect : public TOwnAnimationEffect {
 public:
  // The maker sets the resource (the power's flame look).
  TFlameBodyEffect();
  ~TFlameBodyEffect() override;
  uint8_t StanceFacing = 0;  // the facing of the last "attackstance" choice; 8: none
  bool Adjusted = false;
  int32_t SoundChannel = -1;

  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;  // never done

 protected:
  // The sound follows the owner; false while the owner is frozen (the flame is hidden then).
  bool FollowOwner();
  // Outside the stance windows the flame shows the image numbered as the owner's frame.
  void ChooseFlame(const std::string& Action, uint8_t& Kept, uint8_t* Cleared);
};

class TFlameBodyWyldEffect : public TFlameBodyEffect {
 public:
  bool DoFrame() override;
};

// A flaming body in the power's flame look (its sound starts at once).
TFlameBodyEffect* NewFlameBodyEffect(TResource* Flame);
