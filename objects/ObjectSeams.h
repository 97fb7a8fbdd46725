// The narrow seams through which the game objects ask the layers above them (game control, the
// script interpreter, the screens) for what they need. Each is an interface that the upper layer
// implements, reached through one global pointer that may be null: the objects then run without
// that service (no script runs, no balloon is shown). The engine-wide lists the objects read and
// write are plain global pointers of the same kind: game control creates them at start-up and frees
// them at shut-down; while one is null the objects neither add to it nor find anything in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/SeamReport.h"
#include "mapengine/EngineLists.h"
#include "mapengine/EngineSeams.h"
#include "platform/Classes.h"
#include "platform/Types.h"

class TDDSurface;
class TGameObject;

// ---- scripts (implemented by the script interpreter) ----
class IScriptRunner {
 public:
  virtual ~IScriptRunner() = default;
  // Runs Script with Sender as the default object of its statements. Errors inside are logged by
  // the runner and never raised to the caller.
  virtual void RunScript(TGameObject* Sender, const std::string& Script) = 0;
};
extern IScriptRunner* ScriptRunner;
// The one door the objects run their event scripts through: nothing without a runner, nothing for
// a text that is empty after trimming.
void RunScript(TGameObject* Sender, const std::string& Script);

// ---- balloons (implemented by the screens) ----
// A rendered word or thought balloon.
class TBalloon {
 public:
  virtual ~TBalloon() = default;
  // Blits the balloon with its top-left corner at screen point (X, Y), clipped to the screen.
  virtual void Draw(int32_t X, int32_t Y, TDDSurface* Surface) = 0;
  int32_t Height = 0;  // pixels
};
class IBalloonMaker {
 public:
  virtual ~IBalloonMaker() = default;
  virtual std::unique_ptr<TBalloon> WordBalloon(const std::string& Text, TColor Color) = 0;
  virtual std::unique_ptr<TBalloon> ThoughtBalloon(const std::string& Text, TColor Color) = 0;
};
extern IBalloonMaker* BalloonMaker;

// ---- hit words (implemented by the screens) ----
// The comic sound word of Kind (2..6 in use) flashing up centred on the screen point (X, Y) where a
// blow landed; the screens show it only while the player has the hit words on.
class IHitWords {
 public:
  virtual ~IHitWords() = default;
  virtual void AddPow(int32_t Kind, int32_t X, int32_t Y) = 0;
};
extern IHitWords* HitWords;

// ---- what the map engine asks of the game, as the character unit answers it ----
// The player character's figure and the camera switch (Player and CameraFollows of the character
// unit). Game control installs it as the engine's GameSeam unless it answers these itself.
IGameSeam* CharacterGameSeam();

// ---- the engine-wide lists (created and freed by game control) ----
// FigureInstances (the current map's objects by lower-case GUID, objects TGameObject), SayList
// (the sprite objects showing a balloon, the newest first) and the map's other lists live with
// the map file reader that fills them: mapengine/EngineLists.h.
// The party, the player first (not owned).
extern TList* PartyList;

// The game objects' seams (ScriptRunner, BalloonMaker, HitWords, CharacterWorld and
// ObjectInventory) as they stand, for the program's report of its seams.
void ReportObjectSeams(TSeamStates& States);
