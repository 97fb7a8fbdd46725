// The command table, the block commands and the helpers every command family shares.
#include "control/script/EngineCommands.h"

#include <iterator>

#include "base/strFunctions.h"
#include "control/state/GlobalGameControl.h"

namespace {
// Short name for AnyParamCount (-1), used in the rows below. A row with it hands the handler
// whatever the script wrote, so that handler must count for itself, as CmdDoSpecialEffect does
// with its 2 or 3 parameters. A row with a number lets its handler index V.Params without a test:
// CmdSpawn reads V.Params[4] because its row says 5. Lowering a count means checking the handler
// first. There is no row for "else", because the scan turns that token into "elsedo".
constexpr int32_t Any = AnyParamCount;

// Names are lower case; the count is checked before the handler runs (Any: no check).
constexpr TScriptCommandRow Table[] = {
    // blocks
    {"elsedo", CmdElseDo, Any},
    {"endif", CmdEndIf, Any},
    // conditions
    {"ifgameflagtrue", CmdIfGameFlagTrue, 1},
    {"ifgameflagfalse", CmdIfGameFlagFalse, 1},
    {"ifgameflagexists", CmdIfGameFlagExists, 1},
    {"ifnotgameflagexists", CmdIfNotGameFlagExists, 1},
    {"ifcombatmode", CmdIfCombatMode, Any},
    {"ifnotcombatmode", CmdIfCombatMode, Any},
    {"ifflag", CmdIfFlag, 1},
    {"ifnotflag", CmdIfNotFlag, 1},
    {"iftitle", CmdIfTitle, 1},
    {"ifnottitle", CmdIfNotTitle, 1},
    {"ifprop", CmdIfProp, Any},
    {"ifnotprop", CmdIfNotProp, Any},
    {"ifpropexists", CmdIfPropExists, 1},
    {"ifhasitem", CmdIfHasItem, 1},
    {"ifnothasitem", CmdIfNotHasItem, 1},
    {"ifgiveitem", CmdIfGiveItem, 2},
    {"iftakeitem", CmdIfTakeItem, 2},
    {"ifnotpropexists", CmdIfNotPropExists, 1},
    {"ifplayer", CmdIfPlayer, Any},
    {"ifnotplayer", CmdIfNotPlayer, Any},
    {"ifcurrent", CmdIfCurrent, Any},
    {"ifnotcurrent", CmdIfNotCurrent, Any},
    {"ifalldead", CmdIfAllDead, 1},
    {"ifnotalldead", CmdIfNotAllDead, 1},
    {"ifparty", CmdIfParty, Any},
    {"ifnoparty", CmdIfNoParty, Any},
    {"ifinparty", CmdIfInParty, Any},
    {"ifnotinparty", CmdIfNotInParty, Any},
    {"ifpartymember", CmdIfPartyMember, Any},
    {"ifnotpartymember", CmdIfNotPartyMember, Any},
    {"ifpartycount", CmdIfPartyCount, 1},
    {"ifactivepower", CmdIfActivePower, Any},
    // flags, titles, properties and events
    {"addflag", CmdAddFlag, 1},
    {"removeflag", CmdRemoveFlag, 1},
    {"removeallflags", CmdRemoveAllFlags, Any},
    {"addtitle", CmdAddTitle, 1},
    {"removetitle", CmdRemoveTitle, 1},
    {"gameaddflag", CmdGameAddFlag, 2},
    {"gamechangeflagstate", CmdGameChangeFlagState, 2},
    {"gameremoveflag", CmdGameRemoveFlag, 1},
    {"setproperty", CmdSetProperty, Any},
    {"setprop", CmdSetProperty, Any},
    {"setgroupproperty", CmdSetGroupProperty, Any},
    {"setgroupprop", CmdSetGroupProperty, Any},
    {"adjustpropvalue", CmdAdjustPropValue, Any},
    {"causeevent", CmdCauseEvent, 1},
    // speech and conversations
    {"say", CmdSay, Any},
    {"think", CmdThink, Any},
    {"sayrand", CmdSayRand, Any},
    {"thinkrand", CmdThinkRand, Any},
    {"clearsay", CmdClearSay, Any},
    {"converse", CmdConverse, 1},
    {"cnvtesting", CmdCNVTesting, Any, true},
    // sound and music
    {"loadsfx", CmdLoadSFX, Any},
    {"playsfx", CmdPlaySFX, Any},
    {"playglobalsfx", CmdPlayGlobalSFX, Any},
    {"playmp3", CmdPlayMP3, 1},
    {"endmp3", CmdEndMP3, Any},
    {"playmusic", CmdPlayMusic, Any},
    {"playsonglist", CmdPlaySongList, Any},
    {"stopmusic", CmdStopMusic, Any},
    {"stopmusicfade", CmdStopMusicFade, Any},
    {"changetheme", CmdChangeTheme, Any},
    // screens, journal and wrist link
    {"cutscene", CmdCutScene, Any},
    {"loadcomicstrip", CmdLoadComicStrip, Any},
    {"showcomicstrip", CmdShowComicStrip, Any},
    {"showtimecomicstrip", CmdShowTimeComicStrip, Any},
    {"showending", CmdShowEnding, Any},
    {"showmessage", CmdShowMessage, 2},
    {"showjournal", CmdShowJournal, Any},
    {"journalentry", CmdJournalEntry, 1},
    {"quejournal", CmdQueJournal, 1},
    {"setdeathscreen", CmdSetDeathScreen, 1},
    {"endthegame", CmdEndTheGame, Any},
    {"disableconsole", CmdDisableConsole, Any},
    {"enableconsole", CmdEnableConsole, Any},
    {"fadetoblack", CmdFadeToBlack, Any},
    {"addmessage", CmdAddMessage, Any},
    {"addnewspaper", CmdAddNewsPaper, Any},
    {"addvillainbio", CmdAddVillainBio, Any},
    {"addvillianbio", CmdAddVillainBio, Any},
    {"addobjective", CmdAddObjective, Any},
    {"removeobjective", CmdRemoveObjective, Any},
    {"removemessage", CmdRemoveMessage, Any},
    {"setwatchprop", CmdSetWatchProp, Any},
    {"savegame", CmdSaveGame, 1},
    // clocks and super powers
    {"setvisibleclock", CmdSetVisibleClock, 4},
    {"stopvisibleclock", CmdStopVisibleClock, Any},
    {"setinvisvisibleclock", CmdSetInvisVisibleClock, 3},
    {"stopinvisibleclock", CmdStopInVisibleClock, Any},
    {"addsuperpower", CmdAddSuperPower, Any},
    {"activatesuperpower", CmdActivateSuperPower, 1},
    {"buildpowerlist", CmdBuildPowerList, Any},
    {"openpowerselector", CmdOpenPowerSelector, Any},
    // maps and the world
    {"loadmaps", CmdLoadMaps, Any},
    {"loadmap", CmdLoadMaps, Any},
    {"loadmapext", CmdLoadMaps, Any},
    {"forceloadmap", CmdLoadMaps, Any},
    {"forceloadmapext", CmdLoadMaps, Any},
    {"refreshmap", CmdRefreshMap, Any},
    {"popoff", CmdPopOff, 1},
    {"popon", CmdPopOn, 1},
    {"removepopoff", CmdRemovePopOff, 1},
    {"removepopon", CmdRemovePopOn, 1},
    {"addmaplabel", CmdAddMapLabel, Any},
    {"removemaplabel", CmdRemoveMapLabel, Any},
    {"setmapprop", CmdSetMapProp, Any},
    {"startearthquake", CmdStartEarthQuake, Any},
    {"stopearthquake", CmdStopEarthQuake, Any},
    {"forcescreensnap", CmdForceScreenSnap, Any},
    {"freescreensnap", CmdFreeScreenSnap, Any},
    // the party
    {"addtoparty", CmdAddToParty, Any},
    {"removefromparty", CmdRemoveFromParty, Any},
    {"removeallpartymembers", CmdRemoveAllPartyMembers, Any},
    {"setmaxparty", CmdSetMaxParty, 1},
    {"moveparty", CmdMoveParty, 1},
    {"teleport", CmdTeleport, 1},
    {"freezeparty", CmdFreezeParty, Any},
    {"unfreezeparty", CmdUnFreezeParty, Any},
    // items
    {"giveitem", CmdGiveItem, 2},
    {"takeitem", CmdTakeItem, 2},
    {"removeitem", CmdRemoveItem, 1},
    {"additem", CmdAddItem, 2},
    // characters
    {"adjustspeed", CmdAdjustSpeed, 1},
    {"adjusthealth", CmdAdjustHealth, 1},
    {"adjustmaxhitpoints", CmdAdjustMaxHitPoints, 1},
    {"makeenemy", CmdMakeEnemy, 1},
    {"makefriend", CmdMakeFriend, 1},
    {"makeneutral", CmdMakeNeutral, 1},
    {"alert", CmdAlert, 1},
    {"cleartrack", CmdClearTrack, Any},
    {"takedamage", CmdTakeDamage, Any},
    {"knockmeback", CmdKnockMeBack, 3},
    {"knockmedown", CmdKnockMeDown, 1},
    {"reinit", CmdReInit, Any},
    {"resetai", CmdResetAI, Any},
    {"invis", CmdInvis, Any},
    {"mimicresource", CmdMimicResource, Any},
    {"restoreresource", CmdRestoreResource, Any},
    {"standaction", CmdStandAction, 1},
    {"doeffect", CmdDoEffect, 1},
    {"dospecialeffect", CmdDoSpecialEffect, Any},
    {"spawn", CmdSpawn, 5},
    // movement and actions
    {"moveto", CmdMoveTo, 1},
    {"runto", CmdRunTo, 1},
    {"setpos", CmdSetPos, 1},
    {"meander", CmdMeander, 1},
    {"face", CmdFace, Any},
    {"faceplayer", CmdFacePlayer, Any},
    {"doaction", CmdDoAction, 1},
    {"activate", CmdActivate, Any},
    {"cast", CmdCast, 1},
    {"castattackpower", CmdCastAttackPower, 1},
    {"forcecastattackpower", CmdForceCastAttackPower, 1},
};
}  // namespace

