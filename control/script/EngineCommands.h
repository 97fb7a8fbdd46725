// The command table and the helpers the commands share. Each command is one row of the table in
// EngineCommands.cpp; its handler lives with the commands of its family.
#pragma once

#include <span>
#include <string>

#include "control/script/Engine.h"

// Every command of the game, one row each.
std::span<const TScriptCommandRow> ScriptCommandTable();

// ---- shared by the commands ----
// Field Index (from 0) of Text split at Delim: all of Text for field 0 without Delim, "" past the
// last field, and a field ends at the next Delim.
std::string ScriptField(const std::string& Text, char Delim, int32_t Index);
// Raises the command failure Message (one of the fixed texts, or any text).
[[noreturn]] void ScriptFail(const std::string& Message);
// The game state object; fails with "Invalid Object " when there is none.
class TGameControlObject;
// Never gives back null, so commands call it in place of testing MasterControlObject. The
// reference is to that object, not to a copy.
TGameControlObject& ScriptGameState();

// ---- block commands ----
void CmdElseDo(TScriptObject& Engine, TRSVars& V);
// Ends the run with a warning when no block is open; see V.IfDepth.
void CmdEndIf(TScriptObject& Engine, TRSVars& V);

// ---- conditions on the game state ----
void CmdIfGameFlagTrue(TScriptObject& Engine, TRSVars& V);
// A condition answers "no" by setting V.SkipBlock, and its block is then passed over; the row's
// name has to begin with "if" for the engine to count the block as opened.
void CmdIfGameFlagFalse(TScriptObject& Engine, TRSVars& V);
void CmdIfGameFlagExists(TScriptObject& Engine, TRSVars& V);
void CmdIfNotGameFlagExists(TScriptObject& Engine, TRSVars& V);
// Serves both "ifcombatmode" and "ifnotcombatmode", so the statement's own text in V, such as
// V.Token, is all that tells the two apart.
void CmdIfCombatMode(TScriptObject& Engine, TRSVars& V);

// ---- game flags ----
void CmdGameAddFlag(TScriptObject& Engine, TRSVars& V);
void CmdGameChangeFlagState(TScriptObject& Engine, TRSVars& V);
void CmdGameRemoveFlag(TScriptObject& Engine, TRSVars& V);

// ---- conditions on objects, characters and the party ----
void CmdIfFlag(TScriptObject& Engine, TRSVars& V);
void CmdIfNotFlag(TScriptObject& Engine, TRSVars& V);
void CmdIfTitle(TScriptObject& Engine, TRSVars& V);
void CmdIfNotTitle(TScriptObject& Engine, TRSVars& V);
void CmdIfProp(TScriptObject& Engine, TRSVars& V);
void CmdIfNotProp(TScriptObject& Engine, TRSVars& V);
void CmdIfPropExists(TScriptObject& Engine, TRSVars& V);
void CmdIfHasItem(TScriptObject& Engine, TRSVars& V);
void CmdIfNotHasItem(TScriptObject& Engine, TRSVars& V);
// Opens a block, unlike "giveitem", and so needs an endif even when the script has nothing to do
// in it. Like "giveitem" it takes exactly 2 parameters.
void CmdIfGiveItem(TScriptObject& Engine, TRSVars& V);
void CmdIfTakeItem(TScriptObject& Engine, TRSVars& V);
void CmdIfNotPropExists(TScriptObject& Engine, TRSVars& V);
void CmdIfPlayer(TScriptObject& Engine, TRSVars& V);
void CmdIfNotPlayer(TScriptObject& Engine, TRSVars& V);
void CmdIfCurrent(TScriptObject& Engine, TRSVars& V);
void CmdIfNotCurrent(TScriptObject& Engine, TRSVars& V);
void CmdIfAllDead(TScriptObject& Engine, TRSVars& V);
void CmdIfNotAllDead(TScriptObject& Engine, TRSVars& V);
void CmdIfParty(TScriptObject& Engine, TRSVars& V);
void CmdIfNoParty(TScriptObject& Engine, TRSVars& V);
void CmdIfInParty(TScriptObject& Engine, TRSVars& V);
void CmdIfNotInParty(TScriptObject& Engine, TRSVars& V);
void CmdIfPartyMember(TScriptObject& Engine, TRSVars& V);
void CmdIfNotPartyMember(TScriptObject& Engine, TRSVars& V);
void CmdIfPartyCount(TScriptObject& Engine, TRSVars& V);
void CmdIfActivePower(TScriptObject& Engine, TRSVars& V);

