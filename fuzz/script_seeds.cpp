// Starting scripts for script_fuzz: statements, quoting, symbols and If blocks of each kind.
#include <string>

#include "fuzz/FuzzSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  const char* Seeds[] = {
      "gameaddflag(met,true);ifgameflagtrue(met);gameremoveflag(met);else;gameaddflag(x,f);endif;",
      "ifgameflagexists(a);ifnotgameflagexists(b);gamechangeflagstate(a, false);endif;else;end;endif;",
      "player.gameaddflag(\"a, b; (c)\", yes);current.ifcombatmode;endif;ghost.gameremoveflag(z)",
      "gameaddflag(#npc.name#,true);gameaddflag(#npc.twice#,#npc.self#);#npc.script#",
      "ifgameflagfalse(q);ifprop(a.b=1);endif;else;endif;endif;",
      "say(\"unclosed;gameaddflag(a(b));x)\"y;",
  };
  int N = 0;
  for (const char* Seed : Seeds) FuzzWriteSeed(Dir, "seed" + std::to_string(N++) + ".txt", Seed);
  return 0;
}
