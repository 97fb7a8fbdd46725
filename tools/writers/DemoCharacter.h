// The demo's new-game data, drawn and written by code: the pictures of the two character screens,
// the power selection and the "creating" picture; "interface\colors.dat" with its four palettes;
// the male and female player art ("engine\playerdata\MalePlayer.pox", "FemalePlayer.pox") as
// layered characters with their look layers below "engine\layeredimages\MalePlayerLayers\" and
// "...\FemalePlayerLayers\"; the player file template; the intro journal pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The pictures' names (as the game asks for them) in writing order.
const std::vector<std::string>& DemoCharacterPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeCharacterPicture(const std::string& Name);
// The text of "interface\colors.dat": swatch n of each palette (body, costume, hair, accent).
std::string DemoColorsText();
// The three per cent numbers of swatch N (1..16) of a palette section, as the demo writes them.
struct TDemoSwatch {
  int32_t Red, Green, Blue;
};
TDemoSwatch DemoSwatch(const std::string& Section, int32_t N);
// Everything above into GameDir (the effects driver of GameDir draws the art's frames). Raises
// when a file cannot be written.
void WriteDemoCharacter(const std::string& GameDir);