// ---- flags, titles, properties and events of objects ----
void CmdAddFlag(TScriptObject& Engine, TRSVars& V);
void CmdRemoveFlag(TScriptObject& Engine, TRSVars& V);
void CmdRemoveAllFlags(TScriptObject& Engine, TRSVars& V);
void CmdAddTitle(TScriptObject& Engine, TRSVars& V);
void CmdRemoveTitle(TScriptObject& Engine, TRSVars& V);
// Reached as "setproperty" and as "setprop"; its row checks no count, so the handler must cope
// with missing parameters.
void CmdSetProperty(TScriptObject& Engine, TRSVars& V);
// Reached as "setgroupproperty" and as "setgroupprop", again without a count check.
void CmdSetGroupProperty(TScriptObject& Engine, TRSVars& V);
void CmdAdjustPropValue(TScriptObject& Engine, TRSVars& V);
void CmdCauseEvent(TScriptObject& Engine, TRSVars& V);

// ---- speech, conversations, sound and music ----
void CmdSay(TScriptObject& Engine, TRSVars& V);
void CmdThink(TScriptObject& Engine, TRSVars& V);
void CmdSayRand(TScriptObject& Engine, TRSVars& V);
void CmdThinkRand(TScriptObject& Engine, TRSVars& V);
void CmdClearSay(TScriptObject& Engine, TRSVars& V);
void CmdConverse(TScriptObject& Engine, TRSVars& V);
// The one command with an unguarded row: a failure in it stops the whole run and is logged as an
// error, not as a warning.
void CmdCNVTesting(TScriptObject& Engine, TRSVars& V);
void CmdLoadSFX(TScriptObject& Engine, TRSVars& V);
void CmdPlaySFX(TScriptObject& Engine, TRSVars& V);
void CmdPlayGlobalSFX(TScriptObject& Engine, TRSVars& V);
void CmdPlayMP3(TScriptObject& Engine, TRSVars& V);
void CmdEndMP3(TScriptObject& Engine, TRSVars& V);
void CmdPlayMusic(TScriptObject& Engine, TRSVars& V);
void CmdPlaySongList(TScriptObject& Engine, TRSVars& V);
void CmdStopMusic(TScriptObject& Engine, TRSVars& V);
void CmdStopMusicFade(TScriptObject& Engine, TRSVars& V);
void CmdChangeTheme(TScriptObject& Engine, TRSVars& V);

// ---- screens, journal and wrist link ----
void CmdCutScene(TScriptObject& Engine, TRSVars& V);
void CmdLoadComicStrip(TScriptObject& Engine, TRSVars& V);
void CmdShowComicStrip(TScriptObject& Engine, TRSVars& V);
void CmdShowTimeComicStrip(TScriptObject& Engine, TRSVars& V);
void CmdShowEnding(TScriptObject& Engine, TRSVars& V);
void CmdShowMessage(TScriptObject& Engine, TRSVars& V);
void CmdShowJournal(TScriptObject& Engine, TRSVars& V);
void CmdJournalEntry(TScriptObject& Engine, TRSVars& V);
void CmdQueJournal(TScriptObject& Engine, TRSVars& V);
void CmdSetDeathScreen(TScriptObject& Engine, TRSVars& V);
void CmdEndTheGame(TScriptObject& Engine, TRSVars& V);
void CmdDisableConsole(TScriptObject& Engine, TRSVars& V);
void CmdEnableConsole(TScriptObject& Engine, TRSVars& V);
void CmdFadeToBlack(TScriptObject& Engine, TRSVars& V);
void CmdAddMessage(TScriptObject& Engine, TRSVars& V);
void CmdAddNewsPaper(TScriptObject& Engine, TRSVars& V);
// Two rows lead here, "addvillainbio" and "addvillianbio"; dropping either breaks the scripts that
// use that spelling.
void CmdAddVillainBio(TScriptObject& Engine, TRSVars& V);
void CmdAddObjective(TScriptObject& Engine, TRSVars& V);
void CmdRemoveObjective(TScriptObject& Engine, TRSVars& V);
void CmdRemoveMessage(TScriptObject& Engine, TRSVars& V);
void CmdSetWatchProp(TScriptObject& Engine, TRSVars& V);
void CmdSaveGame(TScriptObject& Engine, TRSVars& V);

