// The character unit: every person or creature on a map (the player, companions, enemies,
// bystanders), the game objects it is built on, the bases of the behaviour it holds, the unit's
// globals and its small helpers.
//
// A character keeps base statistics (set through setters) and effective ones (recomputed by
// CalcStats from the base values, its titles, effects and active powers). Hit points and power
// points are used up by adding to HitDrain and PowerDrain. Orders are dropped while it cannot act,
// carried out when it is ready, and otherwise queued once and replayed when its recovery ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/EngineSeams.h"
#include "objects/ObjectSeams.h"
#include "objects/character/GameObject.h"
#include "objects/character/Helpers.h"
#include "objects/character/Item.h"
#include "objects/character/Plugins.h"
#include "objects/character/SpriteObject.h"
#include "objects/character/StatModifier.h"
#include "platform/Classes.h"

class TResource;

// The action state.
enum class TCharacterState : uint8_t {
  None = 0,          // treated like Ready by the frame step
  Attacking = 1,
  KnockedBack = 2,
  Dying = 3,
  Dead = 4,
  Falling = 5,
  Down = 6,
  Pain = 7,
  GettingUp = 8,
  AttackAgain = 9,   // playing a dodge; a non-player strikes back afterwards
  Frozen = 10,
  Moving = 11,
  Ready = 12,
  Casting = 13,
  Lifting = 14,
  Throwing = 15,     // holding a lifted object, aiming
  ThrowRelease = 16,
  Stand = 17,        // about to play the stand animation
  ActOnTarget = 18,
  Recovering = 19,
  KnockedBackFalling = 20,
};

enum class TAIMode : uint8_t { None = 0, Idle = 1, Combat = 2, Party = 3 };
// "None" "Idle" "Combat" "Party".
extern const char* const AIModeText[4];
// The mode a property value names: "combat"/"combatai", "idle"/"idleai", "party"/"partyai"
// (exact, lower case); anything else None.
TAIMode AIModeOfText(const std::string& Value);

// The sixteen equipment slots, in the order of EngineSeams.h (slLeg1 .. slMisc3).
using TEquipmentSlot = uint8_t;
// "leg1" .. "misc3": the property suffixes "equipment.<slot>" and the words of "lockedequipment".
extern const char* const EquipmentSlotName[EquipmentSlotCount];

// Orders kept while the character was busy.
constexpr uint8_t qoNone = 0, qoWalk = 1, qoRun = 2, qoCast = 4;

