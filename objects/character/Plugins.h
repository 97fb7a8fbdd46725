// The four kinds of pluggable behaviour a character holds: its artificial intelligence (TAI and
// the party member's TPartyAI), timed effects (TEffect), spells (TSpell) and super powers
// (TPowers). The character code calls only the virtual operations below, in this order; the
// powers, spells, effects and AI classes override them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drivers/RLESpriteRecords.h"
#include "objects/character/StatModifier.h"
#include "platform/Classes.h"

class TAniFigure;
class TCharacter;
class TDoor;
class TResource;
class TScript;
class TSpriteObject;

// ---- artificial intelligence ----
class TAI : public TObject {
 public:
  uint32_t FrameCounter = 0;        // frames the AI has run
  TCharacter* Character = nullptr;  // set by the character's SetAI; not owned

  // True: the AI dealt with the collision, the character does not path around the figure.
  virtual bool CollideFigure(TAniFigure* Figure);
  virtual void CollideObject(TDoor* Door);
  virtual void WasAttacked(TCharacter* Source, float Damage);       // Alerted := true
  virtual void WasFirstAttacked(TCharacter* Source, float Damage);  // Alerted := true
  virtual void WasKilled(TCharacter* Killer);
  virtual void WasKnockedDown(TCharacter* Victim);
  virtual void TrackChanged();
  virtual void CollideItem();
  virtual void OnStop();
  virtual void OnNoPath();
  virtual void Init();
  virtual void Execute();  // counts the frame
  virtual void TargetKnockedDown();
  virtual void Approached();
  virtual void Highlighted();
  virtual void GiveOrders(const std::string& Orders);
  virtual void JoinedCombatControl();
  virtual void GotCombatControl();
};

class TPartyAI : public TAI {
 public:
  TCharacter* Leader = nullptr;  // the character a party member follows; not owned
  virtual void SetLeader(TCharacter* ALeader);
};

// ---- timed effects ----
class TEffect : public TObject {
 public:
  uint8_t AnimMode = 0;           // 0 play to the end, 1 loop, 2 random frames
  uint16_t Frame = 0;             // image frame shown, 1-based
  uint16_t ScriptPos = 0;
  TScript* Script = nullptr;      // of Resource; not owned
  int32_t Countdown = 0;          // -1: show the start frame next
  uint16_t Delay = 0;             // frames per animation step
  TResource* Resource = nullptr;  // not owned
  // 0 any number coexist; positive: unique per character (replaces); negative: merges.
  int32_t Kind = 0;
  int32_t TintR = 0, TintG = 0, TintB = 0;
  bool TintOn = false;
  bool KeepDrawing = false;       // still drawn after Duration ran out
  int32_t Color1 = 0, Color2 = 0, Color3 = 0;
  uint8_t BlendMode = 0;          // of the colourised drawing: 1 alpha, 9 additive
  int32_t BlendAmount = 0;
  bool Colorize = false;
  int32_t ExtraDuration = 0;      // frames it lives on after the animation
  int32_t Duration = 0;           // frames left to show the animation
  bool DisableOwner = false;      // the owner is disabled when the effect ends

  // ---- virtual operations ----
  virtual void Merge(TEffect* Newer);
  virtual void Adjust(TCharacter* Character);  // gives the character the tint when TintOn
  virtual void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Plane);
  virtual bool DoFrame();  // true: finished
  virtual int32_t Hit(TCharacter* Source, int32_t Damage);  // a damage filter

  void SetResource(TResource* AResource);
  bool HasAction(const std::string& Name, const std::string& FacingText) const;
  void DoAction(const std::string& Name, const std::string& FacingText);
  void UpdateScript();  // one animation step
};

// The source and destination amounts A and B of a blended drawing by its blend mode and amount:
// alpha (1) mixes, additive (9) adds, any other mode covers.
void BlendParameters(uint8_t Mode, int32_t Amount, int32_t& A, int32_t& B);

// ---- spells (singletons of the spell list) ----
class TSpell : public TObject {
 public:
  TSpell();
  std::string Name;
  std::string CastSound;         // played at the caster by Cast; empty = none
  std::string Sound1, Sound2;    // preloaded for the subclasses
  TResource* CastEffect = nullptr;  // not owned

