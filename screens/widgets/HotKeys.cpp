/*
 * Lists the bound keys for the options screens, moves an action from one key to another and saves
 * the result with the volumes and gamma. A record carries its key and action, and Rebind changes
 * it together with the map, so an entry list stays usable after a move without being rebuilt.
 */
#include "screens/widgets/HotKeys.h"

#include <algorithm>

#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "screens/widgets/Sliders.h"

namespace {

struct TKeyLabel {
  uint16_t Code;
  const char* Label;
};
constexpr TKeyLabel KeyLabels[] = {
    {9, "TAB"},  {13, "RTN"}, {16, "SFT"}, {17, "CTL"}, {19, "PSE"}, {27, "ESC"}, {32, "SPC"},
    {33, "PRR"}, {34, "NXT"}, {35, "END"}, {36, "HME"}, {37, "LFT"}, {38, "UP"},  {39, "RGT"},
    {40, "DWN"}, {42, "PRT"}, {45, "INS"}, {46, "DEL"}, {106, "*"},  {107, "+"},  {109, "-"},
    {111, "/"},  {144, "NUM"}, {145, "SCR"},
};
constexpr uint16_t FirstFunctionKey = 112, LastFunctionKey = 123;

// Covers both the main row (48 to 57) and the numeric pad (96 to 105).
bool IsDigitKey(uint16_t Key) { return (Key >= '0' && Key <= '9') || (Key >= 96 && Key <= 105); }

}  // namespace

std::string KeyLabel(uint16_t Code) {
  for (const TKeyLabel& L : KeyLabels)
    if (L.Code == Code) return L.Label;
  // Code 115 gives 115 - 112 + 1, so "F4".
  if (Code >= FirstFunctionKey && Code <= LastFunctionKey) return "F" + std::to_string(Code - FirstFunctionKey + 1);
  // Letter keys have their capital's character code as key code, so 65 shows as "A".
  return std::string(1, char(Code & 0xFF));
}

std::vector<THotKeyEntry> HotKeyEntries(const TKeyMap& Map) {
  std::vector<THotKeyEntry> Entries;
  for (int32_t Code = 0; Code < KeyMapSize; ++Code) {
    const TKeyAction Action = Map[size_t(Code)];
    const std::string Name = KeyActionName(Action);
    if (Action == TKeyAction::kaNone || Name.size() < 2) continue;
    Entries.push_back(THotKeyEntry{Name.substr(2), THotKeyRecord{uint16_t(Code), Action, TRect{0, 0, 0, 0}}});
  }
  // The stable sort keeps keys of one action in the code order the loop found them in.
  std::stable_sort(Entries.begin(), Entries.end(), [](const THotKeyEntry& A, const THotKeyEntry& B) {
    return CompareText(A.Name, B.Name) < 0;
  });
  return Entries;
}

TRebindResult Rebind(TKeyMap& Map, THotKeyRecord& Record, uint16_t Key) {
  if (Key == VK_ESCAPE || IsDigitKey(Key)) return TRebindResult::Refused;
  // The range test must come first, as it guards the index. Pressing the action's present key also
  // ends here, since that key is not free.
  if (Key >= KeyMapSize || Map[Key] != TKeyAction::kaNone) return TRebindResult::KeyTaken;
  Map[Key] = Record.Action;
  if (Record.Key < KeyMapSize && Record.Key != Key) Map[Record.Key] = TKeyAction::kaNone;
  Record.Key = Key;
  return TRebindResult::Rebound;
}

TKeyMap* LiveKeyMap() { return frmMain ? &frmMain->KeyMap : nullptr; }

bool WriteOptionsToSettings() {
  const TKeyMap* Map = LiveKeyMap();
  return WriteOptionsToSettings(Map ? *Map : TKeyMap{});
}

bool WriteOptionsToSettings(const TKeyMap& Keys) {
  TOptionSettings S;
  S.Keys = Keys;
  // Without a sound control both volumes read as 0; the flag keeps such values from being saved
  // when there is no device.
  S.WriteVolumes = !NoSoundDevice;
  S.SoundVolume = CurrentSoundVolume();
  S.MusicVolume = CurrentMusicVolume();
  S.Gamma = CurrentGamma();
  if (WriteOptionSettings(SettingsFile(), S)) return true;
  LogLine("*** Warning: " + SettingsFile() + " could not be written, the settings on disk are as they were");
  return false;
}