class TCharacter : public TSpriteObject, public ICharacterState {
 public:
  TCharacter(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TCharacter() override;

  bool StruckShield = false;           // the current strike's target is shielded
  int16_t TriggerId = 0;               // trigger id last handled; 0 = none
  TCharacterState State = TCharacterState::Ready;
  TResource* KeptResource = nullptr;   // own look while showing another's; not owned
  TStringList ActivePowers;            // script names of the powers active on the character
  int32_t PowerDrain = 0;              // power points used
  int32_t PowerPoints = 0;             // effective
  int32_t HitPoints = 0;               // effective
  int32_t HitPointRecovery = 0;        // effective, at least 1
  int32_t HitRegenPeriod = 0;          // 1980 div HitPointRecovery
  int32_t HitDrain = 0;                // damage taken
  int32_t MaxDamage = 0;               // effective, at least 1
  int32_t MinDamage = 0;               // effective, at least 0
  int32_t PowerPointRecovery = 0;      // effective, at least 1
  int32_t PowerRegenPeriod = 0;        // 1980 div PowerPointRecovery
  int32_t Hit = 0;                     // effective, at least 0
  int32_t Dodge = 0;                   // effective, at least 0
  int32_t AttackStrength = 0;
  bool Attackable = true;
  TObjectLink<TSpriteObject> Target;   // cleared when the target is freed
  int32_t TargetPointX = 0, TargetPointY = 0;
  int32_t ThrowX = 0, ThrowY = 0;
  bool AttackedBefore = false;
  int32_t AttackSpeed = 0;             // effective, 0..63
  int32_t HitRecovery = 0;             // effective, at least 0
  int32_t CastRecovery = 0;
  int32_t Recovery = 0;                // recovery countdown in frames
  int32_t AttackRecovery = 0;          // effective, at least 0
  bool Dead = false;
  bool DiedInParty = false;
  int32_t PainCount = 0;
  uint32_t DeadCount = 0;              // frames since death
  TList Inventory;                     // carried TItem (not owned: map objects)
  int32_t Reach = 16;                  // melee reach margin in pixels
  bool ActivateOnArrival = false;
  uint8_t QueuedOrder = qoNone;
  TObjectLink<TSpriteObject> QueuedTarget;  // null for an order to a point
  int32_t QueuedX = 0, QueuedY = 0;
  std::unique_ptr<TList> AvoidList;    // figures bumped into (not owned), made on first use
  bool RePath = false;
  TObjectLink<TGameObject> Track;      // followed or watched
  TStringList Friends;                 // alliance names: sorted, duplicates ignored
  TStringList Enemies;
  std::string DeathSounds;             // comma list, or "none"
  std::string PainSounds;
  std::string IdleScript;
  std::string CombatScript;
  bool Alerted = false;
  std::string CharacterName;
  bool Frozen = false;
  float Movement = 0;                  // effective pixels per frame
  bool HasRunScript = false;
  std::string MoveAction;              // "Walk", "Run" or "Slide"
  bool WillBeDisabled = false;
  std::string InventoryList;           // "inventory.listofitems" as stored
  std::array<std::string, EquipmentSlotCount> EquipmentNames;  // "equipment.<slot>" as stored
  bool StraightMove = false;
  int32_t OrderSearchLimit = 0;
  TObjectLink<TSpriteObject> HeldObject;  // lifted over the head
  int32_t PainThreshold = 10;
  int32_t DifficultyLvl = 1;
  int32_t HitRoll = 0, DodgeRoll = 0;
  int32_t LastActedPos = 0;            // script position already acted on; -1 = none
  bool IgnoreStop = false;
  bool FreedUp = false;
  bool ContDrain = false;
  bool ResetAIRequested = false;
  bool Summoned = false;
  bool WaitingForCombatControl = false;
  TAIMode AIMode = TAIMode::None;
  std::unique_ptr<TAI> AI;
  TAIMode RequestedAIMode = TAIMode::None;
  TObjectLink<TGameObject> PendingTrack;
  std::array<TItem*, EquipmentSlotCount> Equipment{};  // not owned; null = empty slot
  std::array<bool, EquipmentSlotCount> LockedEquipment{};
  float BaseMovement = 0;
  int32_t BaseHitPoints = 0;
  int32_t BaseHitPointRecovery = 0;
  int32_t BasePowerPoints = 0;
  int32_t BasePowerPointRecovery = 0;
  int32_t BaseHit = 0;
  int32_t BaseDodge = 0;
  int32_t BaseMaxDamage = 0;
  int32_t BaseMinDamage = 0;
  int32_t BaseAttackRecovery = 0;      // no setter changes it
  std::vector<TPowers*> Powers;        // the powers it has (registry singletons, not owned)
  int32_t BaseAttackSpeed = 0;
  int32_t BaseHitRecovery = 0;
  uint32_t FrameCounter = 0;           // +1 every frame step; starts at 0..9
  std::string IdleAI, CombatAI, PartyAI;  // AI class names of the three modes
  std::string OnDie;
  std::string OnAttacked;
  std::string OnFirstAttack;
  std::string Gender = "male";
  TSpell* CurrentSpell = nullptr;      // not owned
  TPowers* AttackPower = nullptr;      // not owned
  int32_t Detection = 300;
  std::string Alliance, PrevAlliance;
  std::vector<std::unique_ptr<TEffect>> Effects;  // owned
  TAIMode PrevAIMode = TAIMode::None;
  TStringList Titles{true};            // names; objects their TStatModifier (owned) or null
  TStringList Flags;                   // "preventdeath", "preventknockback", ...
  TObjectLink<TCharacter> Leader;
  bool PartyMember = false;
  int32_t SpawnDelay = 0;
  bool IsClone = false;
  std::string StandAction;             // empty = "Stand"
  int32_t FreezeCount = 0;
  int32_t UnattackableCount = 0;
  int32_t ContDrainCount = 0;
  int32_t HaloCount = 0;
  bool AntiPath = false;

  // ---- overrides ----
  void SetResource(TAniResource* AResource) override;
  void Render() override;
  void PrefetchDraw() const override;
  void DoFrame() override;
  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;  // guarded
  void SaveProperties(TStringList& Lines) override;
  void Init() override;
  void GetName(std::string& AName) override;
  using TSpriteObject::GetName;
  bool DoAction(const std::string& ActionName) override;
  bool ShouldSave() override;

  // ---- virtual operations, in this order after the sprite object's ----
  virtual void ScriptEnd(TAniFigure* Sender);
  virtual void NewDirection(TAniFigure* Sender, int32_t NX, int32_t NY);
  virtual void CalcStats();
  virtual void Stand();
  virtual TFacing Face(int32_t FX, int32_t FY);
  virtual void WalkTo(int32_t WX, int32_t WY, int32_t ASearchLimit);
  virtual void RunTo(int32_t RX, int32_t RY, int32_t ASearchLimit);
  virtual void Attack(TSpriteObject* ATarget, int32_t Strength);
  virtual void AttackPoint(int32_t AX, int32_t AY);
  virtual void Cast(TSpriteObject* ATarget);
  virtual void CastPoint(int32_t CX, int32_t CY);
  virtual void Die();
  virtual void Approach(TSpriteObject* ATarget);
  virtual void ApproachRun(TSpriteObject* ATarget);
  virtual void ApproachActivate(TSpriteObject* ATarget);
  virtual void ApproachRunActivate(TSpriteObject* ATarget);
  virtual void Clone(TCharacter*& Copy, const std::string& Guid);
  // What a copy takes over: the look, the figure's values, the nature and the AI classes.
  void CopyInto(TCharacter& Copy) const;

  // ---- figure event handlers ----
  void CollideFigure(TAniFigure* Sender, TAniFigure* Other, bool& StopMove);
  void CollideItem(TAniFigure* Sender, bool& StopMove);
  void Stop(TAniFigure* Sender);
  using TAniFigure::Stop;
  void NoPath(TAniFigure* Sender);
  void Trigger(TAniFigure* Sender, uint16_t NewId, uint16_t OldId);
  void Filter(TAniFigure* Sender, uint16_t NewId, uint16_t OldId);

  // ---- base statistics (each stores a changed value and recalculates) ----
  void SetMinDamage(int32_t Value);
  void SetMaxDamage(int32_t Value);
  void SetHit(int32_t Value);
  void SetDodge(int32_t Value);
  void SetPowerPoints(int32_t Value);
  void SetPowerDrain(int32_t Value);
  void SetPowerPointRecovery(int32_t Value);  // stores at most 500
  void SetAttackSpeed(int32_t Value);
  void SetHitRecovery(int32_t Value);
  void SetMovement(float Value);
  void SetHitPoints(int32_t Value);
  void SetHitPointRecovery(int32_t Value);    // stores at most 500
  void SetHitDrain(int32_t Value);
  void SetDifficultyLvl(int32_t Value);

  // ---- states and switches ----
  void SetDead(bool Value);                   // a dead body's collision rectangle shrinks
  void SetFrozen(bool Value);                 // nested
  void SetAttackable(bool Value);             // nested
  void SetAIMode(TAIMode Mode) { RequestedAIMode = Mode; }  // switched at the next frame step
  // The flag WillBeDisabled, set for good once an effect is found that disables its owner.
  bool GetWillBeDisabled();
  void AddEffect(TEffect* Effect);            // owned from now on
  // Frees the effect when the character holds it (its power was switched off). While the effects
  // are walked it leaves the list at once and is freed when the walk ends.
  void RemoveEffect(TEffect* Effect);
  bool HoldsEffect(const TEffect* Effect) const;
  // Visits the effects held when the walk begins, in list order, skipping those that left the list
  // meanwhile; effects may add, replace and remove effects of the character while they are visited.
  void WalkEffects(const std::function<void(TEffect*)>& Visit);
  void AddModifier(const TStatModifier& Modifier);
  void AddModifier(const int32_t* Slot, int32_t Count);  // slots 0..Count-1
  void FreeUp();                              // drops the AI, the avoid list and the powers
  void SetAI(TAI* AAI);                       // owned from now on; null: no AI
  void WaitFrames(int32_t Frames);            // holds the character Recovering for Frames frames
  void SetTrack(TGameObject* Object);         // the AI hears of the change
  void SwitchAI();                            // installs the AI of the requested mode

  // ---- state tests ----
  bool CanAct() const;
  bool IsKnockedBack() const { return State == TCharacterState::KnockedBack; }
  bool IsDying() const { return State == TCharacterState::Dying; }
  bool IsFalling() const { return State == TCharacterState::Falling; }
  bool IsDown() const override { return State == TCharacterState::Down; }
  bool IsGettingUp() const { return State == TCharacterState::GettingUp; }
  bool IsMoving() const { return State == TCharacterState::Moving; }
  bool IsReady() const { return State == TCharacterState::Ready; }
  bool IsCasting() const override { return State == TCharacterState::Casting; }
  bool IsThrowing() const { return State == TCharacterState::Throwing; }
  bool IsDead() const override { return Dead; }

  // ---- titles, flags, sounds ----
  void AddTitle(const std::string& Title);
  void RemoveTitle(const std::string& Title);
  bool TitleExists(const std::string& Title) const;
  void SetTitleList(const std::string& Text);
  std::string GetTitleList() const;
  void AddFlag(const std::string& Flag);
  bool HasFlag(const std::string& Flag) const;
  void RemoveFlag(const std::string& Flag);
  std::string GetFlag() const;                // all flags as comma text
  void SetFlag(const std::string& Text);      // the flag list becomes the comma text
  void SetDeathSound(const std::string& Value);
  void SetPainSound(const std::string& Value);

  // ---- alliances ----
  bool IsAlly(TCharacter* Other);
  bool IsEnemy(TCharacter* Other);
  bool IsNeutral(TCharacter* Other);
  void GetFriends(std::string& Text) const;
  void SetFriends(const std::string& Text);
  void GetEnemies(std::string& Text) const;
  void SetEnemies(const std::string& Text);

  void MakeFriend(const std::string& AAlliance);
  void MakeEnemy(const std::string& AAlliance);
  void MakeNeutral(const std::string& AAlliance);

  // ---- combat ----
  void DoAttack();  // the melee step, once per frame while attacking
  bool InRange(TSpriteObject* ATarget);  // within melee reach
  bool IsFacing(int32_t FX, int32_t FY);
  // Damage as the character's effects let it through (the smallest of their answers).
  int32_t AffectDamage(TCharacter* Source, int32_t Damage);
  // The one door for damage of every kind; Knock chooses pain, knock-down or knock-back. Source
  // may be null (the damage is counted but never kills). Always 0.
  int32_t TakeDamage(TCharacter* Source, int32_t Damage, int32_t Knock);
  void KnockBack(int32_t ASpeed, int32_t ADistance, TSpriteObject* Source);
  bool KnockDown(int32_t Strength);  // true: the character went down
  void TakePain();   // the character under the player's control
  void TakePain2();  // every other character: flinches on every second call
  void KnockOut(TCharacter* Source);  // death by damage

  // ---- upkeep ----
  void SetContDrain(bool On);  // nested
  void DoCast();               // the casting step, once per frame while casting
  std::unique_ptr<TList> PowerList();  // the registry's powers whose names are titles held
  void MimicResource(TCharacter* Other);
  void KeepResource();  // the own look remembered for RestoreResource, unless one is already
  void RestoreResource();
  double RangeTo(int32_t RX, int32_t RY) const;
  void StopAndStand();

  // ---- inventory and equipment ----
  // Finds a free place in the 12 x 14 grid and writes it into the item's InvX, InvY.
  bool FindFreeInventoryXY(TItem* Item);
  TItem* GetEquipment(int32_t Slot) const;
  void SetEquipment(int32_t Slot, TItem* Item);  // null empties the slot
  void LoadEquipment(bool UseDefaults);          // from EquipmentNames and InventoryList
  bool HasItem(const std::string& ItemName);     // carried or worn
  bool InInventory(const std::string& ItemName);
  void RemoveItem(const std::string& ItemName);  // a carried one before a worn one
  // The naked layer of a layered look: the body equipment is worn on ("" without one).
  std::string NakedLayerName() const;
  // The item's look becomes its part's layer for this character's body.
  void Dress(TItem* Item);
  // Item joins Inventory (disabled), dressed for this character's body.
  void Carry(TItem* Item);

  // ---- acting on objects ----
  void ActOn(TSpriteObject* ATarget);  // acts on the target at the next frame step
  void ThrowAt(int32_t TX, int32_t TY);

  // ---- the drawing's questions (ICharacterState) ----
  int32_t RecoveryCount() const override { return Recovery; }
  TResource* CastResource() const override;
  TResource* EquipmentLayer(int32_t Slot) const override;
  void EquipmentLayers(std::span<TLayerResource*> Layers) const override;
  bool HasActivePower(const std::string& PowerName) const override;
  void RenderEffects(const TBitPlaneDesc& Dest) override;
  ICharacterState* CharacterState() override { return this; }

 private:
  // ---- the frame step's parts ----
  // True: an effect disabled the character, the step ends. Ended: an effect finished.
  bool StepEffects(bool& Ended);
  // Effects that leave the list while it is walked are kept here until the last walk ends, so an
  // effect that is running (or about to be) is never freed under it.
  int32_t EffectWalks = 0;
  std::vector<std::unique_ptr<TEffect>> EffectGraveyard;
  void EndEffectWalk();
  // One walk of the effects, from its making to its end (also when an effect raises).
  struct TEffectWalk {
    explicit TEffectWalk(TCharacter& AOwner) : Owner(AOwner) { ++Owner.EffectWalks; }
    ~TEffectWalk() { Owner.EndEffectWalk(); }
    TEffectWalk(const TEffectWalk&) = delete;
    TEffectWalk& operator=(const TEffectWalk&) = delete;
    TCharacter& Owner;
  };
  void BuryEffect(std::unique_ptr<TEffect> Effect);
  std::vector<TEffect*> EffectSnapshot() const;
  void StepActivePowers();
  void StepDeadBody();
  void StepState();
  void Regenerate();
  void DoRecoveryStuff();
  void DoStandStep();
  void ReplayQueuedOrder();
  void QueueOrder(uint8_t Kind, TSpriteObject* ATarget, int32_t QX, int32_t QY);
  void DoActOnTarget();
  void LiftTarget();
  void ActOnContainerOrDoor();
  void DoLiftingStep();
  void DoAimingStep();
  void DoReleaseStep();
  void DealWithMyTarget();
  void DoRePathStep();
  bool CarriesKey(const std::string& KeyName);
  void RenderHealthBar();
  bool HealthBarWanted();
  // A move along a path, or straight when the anti-path rule says so; the state becomes Moving.
  void StartMove(int32_t MX, int32_t MY, int32_t ASearchLimit, float ASpeed, const char* AMoveAction);
  bool OffScreenMove(int32_t MX, int32_t MY) const;
  void ApproachWith(TSpriteObject* ATarget, uint8_t Kind);
  void AvoidFigure(TAniFigure* Other);
  void StartHitRecovery();
  void EndKnockBack();
  void PlayStandAction();
  void BreakWallAt();
  void BindCharacterEvents();
  bool SidesName(TCharacter* Other, TStringList TCharacter::*List);
  // Stores Value into Field when it differs and recalculates; a failure is logged under Tag.
  template <class T> void SetBase(T& Field, T Value, const char* Tag);
  bool SetCharacterProperty(const std::string& Name, const std::string& Value);
  void SetCharacterName(const std::string& Value);  // repaired when it still names a symbol
  void SetLockedSlots(const std::string& Text);
  std::string LockedSlotNames() const;
  bool GetCharacterProperty(const std::string& Name, std::string& Value);
  void SaveAliveLines(TStringList& Lines);
  void SavePlayerLines(TStringList& Lines);
  // ---- combat's parts ----
  void RollForBlow(TCharacter* Victim);
  void SwingAtPositionThree();
  void StrikeBlow(TCharacter* Victim);
  void SurviveBlow(TCharacter* Source, int32_t Damage, int32_t K);
  void ExplodeHeldObject();
  void PlayPainSound();
  void PlayDeathSound();
  void TakeLook(TAniResource* AResource);
};

// Moves the first item called ItemName from From to To (characters and containers); false when
// the receiver had no room. The answer is also true when nothing moved: From had no such item, an
// object on either side holds no items, or a full receiver other than Current kept nothing. Moved,
// when given, tells whether the item reached To (an item dropped at Current's feet did not).
bool TransferItem(TGameObject* From, TGameObject* To, const std::string& ItemName, bool DropIfFull,
                  bool* Moved = nullptr);

// ---- globals of the character unit ----
extern TCharacter* Player;   // the player character; entry 0 of PartyList
extern TCharacter* Current;  // the party member under the player's control, followed by the camera
extern bool LogCombat;       // combat writes its rolls and damage to the log
extern bool CameraFollows;   // the view's camera tracks its key figure

// ---- queries over the map's objects and characters ----
// The object registered under Guid (ignoring case); null when none.
TGameObject* GetGUID(const std::string& Guid);
// Target is within Range of Viewer (by the distance of the view's last radius query), or Viewer
// has a line of sight to it.
bool Perceptible(TCharacter* Viewer, TAniFigure* Target, int32_t Range);
// Living enemies Character perceives within its detection radius (GUID -> character); null when
// there is none. The caller owns the list.
std::unique_ptr<TStringList> GetPerceptibleEnemies(TCharacter* Character, float Unused);
// Living characters within Radius that are enemies in either direction; null when none.
std::unique_ptr<TStringList> GetNearbyEnemies(TCharacter* Character, double Radius);
// The objects of a group (registry key -> object), dead characters and Exclude left out; null
// when none.
std::unique_ptr<TStringList> GetGroup(TGameObject* Exclude, const std::string& GroupName);
// No enabled character of the group is alive (dying counts as dead); true for an empty name.
bool AllDead(const std::string& GroupName);
