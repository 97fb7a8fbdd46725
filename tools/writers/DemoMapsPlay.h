// The demo town's people with minds of their own: a thug who fights back, a watch gunner who
// shoots at the thug once it fights, a guard walking his round over path corners and townsfolk
// strolling and chatting, each by the scriptable AI's scripts in its properties.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/Types.h"
#include "tools/writers/DemoMapsMachinery.h"

class TLvlWriter;

// The town's thug, an enemy of the player, standing with its feet at Foot (DemoThugMind).
void WriteTownThug(TPoint Foot, const TPlaceGuard& Place);
// The AI properties of the town's thug: he stands on his spot until the player comes within
// DemoThugReach of him (in line of sight) or he is struck, then fights the player in melee; the
// player down for good, he goes back to his watch. Nobody fights him before that: the watch's
// gunner waits for him to fight, and Tam takes on enemies only near the party.
TDemoProps DemoThugMind();
constexpr int32_t DemoThugReach = 90;
// The AI properties of a fighter who stands (or strolls) until struck, then fights the player in
// melee.
TDemoProps DemoFighterMind(bool Strolls);
// The AI properties of a fighter who comes at the player at once and fights it in melee.
TDemoProps DemoAttackerMind();
// The Ember King of the ember works: an enemy of the party who casts fire balls through the spell
// registry (the fire ball power made his current spell; holding it, he does not burn) and melees
// up close; his death script (DemoBossDeath) shows the ending. Tam keeps off him.
TDemoProps DemoBossProperties();
constexpr int32_t DemoBossHitPoints = 1800;
extern const char* const DemoBossDeath;  // the ending, two seconds after his fall
// The AI properties of the watch gunner: it loads a gun and fires at the thug once the thug has
// someone to fight.
TDemoProps DemoGunnerMind();
// The AI properties of a guard walking the round of path corners of Group (starting at its first).
TDemoProps DemoPatrolMind(const std::string& Group);
// The AI properties of a townsperson who strolls about home and now and then says one of Sayings
// (comma text); Phase is its time slice (0..4).
TDemoProps DemoStrollerMind(int32_t Range, const std::string& Sayings, int32_t Phase);
// Path corners Group1, Group2, ... at Points, each naming the next and the last the first; the
// corner at Pause makes an arriving walker wait there, facing Facing.
void WriteDemoRound(TLvlWriter& Out, int32_t PathCornerKind, const std::string& Group,
                    std::initializer_list<TPoint> Points, size_t Pause, const std::string& Facing);
