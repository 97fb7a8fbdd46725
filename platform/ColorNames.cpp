/*
 * Turns colour text into colour values by walking one constant table, with number parsing as the
 * fallback. StringToColor asks IdentToColor first and hands the text to StrToInt when no name
 * matches. The table is read-only and nothing else is shared, so the order of calls does not
 * matter.
 */
#include "platform/ColorNames.h"

#include <cstdint>
#include <iterator>

#include "platform/SysUtils.h"

namespace {
struct TColorName {
  const char* Name;
  // Red sits in the low byte, then green, then blue: clRed is 0x0000FF and clBlue 0xFF0000.
  uint32_t Value;
};

// The constants of the class library: the sixteen base colours, the extra ones and the system
// colours (0x80000000 + their index).
constexpr TColorName ColorNames[] = {
    {"clBlack", 0x000000},        {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},        {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},         {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},          {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},         {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},        {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},   {"clSkyBlue", 0xF0CAA6},    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},      {"clNone", 0x1FFFFFFF},     {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},  {"clBackground", 0x80000001}, {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003}, {"clMenu", 0x80000004}, {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006}, {"clMenuText", 0x80000007}, {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009}, {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D}, {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},    {"clBtnShadow", 0x80000010}, {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015}, {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},   {"clInfoBk", 0x80000018},
};
}  // namespace

bool IdentToColor(const std::string& Name, TColor& Color) {
  for (const TColorName& Entry : ColorNames) {
    // The first match ends the search. Two names may share a value: clSilver and clLtGray both
    // give 0xC0C0C0.
    if (!SameText(Name, Entry.Name)) continue;
    Color = TColor(Entry.Value);
    return true;
  }
  // On a miss Color keeps what the caller had in it.
  return false;
}

TColor StringToColor(const std::string& Text) {
  TColor Color = 0;
  if (IdentToColor(Text, Color)) return Color;
  return TColor(StrToInt(Text));
}
