// The demo's conversations and speech: the gate guard's conversation ("conversations\guard.cnv"),
// the say-text and random-text files, the two panel frames of the conversation window in both
// looks, and the portraits.
#pragma once

#include <string>

#include "tools/writers/ConversationWriter.h"

// The guard at the town gate: a start on a game flag, responses on a character flag and a game
// flag, a section script that gives the player the gate key (a flag), a response script that
// opens the gate (a game flag), return and closing responses.
TConversationFile DemoGuardConversation();
// The guard's GUID and the conversation file it holds: the map places the guard and its activation
// script runs converse(guard.cnv).
inline constexpr const char* DemoGuardGuid = "gateguard";
inline constexpr const char* DemoGuardConverse = "converse(guard.cnv);";
// Writes all of it into GameDir. Raises when a file cannot be written.
void WriteDemoTalk(const std::string& GameDir);
