/*
 * Holds the pointers to the upper layers' services and the party list, all null at start, and
 * hands event scripts to the runner.
 */
#include "objects/ObjectSeams.h"

#include "base/SeamReport.h"
#include "objects/Container.h"
#include "objects/character/FrameSeams.h"
#include "platform/SysUtils.h"

IScriptRunner* ScriptRunner = nullptr;
IBalloonMaker* BalloonMaker = nullptr;
IHitWords* HitWords = nullptr;
TList* PartyList = nullptr;

void RunScript(TGameObject* Sender, const std::string& Script) {
  // Trim serves the test alone; the runner gets the text untrimmed.
  if (!ScriptRunner || Trim(Script).empty()) return;
  ScriptRunner->RunScript(Sender, Script);
}

void ReportObjectSeams(TSeamStates& States) {
  AddSeam(States, "ScriptRunner", ScriptRunner);
  AddSeam(States, "BalloonMaker", BalloonMaker);
  AddSeam(States, "HitWords", HitWords);
  AddSeam(States, "CharacterWorld", CharacterWorld);
  AddSeam(States, "ObjectInventory", ObjectInventory);
}
