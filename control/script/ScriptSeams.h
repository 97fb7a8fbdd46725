// What the commands ask of the layers above game control (the screens' heads-up display, the
// effects of the powers layer). Each is reached through one global pointer that may be null: a
// command then logs that the layer is not there and goes on, so no request is dropped unseen.
#pragma once

#include <cstdint>
#include <string>

class TEffect;

class TCharacter;

// The heads-up display's map and watch icons.
class IScriptScreens {
 public:
  virtual ~IScriptScreens() = default;
  virtual void SetMapIconEnabled(bool Value) = 0;
  virtual void SetMapIconVisible(bool Value) = 0;
  virtual void SetMapIconAvailable(bool Value) = 0;
  // The watch icon's switches ("enabled", "visible", "available", "broken").
  enum class TWatchProp { Enabled, Visible, Available, Broken };
  virtual void SetWatchProp(TWatchProp Prop, bool Value) = 0;
  // Something new on the wrist-link: the watch icon flashes and its sound plays.
  virtual void FlashWatch() = 0;
};
extern IScriptScreens* ScriptScreens;

// The story overlays: the cut-scene border and the comic strip.
class IScriptStory {
 public:
  virtual ~IScriptStory() = default;
  // A cut scene following Character (never null), in the border's own terms (it applies its
  // lower bounds on the frames).
  virtual void StartCutScene(TCharacter* Character, const std::string& Caption, const std::string& StartScript,
                             int32_t StartFrame, int32_t Duration, const std::string& EndScript) = 0;
  // A panel of the strip: the picture "popups\" + FileName at the screen point (X, Y).
  virtual void LoadComicStrip(const std::string& FileName, int32_t X, int32_t Y) = 0;
  // Shows the strip until a click (Frames < 0) or for Frames frames.
  virtual void ShowComicStrip(int32_t Frames) = 0;
  // The strip emptied and away (a game starts or is loaded).
  virtual void ClearComicStrip() = 0;
};
extern IScriptStory* ScriptStory;

// The named effects of the powers layer.
class IScriptEffects {
 public:
  virtual ~IScriptEffects() = default;
  // A new effect of that name (owned by the caller): "swirl", "spirit", "fadeaway", "deathpulse"
  // in any case; null for any other name.
  virtual TEffect* GetNameEffect(const std::string& Name) = 0;
};
extern IScriptEffects* ScriptEffects;

// Logs that a command's request went nowhere because the layer that carries it out is missing.
void ScriptLayerMissing(const std::string& Token, const std::string& Layer);