  virtual bool GetLoaded();
  // The spell's key in the spell list and the character property "currentspell".
  virtual std::string SpellName() const = 0;
  virtual int32_t Range(TCharacter* Caster);
  virtual int32_t Recovery(TCharacter* Caster);
  virtual int32_t Cost(TCharacter* Caster);
  virtual bool Cast(TCharacter* Caster, TSpriteObject* Target);
  virtual std::string GetName(TCharacter* Caster);
  virtual void BeginCast(TCharacter* Caster);
  virtual void Clear();

  void SetCastSound(const std::string& Sound);
  void SetSounds(const std::string& ASound1, const std::string& ASound2);
  void PlayCastSound(int32_t X, int32_t Y);
};

// ---- super powers (singletons of the power registry) ----
class TPowers : public TObject {
 public:
  TPowers();
  ~TPowers() override;

  int32_t IconX = 0, IconY = 0;              // where the power bar draws the icon on the screen
  int32_t IconSourceX = 0, IconSourceY = 0;  // the icon's cell in the icon sheet
  bool Active = false;   // switched on from the power bar; Activate and DeActivate leave it alone
  bool Enabled = true;   // the bar switches the power only while this is set
  bool IsSpell = false;  // of the spell group, which the bar switches off together
  int32_t EndTick = 0;   // the user's frame count at which a timed power ends
  std::string Sound;     // activation sound
  std::string CastSound; // played at the user when a targeted use succeeds
  int32_t StatModifier[PowerModifierSlots] = {};
  TResource* ActivationEffect = nullptr;  // owned unless it is the shared GenericActivate
  bool SaveActive = true;  // false: a map change brings the power back switched off
  bool Selectable = true;  // cleared while an owned power excludes this one
  TList Exclusions;        // powers that cannot be owned together with this one
  TPowers* Prerequisite = nullptr;
  int32_t MinLevel = 0;    // lowest level at which the power is offered
  int32_t FrameCounter = 0;   // frames in which the drain step ran for the player
  int32_t DrainDeadline = 0;  // FrameCounter value of the next charge; 0 = not armed

  // ---- virtual operations (the constructor stands first) ----
  virtual void Adjust(TCharacter* Character);  // adds Modifier to the effective statistics
  virtual void LeftClick(TCharacter* User, TAniFigure* Target, int32_t A, int32_t B);
  virtual void RightClick(TCharacter* User, TAniFigure* Target, int32_t A, int32_t B);
  virtual void Activate(TCharacter* User, bool ShowEffect);
  virtual void DeActivate(TCharacter* User);
  virtual void DefineRequirments();
  virtual bool DoFrame(TCharacter* User);
  virtual int32_t GetIconIndex();
  virtual std::string GetName();  // the script name: key of the registry and of ActivePowers
  virtual std::string GetDisplayName();
  virtual std::string GetDescription();

  // ActivationEffect := "engine\fx\" + FileName, drawn additively at 100 per cent without shadow.
  void LoadEffect(const std::string& FileName);
  void SetSound(const std::string& ASound);
  // A new effect of ActivationEffect on Target playing ScriptName ("Default" when empty).
  void ApplyEffect(TSpriteObject* Target, const std::string& ScriptName);
  // The user turns towards the target and plays Action ("Cast" when empty).
  void PlayCast(TSpriteObject* User, TCharacter* Target, const std::string& Action);
  // The standard drain, charged to the player only: DifficultyLvl on the (Period + 1)th frame of
  // the drain step, then again every Period + 1 frames. The counters survive switching off and on.
  void StandardDrain(TCharacter* User, int32_t Period = 256);
  // A use costing Cost points: only the player pays, and only while PowerDrain + Cost stays below
  // its power points; false (nothing charged) when the use must not happen.
  static bool PayOneOffCost(TCharacter* User, int32_t Cost);
};

// The shared activation effect; a power whose ActivationEffect is this does not free it.
extern TResource* GenericActivate;
