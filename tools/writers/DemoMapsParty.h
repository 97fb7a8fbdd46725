// The party in the demo's maps: Tam, a townswoman who joins the player as the town loads, is
// placed beside the player on a pair of path corners ("tamspot") and hands the player her cloak,
// and the start points where the
// party arrives through the doors ("housestart" in the house, "towngate" back in the town).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

class TLvlWriter;

extern const char* const DemoCompanionGuid;  // "tam"
extern const char* const DemoHouseStart;     // "housestart"
extern const char* const DemoTownStart;      // "towngate"

// The path corners of a start point or a meeting place, their GUIDs Group + "1", Group + "2", ...
void WriteDemoCorners(TLvlWriter& Out, int32_t PathCornerKind, const std::string& Group,
                      std::initializer_list<TPoint> Points);
// Tam standing with her feet at Foot, drawn with the art of list position Kind; MeetAt is the
// group MoveParty puts her on when she has joined.
void WriteDemoCompanion(TLvlWriter& Out, int32_t Kind, TPoint Foot, const std::string& MeetAt);
