// Starting inputs for loadlist_fuzz: a save's game.idx as the saved games write it, with and
// without its thumbnail, and cut short.
#include <string>

#include "control/saves/SavedGames.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TMemIniFile Index;
  Index.WriteString("MapInfo", "Name", "maps\\town.lvl");
  Index.WriteString("MapInfo", "Scene", "night");
  Index.WriteString("player", "charactername", "Ana");
  Index.WriteString("player", "gender", "female");
  Index.WriteInteger("player", "difficultylvl", 2);
  Index.WriteString("mastgameobject", "cheesemode", "0");
  const std::string Text = SaveFileText(Index);
  TBitmap Thumb(225, 162);
  for (int32_t Y = 0; Y < 162; ++Y)
    for (int32_t X = 0; X < 225; ++X) Thumb.SetPixel(X, Y, RGB(uint8_t(X), uint8_t(Y), 90));
  FuzzWriteSeed(argv[1], "whole", Text + std::string(1, '\0') + EncodeBmp24(Thumb));
  FuzzWriteSeed(argv[1], "nothumb", Text);
  FuzzWriteSeed(argv[1], "cut", Text.substr(0, Text.size() / 2) + std::string(1, '\0') + EncodeBmp24(Thumb).substr(0, 400));
  return 0;
}
