// Starting conversation files for conversation_fuzz, written with the project's writer.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/ConversationWriter.h"

// Writes two conversations and a say-text file to the folder named by the first argument, or
// returns 2 without one.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  TConversationFile Gate;
  Gate.Else = "greet";
  // The second start leads to "nowhere", which no section below defines, so a missing target is
  // among the seeds.
  Gate.Starts = {{"all(ggo(c))", "greet"}, {"one(flg(zz))", "nowhere"}};
  Gate.Default = "Bye %playername%.";
  Gate.Image = "guard.bmp";
  // The "Loop" response targets its own section and its script opens fuzz.cnv, the name
  // conversation_fuzz stores its input under, so a conversation can reopen itself.
  Gate.Sections = {
      {"greet", "Halt %he|she%!", "gameaddflag(met,1);", "hero|player.addflag(x);",
       {{"Why?", "all(flg(a))", "why", ""}, {"Key", "one(ggo(c,off))", "", "gameaddflag(k,1);"},
        {"Loop", "", "greet", "converse(fuzz.cnv);"}},
       "", "greet"},
      {"why", "Because.", "", "", {{"Back", "", "greet", ""}}, "none", "none"},
  };
  FuzzWriteSeed(Dir, "gate.cnv", Gate.Text());
  TConversationFile Random;
  Random.Random = true;
  Random.Starts = {{"", "a"}, {"", "b"}};
  Random.Sections = {{"a", "A"}, {"b", "B", "", "", {{"x", "", "a", ""}}}};
  FuzzWriteSeed(Dir, "random.cnv", Random.Text());
  FuzzWriteSeed(Dir, "saytext.ini",
                SayTextFileText({{"guard.say", "Move.", {{"all(flg(a))", "Go.", "gameaddflag(s,1);", "clRed"}}},
                                 {"quiet", "none", {{"one(ggo(c))", "None", "", "$ff00"}}}}));
  return 0;
}
