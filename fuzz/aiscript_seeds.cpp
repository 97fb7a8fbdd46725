// Starting texts for aiscript_fuzz: idle and combat scripts with labels, waits, loops, tests,
// jumps, subroutines, duties and event labels, as the demo's people and a map's would carry them.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/DemoMapsPlay.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  int N = 0;
  auto Write = [&](const std::string& Seed) { FuzzWriteSeed(Dir, "seed" + std::to_string(N++) + ".txt", Seed); };
  // The demo's own minds, idle script then combat script.
  for (const TDemoProps& Mind : {DemoFighterMind(true), DemoThugMind(), DemoGunnerMind(), DemoPatrolMind("round"),
                                 DemoStrollerMind(60, "fine day,hello", 2)}) {
    std::string Idle, Combat;
    for (const auto& [Key, Value] : Mind) {
      if (Key == "IdleScript") Idle = Value;
      if (Key == "CombatScript") Combat = Value;
    }
    Write(Idle + "|" + Combat);
  }
  const char* Seeds[] = {
      "a:;walkto(p1);goto(a)",
      ("repeat;iifproperty(player.distance(300),near,nextline);waittime(5);endrepeat;near:attackplayer(combo2)|"
       "onattacked:runaway;returni;ontargetdeath:runidlescript"),
      "watchfor;watchforcharacter(player);endwatchfor;x:y:z;waitforstatus(gameflagtrue(door1));gosub(x);return",
      "followrandompath(round);setidlesfx(hum.wav);setidlesfx(hum.wav);stopidlesfx;openmoveto(p2);moveto(p3)",
      "loadagun;setcombatduty(machinegun);attackcharacter(player)|ondidmyattack:randomsay(a,b,c);return",
      "openattack(round,turret);setattackdelay(x);waitrandomtime(-3);localscript(again);gosub(onstop);onstop:returni",
      "giveorders(friend,hello);face(friend);settrack(track);iifstatus(alldead(round),a,b);a:end;b:disable",
      "activatepower(superspeed);deactivatepower(superesp);activatepowereffect(x);runscript(say(hi));meander(0)",
      "w:iifproperty(friend.dead(),nextline,w);v:iifstatus(flagexists(go),nextline,v);iifstatus(endconverse(),u,u)|"
      "onattacked:iifstatus(flagexists(x),nextline,onattacked);returni",
  };
  for (const char* Seed : Seeds) Write(Seed);
  return 0;
}
