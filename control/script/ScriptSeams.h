// What the commands ask of the layers above game control (the screens' heads-up display, the
// effects of the powers layer). Each is reached through one global pointer that may be null: a
// command then logs that the layer is not there and goes on, so no request is dropped unseen.
#pragma once

#include <string>

class TEffect;

// The heads-up display's map icon.
class IScriptScreens {
 public:
  virtual ~IScriptScreens() = default;
  virtual void SetMapIconEnabled(bool Value) = 0;
  virtual void SetMapIconVisible(bool Value) = 0;
  virtual void SetMapIconAvailable(bool Value) = 0;
};
extern IScriptScreens* ScriptScreens;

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
