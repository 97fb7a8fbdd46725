#include "objects/ObjectSeams.h"

#include "platform/SysUtils.h"

IScriptRunner* ScriptRunner = nullptr;
IBalloonMaker* BalloonMaker = nullptr;
IHitWords* HitWords = nullptr;
TList* PartyList = nullptr;

void RunScript(TGameObject* Sender, const std::string& Script) {
  if (!ScriptRunner || Trim(Script).empty()) return;
  ScriptRunner->RunScript(Sender, Script);
}
