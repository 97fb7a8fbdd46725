// The class library's colour names: "clRed", "clWindowText", ... compared without regard to case,
// and the text form of a colour that the settings and scripts use (a name or a number).
#pragma once

#include <string>

#include "platform/Types.h"

// Color of the colour constant Name ("clRed", any case); false when Name is no colour constant.
bool IdentToColor(const std::string& Name, TColor& Color);
// A colour constant name, else a decimal or "$" hexadecimal number; raises EConvertError
// ("'x' is not a valid integer value") for anything else.
TColor StringToColor(const std::string& Text);