// ---- clocks and super powers ----
void CmdSetVisibleClock(TScriptObject& Engine, TRSVars& V);
void CmdStopVisibleClock(TScriptObject& Engine, TRSVars& V);
// Takes exactly 3 parameters, where "setvisibleclock" takes 4.
void CmdSetInvisVisibleClock(TScriptObject& Engine, TRSVars& V);
// Its script name is "stopinvisibleclock", while the command that sets the clock is
// "setinvisvisibleclock"; each must be written as its row has it.
void CmdStopInVisibleClock(TScriptObject& Engine, TRSVars& V);
void CmdAddSuperPower(TScriptObject& Engine, TRSVars& V);
void CmdActivateSuperPower(TScriptObject& Engine, TRSVars& V);
void CmdBuildPowerList(TScriptObject& Engine, TRSVars& V);
void CmdOpenPowerSelector(TScriptObject& Engine, TRSVars& V);

// ---- maps and the world ----
void CmdLoadMaps(TScriptObject& Engine, TRSVars& V);
void CmdRefreshMap(TScriptObject& Engine, TRSVars& V);
void CmdPopOff(TScriptObject& Engine, TRSVars& V);
void CmdPopOn(TScriptObject& Engine, TRSVars& V);
void CmdRemovePopOff(TScriptObject& Engine, TRSVars& V);
void CmdRemovePopOn(TScriptObject& Engine, TRSVars& V);
void CmdAddMapLabel(TScriptObject& Engine, TRSVars& V);
void CmdRemoveMapLabel(TScriptObject& Engine, TRSVars& V);
void CmdSetMapProp(TScriptObject& Engine, TRSVars& V);
void CmdStartEarthQuake(TScriptObject& Engine, TRSVars& V);
void CmdStopEarthQuake(TScriptObject& Engine, TRSVars& V);
void CmdForceScreenSnap(TScriptObject& Engine, TRSVars& V);
void CmdFreeScreenSnap(TScriptObject& Engine, TRSVars& V);

// ---- the party ----
void CmdAddToParty(TScriptObject& Engine, TRSVars& V);
void CmdRemoveFromParty(TScriptObject& Engine, TRSVars& V);
void CmdRemoveAllPartyMembers(TScriptObject& Engine, TRSVars& V);
void CmdSetMaxParty(TScriptObject& Engine, TRSVars& V);
void CmdMoveParty(TScriptObject& Engine, TRSVars& V);
void CmdTeleport(TScriptObject& Engine, TRSVars& V);
void CmdFreezeParty(TScriptObject& Engine, TRSVars& V);
void CmdUnFreezeParty(TScriptObject& Engine, TRSVars& V);

// ---- items ----
void CmdGiveItem(TScriptObject& Engine, TRSVars& V);
void CmdTakeItem(TScriptObject& Engine, TRSVars& V);
void CmdRemoveItem(TScriptObject& Engine, TRSVars& V);
void CmdAddItem(TScriptObject& Engine, TRSVars& V);