// The span points at the constant array itself, which lives as long as the program, so the rows
// and their names may be kept by pointer. Adding a row needs no other change here, as the length
// comes from the array's ends.
std::span<const TScriptCommandRow> ScriptCommandTable() { return {std::begin(Table), std::end(Table)}; }

// Used by commands that read the raw V.ParamText instead of the split V.Params. For "fire,3" and
// ',' field 0 is "fire", field 1 is "3" and field 2 is "", so a missing optional field reads as
// empty rather than failing.
std::string ScriptField(const std::string& Text, char Delim, int32_t Index) {
  // Blanks round a field are not removed here: the second field of "fire, 3" is " 3", and a caller
  // that compares or looks up names has to trim it.
  return strTokenAt(Text, Delim, Index);
}

// The exception leaves the handler at once, so nothing after the call runs, and what the handler
// changed before it stays changed. For a guarded row Message ends as the statement's warning and
// the script goes on; for an unguarded row such as "cnvtesting" it ends the run.
void ScriptFail(const std::string& Message) { throw EScriptError(Message); }

// Lets a command use the game state without a null test of its own, since the call either returns
// a live object or does not return.
TGameControlObject& ScriptGameState() {
  // Scripts can run while no game state exists; the command then fails like one given a bad
  // object, instead of reading through a null pointer.
  if (!MasterControlObject) ScriptFail(sInvalidObject);
  // The shared object itself is returned, so what a command changes through the reference is seen
  // by the whole game.
  return *MasterControlObject;
}

