// Sprite objects: every map object that is drawn. A facing with the named animation actions built
// on it, a display name, the values copied from the art resource, the scripts run when it is
// activated or run into, word and thought balloons, and the flight of a lifted and thrown object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mapengine/EngineSeams.h"
#include "mapengine/Facings.h"
#include "objects/ObjectSeams.h"
#include "objects/character/GameObject.h"
#include "platform/Types.h"

class TCharacter;

// The eight facings, "up" towards smaller map Y. The facing text also names 8 to 11 (NNW, NNE,
// SSE, SSW), which nothing here produces.
enum class TFacing : uint8_t { NW = 0, NN = 1, NE = 2, EE = 3, SE = 4, SS = 5, SW = 6, WW = 7 };
static_assert(uint8_t(TFacing::NW) == FacingNW && uint8_t(TFacing::SS) == FacingSS && uint8_t(TFacing::WW) == FacingWW);
// The texts of 8 to 11; 0 to 7 are the map engine's FacingNames.
extern const char* const IntermediateFacingNames[4];

class TSpriteObject : public TGameObject, public ISpriteLook {
 public:
  TSpriteObject(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TSpriteObject() override;

  int32_t BalloonTime = 0;            // frames the balloon still shows; 0 = none
  std::unique_ptr<TBalloon> Balloon;  // the word or thought balloon shown
  std::string Name;                   // display name
  int32_t FacingCount = 0;            // the resource's facings
  bool Thrown = false;                // arms the thrown-object reactions; never cleared
  TFacing Facing = TFacing::SS;
  uint8_t BlendMode = 0;              // 0 plain, 1 alpha, 9 add, 10 subtract
  int32_t ResourceHeight = 0;
  std::string OnActivate;             // run by Activate
  std::string OnCollide;              // run by a character that collides with this object
  int32_t BlendAmount = 0;
  bool Unmoveable = false;            // pushing powers leave it in place
  TCharacter* Thrower = nullptr;      // the character that lifted or threw it; cleared at impact
  int32_t TintR = 0, TintG = 0, TintB = 0;
  int32_t StrRequired = 0;            // weight class 0, 1, 2 or higher
  bool Throwable = false;

  // ---- overrides ----
  void SetResource(TAniResource* AResource) override;
  void GetProperty(const std::string& Name, std::string& Value) override;
  // No guard of its own: a "frame" that is not an integer raises to the caller.
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;
  void Init() override;  // DoAction ("Default")
  TFigureLook GetLook() const override;
  const ISpriteLook* SpriteLook() const override { return this; }

  // ---- virtual operations, in this order after the game object's ----
  virtual void GetName(std::string& AName);
  // (The class's constructor stands in for the virtual constructor; see TSpriteClass.)
  // Plays the action Name + facing text, else Name; "activate" runs Activate.
  virtual bool DoAction(const std::string& ActionName);
  virtual void Activate();  // runs OnActivate
  virtual bool ShouldSave();

  std::string GetName();
  // The facing as text; any value past 11 leaves Text unchanged.
  void GetFacingString(std::string& Text) const;
  std::string FacingString() const;
  // Name followed by the facing's text: the name of the action's script for this facing.
  std::string WithFacing(const std::string& Name) const;
  void SetFacing(TFacing AFacing) { Facing = AFacing; }
  bool HasAction(const std::string& ActionName) const;

  // ---- balloons ----
  void Say(const std::string& Text, TColor Color);
  void Think(const std::string& Text, TColor Color);
  void UpdateBalloon();  // once per frame while in SayList

  // Where a character walks to reach this object.
  void GetApproachPoint(TSpriteObject* Approacher, TPoint& Point);

  // ---- thrown objects ----
  void Throw(int32_t TX, int32_t TY, float ThrowSpeed);
  void ThrownCollideFigure(TAniFigure* Sender, TAniFigure* Other, bool& StopMove);
  void ThrownCollideItem(TAniFigure* Sender, bool& StopMove);
  void ThrownCollideBoundary(TAniFigure* Sender);

 protected:
  // The drawn values a copy of this object takes over (cloned characters, copied items).
  void CopySpriteValues(TSpriteObject& Copy) const;
  // The sprite object's own save lines, then the game object's.
  void SaveSpriteLines(TStringList& Lines);
  // Binds the figure's collision events to the thrown-object reactions.
  void BindThrownEvents();

 private:
  enum class TBalloonKind { Word, Thought };
  void ShowBalloon(TBalloonKind Kind, const std::string& Text, TColor Color);
  void LeaveSayList();
  void HitByThrown(TCharacter* Other, bool& StopMove);
};

// The last frame of the script Name + facing text, else of Name; 1 without either.
uint16_t LastFrameOf(const TSpriteObject& Object, const std::string& Name);

// The virtual constructor: a class of sprite objects as the maker of one of its objects. Pools and
// factories create any descendant through it.
using TSpriteClass = std::unique_ptr<TSpriteObject> (*)(int32_t X, int32_t Y, int32_t Z, uint16_t Frame,
                                                         bool Enabled);
template <class T>
std::unique_ptr<TSpriteObject> SpriteClassOf(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) {
  return std::make_unique<T>(X, Y, Z, Frame, Enabled);
}