// ---- characters ----
void CmdAdjustSpeed(TScriptObject& Engine, TRSVars& V);
// Changes nothing on the object: it only resolves the target and logs that the command is
// obsolete.
void CmdAdjustHealth(TScriptObject& Engine, TRSVars& V);
// Adds the parameter to the power points and then raises a result below 1 to 1: 10 with -15 gives
// -5, which becomes 1.
void CmdAdjustMaxHitPoints(TScriptObject& Engine, TRSVars& V);
// This and the next two pass on V.ParamText, which keeps double quotes, so a quoted name arrives
// with its quotes.
void CmdMakeEnemy(TScriptObject& Engine, TRSVars& V);
void CmdMakeFriend(TScriptObject& Engine, TRSVars& V);
void CmdMakeNeutral(TScriptObject& Engine, TRSVars& V);
// Makes each character of the named group track the statement's object. Members that are not
// characters are passed over; an empty group fails.
void CmdAlert(TScriptObject& Engine, TRSVars& V);
void CmdClearTrack(TScriptObject& Engine, TRSVars& V);
// Reads damage and knock from the raw text, as 32-bit decimals: "5, 2" works, "5 ,2" fails on the
// blank after the 5, and a third field is ignored. The character is passed as its own attacker.
void CmdTakeDamage(TScriptObject& Engine, TRSVars& V);
// The third parameter names the object the knock comes from; if it is not a sprite object,
// KnockBack gets null for it.
void CmdKnockMeBack(TScriptObject& Engine, TRSVars& V);
void CmdKnockMeDown(TScriptObject& Engine, TRSVars& V);
// Runs the AI's Init at once and fails without an AI, while "resetai" only sets a request on the
// character.
void CmdReInit(TScriptObject& Engine, TRSVars& V);
void CmdResetAI(TScriptObject& Engine, TRSVars& V);
// The blend amount is 50 when the parameter is missing or not a number.
void CmdInvis(TScriptObject& Engine, TRSVars& V);
// Only another character can be copied. Stand is called after the change of look.
void CmdMimicResource(TScriptObject& Engine, TRSVars& V);
void CmdRestoreResource(TScriptObject& Engine, TRSVars& V);
void CmdStandAction(TScriptObject& Engine, TRSVars& V);
void CmdDoEffect(TScriptObject& Engine, TRSVars& V);
// With "fire,3,true" and a frame multiplier of 10 the effect lasts 30 frames. The third field must
// be exactly "true"; a blank before it makes it count as not given.
void CmdDoSpecialEffect(TScriptObject& Engine, TRSVars& V);
// With count 3 and delay 20 the copies wait 0, 20 and 40 frames. Template and point are drawn anew
// for each copy. If prefix2 is already on the map the command fails there, and the copy named
// prefix1 stays.
void CmdSpawn(TScriptObject& Engine, TRSVars& V);

// ---- movement and actions ----
void CmdMoveTo(TScriptObject& Engine, TRSVars& V);
void CmdRunTo(TScriptObject& Engine, TRSVars& V);
void CmdSetPos(TScriptObject& Engine, TRSVars& V);
void CmdMeander(TScriptObject& Engine, TRSVars& V);
// The rows of "face", "faceplayer" and "activate" check no count; the other commands of this group
// take exactly one parameter.
void CmdFace(TScriptObject& Engine, TRSVars& V);
void CmdFacePlayer(TScriptObject& Engine, TRSVars& V);
void CmdDoAction(TScriptObject& Engine, TRSVars& V);
void CmdActivate(TScriptObject& Engine, TRSVars& V);
void CmdCast(TScriptObject& Engine, TRSVars& V);
void CmdCastAttackPower(TScriptObject& Engine, TRSVars& V);
void CmdForceCastAttackPower(TScriptObject& Engine, TRSVars& V);

// Starts the conversation FileName between the player and Character (a sprite object; anything
// else is ignored). Never raises.
void Converse(TGameObject* Character, const std::string& FileName);
