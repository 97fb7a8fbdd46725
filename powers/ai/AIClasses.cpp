/*
 * Plugs the humanoid AI factory into the global AIClasses: installing creates one forwarding
 * object, however often it is called, and removing deletes it.
 */
#include "powers/ai/AIClasses.h"

#include "control/state/CharacterWorld.h"
#include "powers/ai/BasicHumanoidAI.h"

namespace {
class TPowersAIClasses : public IAIClasses {
 public:
  TAI* AssignHumanoidAI(const std::string& ClassName) override { return ::AssignHumanoidAI(ClassName); }
};
TPowersAIClasses* Installed = nullptr;
}  // namespace

void InstallAIClasses() {
  if (!Installed) Installed = new TPowersAIClasses;
  AIClasses = Installed;
}

void RemoveAIClasses() {
  // Cleared only if it still points at our object, so another implementation set since then stays.
  if (AIClasses == Installed) AIClasses = nullptr;
  delete Installed;
  Installed = nullptr;
}
