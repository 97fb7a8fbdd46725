// The screen, journal and wrist-link commands. The screens come later; what is here stands alone.
#include "control/ControlSeams.h"
#include "control/script/EngineCommands.h"

// savegame(name): the thumbnail from the frame on screen, then the game under that name. The
// saved-game writer refuses names that are no plain folder name, and logs it.
void CmdSaveGame(TScriptObject&, TRSVars& V) {
  if (!SavedGames) return;
  SavedGames->CaptureSaveImage();
  SavedGames->SaveMapDataToDisk(V.ParamText);
}
