// Starting scripts for script_fuzz: statements, quoting, symbols and If blocks of each kind.
#include <string>

#include "fuzz/FuzzSupport.h"

// The output folder is the one argument needed; without it nothing is written and the exit code is
// 2.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  // The names hero, sidekick, guard1, crate and npc match the world script_fuzz builds, so these
  // statements reach real objects and symbols, while ghost is registered nowhere.
  const char* Seeds[] = {
      "gameaddflag(met,true);ifgameflagtrue(met);gameremoveflag(met);else;gameaddflag(x,f);endif;",
      "ifgameflagexists(a);ifnotgameflagexists(b);gamechangeflagstate(a, false);endif;else;end;endif;",
      "player.gameaddflag(\"a, b; (c)\", yes);current.ifcombatmode;endif;ghost.gameremoveflag(z)",
      "gameaddflag(#npc.name#,true);gameaddflag(#npc.twice#,#npc.self#);#npc.script#",
      "ifgameflagfalse(q);ifprop(a.b=1);endif;else;endif;endif;",
      "say(\"unclosed;gameaddflag(a(b));x)\"y;",
      "ifprop(hp>5);adjustpropvalue(hp,-2.5);else;setproperty(hp=1);endif;ifnotprop(hp=7.5);end;endif;",
      "player.addflag(brave);hero.ifflag(brave);guard1.addtitle(boss);causeevent(onbell);endif;",
      "causeevent(onopen);crate.causeevent(onopen);ifinparty;ifpartycount(2);ifalldead(guards);endif;endif;endif;",
      "sidekick.ifnotpartymember;setgroupprop(guards,mood=#npc.name#);removeallflags;endif;ifactivepower(x);endif;",
  };
  int N = 0;
  // Files are numbered by position, from seed0.txt to seed9.txt, so a seed inserted midway renames
  // those after it.
  for (const char* Seed : Seeds) FuzzWriteSeed(Dir, "seed" + std::to_string(N++) + ".txt", Seed);
  return 0;
}
