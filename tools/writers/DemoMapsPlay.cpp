#include "tools/writers/DemoMapsPlay.h"

#include "platform/SysUtils.h"
#include "tools/writers/LvlWriter.h"

namespace {
TDemoProps Scripted(const std::string& Idle, const std::string& Combat) {
  TDemoProps P = {{"IdleAI", "scriptai"}, {"IdleScript", Idle}};
  if (!Combat.empty()) P.emplace_back("CombatScript", Combat);
  return P;
}
void Append(TDemoProps& To, const TDemoProps& From) { To.insert(To.end(), From.begin(), From.end()); }
}  // namespace

TDemoProps DemoFighterMind(bool Strolls) {
  // Struck first, it takes the striker for its track and fights in melee; the player's death (or a
  // knock-out) sends it back to idling.
  return Scripted(std::string(Strolls ? "meander(40)" : "standstill") + ";end;"
                  "onfirstattack:settrack(player);setcombatduty(melee);runcombatscript;"
                  "onattacked:settrack(player);setcombatduty(melee);runcombatscript",
                  "end;ontargetdeath:runidlescript");
}

TDemoProps DemoThugMind() {
  // He keeps his spot and looks out for the player a few times a second: one who comes within
  // reach (or strikes him, or has him struck) gets the fight. The player's death (or a knock-out)
  // sends him back to his watch.
  return Scripted("standstill;watch:iifproperty(player.distance(" + IntToStr(DemoThugReach) +
                      "),fight,nextline);waittime(10);goto(watch);"
                      "fight:settrack(player);setcombatduty(melee);runcombatscript;"
                      "onfirstattack:goto(fight);onattacked:goto(fight)",
                  "end;ontargetdeath:runidlescript");
}

// A new game's player and its companions are of the alliance "party", the map's own hero "player".
void WriteTownThug(TPoint Foot, const TPlaceGuard& Place) {
  // His fall is a step of the story (the street map's way to the Ember Works waits for it).
  TDemoProps P = {{"Alliance", "thugs"}, {"MyEnemies", "player,party"}, {"CharacterName", "Thug"}, {"GroupName", "thugs"},
                  {"OnDie", "gameaddflag(thug_beaten,1);"}};
  Append(P, DemoThugMind());
  Place(Foot, "thug", std::move(P));
}

TDemoProps DemoAttackerMind() { return Scripted("runcombatscript;end;", "attackplayer(melee);end;"); }

// The ending follows two seconds after his fall, from the clock rather than from inside the frame
// that saw him die (a screen opened there would be drawn over by that frame).
const char* const DemoBossDeath =
    "player.say([hero.over]);removeobjective(mission2);addobjective(mission2done);setinvisvisibleclock(showending,0,2);";

TDemoProps DemoBossProperties() {
  // A long fight: many hit points, healing as he goes (a point every eight frames), heavy blows, and
  // power points for three fire balls, which do not come back: he throws them from afar, then
  // closes in and strikes.
  TDemoProps P = {{"Alliance", "embers"},
                  {"MyEnemies", "player,party,townsfolk"},
                  {"CharacterName", "Ember King"},
                  {"HitPoints", IntToStr(DemoBossHitPoints)},
                  {"HitPointRecovery", "240"},
                  {"PowerPoints", "48"},
                  {"PowerPointRecovery", "0"},
                  {"MinDamage", "3"},
                  {"MaxDamage", "6"},
                  {"Dodge", "0"},
                  {"OnDie", DemoBossDeath}};
  // He keeps to the player (bumping into Tam does not turn him on her), and his fire keeps Tam off
  // him: she leaves him to the player unless he burns her. He greets the party, gives it two
  // seconds, then takes up the fire ball and goes for the player: from 200 to 360 pixels away he
  // casts, nearer he closes in and strikes by the combo table.
  Append(P, Scripted("setcollideenemy(false);runscript(tam.setproperty(detection=0));"
                     "randomsay(who dares walk into my fire?);waittime(60);"
                     "activatepower(superfireball);attackplayer(combo);end",
                     "end;ontargetdeath:runidlescript"));
  return P;
}

TDemoProps DemoGunnerMind() {
  return Scripted("loadagun;setattackdelay(40);iifproperty(thug.dead(),done,nextline);"
                  "waitforproperty(thug.track());setcombatduty(pistol);attackcharacter(thug);done:end",
                  "end;ontargetdeath:runidlescript");
}

TDemoProps DemoPatrolMind(const std::string& Group) {
  TDemoProps P = Scripted("followpath(" + Group + ");end", "");
  P.emplace_back("PathStart", Group + "1");
  return P;
}

TDemoProps DemoStrollerMind(int32_t Range, const std::string& Sayings, int32_t Phase) {
  TDemoProps P = Scripted("stroll:meander(" + IntToStr(Range) + ");waitrandomtime(400);randomsay(" + Sayings +
                              ");waittime(100);goto(stroll)",
                          "");
  P.emplace_back("AIPriorty", IntToStr(Phase));
  return P;
}

void WriteDemoRound(TLvlWriter& Out, int32_t PathCornerKind, const std::string& Group,
                    std::initializer_list<TPoint> Points, size_t Pause, const std::string& Facing) {
  const size_t Count = Points.size();
  size_t N = 0;
  for (TPoint P : Points) {
    ++N;
    TDemoProps Props = {{"BaseClassAncestor", "pathcorner"},
                        {"GUID", Group + IntToStr(int64_t(N))},
                        {"GroupName", Group},
                        {"NextDestination", Group + IntToStr(int64_t(N % Count + 1))}};
    if (N == Pause) {
      Props.emplace_back("Delay", "60");
      Props.emplace_back("Facing", Facing);
    }
    Out.Object(P.X, P.Y, 0, PathCornerKind, 0, Props);
  }
}
