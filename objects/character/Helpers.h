// Small free routines of the character unit that many classes use: facings, the aim scatter of
// ranged attacks, the line-of-fire test, balloon times, name repair and the text of a Boolean.
// Each catches its own failures and writes a log line.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/SpriteObject.h"

class TAniFigure;

// The facing from point 1 towards point 2 by the raw pixel slope (Y not doubled).
TFacing GetFacing(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// The facing a text names, ignoring case; anything else SS.
TFacing StrToTFacing(const std::string& Text);
// Turns the aim point (X, Y) by up to Spread degrees either way around the shooter, with the
// vertical distance doubled; the distance stays. One draw of the shared generator.
void ComputeTrajectory(TAniFigure* Shooter, int32_t& X, int32_t& Y, float Spread);
// Some other figure with a collision radius (widened by Width) stands in the line of fire from
// Source towards Target. Projectiles do not count.
bool IsAnyBodyInthWay(TAniFigure* Source, TAniFigure* Target, int32_t Width);
// Frames a speech or thought balloon with Text stays on screen.
int32_t ComputeBaloonDisplayTime(const std::string& Text);
// A character name still naming a symbol ("section.key") resolved from the symbols file; "#" +
// Name when the file lacks it.
void FixCharacterName(const std::string& Name, std::string& Result);
void FmtBool(bool Value, std::string& Text);  // "True" / "False"
std::string FmtBool(bool Value);