// Reached while the block before the else ran: skip to the matching endif.
void CmdElseDo(TScriptObject& Engine, TRSVars& V) {
  // The else part is skipped by the seek below, within this command, so no request to skip a block
  // may be left standing from an earlier condition.
  V.SkipBlock = false;
  // In "ifflag(a); say(x); else; say(y); endif;" with the flag set, say(x) has run when the else
  // is reached, and this moves the run past say(y). The engine does the seek because it knows
  // whether the text is a kept reading or is read as it runs.
  Engine.SeekToNextElseEndif();
}

// Closes the innermost open block of this run. The depth belongs to the run's own record, so an
// endif in a nested script cannot close a block of the script that started it.
void CmdEndIf(TScriptObject&, TRSVars& V) {
  // The depth is lowered first and then tested: with one block open it goes from 1 to 0 and the
  // run continues, while a stray endif takes it from 0 to -1 and falls through to the stop.
  if (--V.IfDepth >= 0) return;
  // Set directly and not through ScriptFail, since a guarded failure is only a warning after which
  // the run goes on, and the throw would also skip the abort below. The log text becomes "endif
  // underrun".
  V.Warning = V.Token + " underrun";
  // Takes effect after the current statement, so the warning set above can still be logged. The
  // rest of the script is not run, because its blocks no longer match.
  V.Abort = true;
}
