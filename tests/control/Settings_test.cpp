// "zarn.ini": every key read with its default and rule, and the writers that keep the other lines.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "base/globalDeclare.h"
#include "control/Settings.h"
#include "platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Feeds short settings texts to the readers and compares every resulting path, number, flag and
// key binding, then runs the writers on files in a temporary folder and compares the whole text
// left on disk. The reading tests are mostly tables of rows, each parsed afresh through an
// in-memory file. Two tests point the global GamePath at their own folder before OpenSettings
// looks there, and one lowers the process's file size limit around a single write, so both have
// state to put back. G ends in a slash because the expected paths are joined straight onto it.
const std::string G = "/games/zarn/";

// An in-memory settings file of that text; it lives until the end of the full expression.
struct IniOf : TMemIniFile {
  // Being explicit, it keeps a bare string from turning into a settings file unnoticed; a call has
  // to spell out IniOf.
  explicit IniOf(const std::string& Text) { SetText(Text); }
};

TEST(Settings, NoFileGivesEveryDefault) {
  const TStartupSettings S = ReadStartupSettings(IniOf(""), G);
  EXPECT_EQ(S.ItemDBFile, G + "items.db");
  EXPECT_EQ(S.XRefDBFile, G + "xref.db");
  EXPECT_EQ(S.TitlesDBFile, G + "titles.db");
  EXPECT_FALSE(S.LogCombat);
  EXPECT_EQ(S.ArtPath, G);
  EXPECT_EQ(S.SpriteLib, G + "sprite.ag");
  EXPECT_EQ(S.StaticLib, G + "static.ag");
  EXPECT_EQ(S.EngineLib, G + "engine.ag");
  EXPECT_EQ(S.InterfacePath, G + "interface\\");
  EXPECT_EQ(S.InterfacePak, G + "interface.ag");
  EXPECT_EQ(S.GameLib, G + "game.ag");
  EXPECT_EQ(S.TilePath, G);
  EXPECT_EQ(S.SoundPath, G);
  EXPECT_EQ(S.SoundFxPak, G + "sound.ag");  // "Sound.ag", lower-cased when used
  // The map folder has no fallback to the game folder, unlike ArtPath, TilePath and SoundPath:
  // without a line it stays empty.
  EXPECT_EQ(S.MapPath, "");
  EXPECT_EQ(S.SaveGamePath, G + "savegames\\");
  EXPECT_EQ(S.DefaultTransition, "");
  EXPECT_FALSE(S.ShowRepaint);
  EXPECT_EQ(S.SoundVolume, 127);
  EXPECT_EQ(S.MusicVolume, 255);
  EXPECT_TRUE(S.PlotShadows);
  EXPECT_FALSE(S.UseCharacterPopUps);
  EXPECT_FALSE(S.UseTimer);
  EXPECT_EQ(S.Interval, 30);
  EXPECT_EQ(S.Gamma, 255);
  EXPECT_EQ(ReadHotKeys(IniOf("")), DefaultKeyMap());
  EXPECT_EQ(ReadSetting(IniOf(""), ZarnIni::MusicFile), "fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg");
}

TEST(Settings, FoldersFilesAndArchives) {
  struct TCase {
    const char* Ini;
    // A pointer to member lets each row name the one string field it is about, so a single loop
    // serves paths, archives and the transition picture. A row for a number or a flag would not
    // fit this type.
    std::string TStartupSettings::*Field;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"ArtPath=art", &TStartupSettings::ArtPath, G + "art\\"},             // relative: from the game folder
      {"ArtPath=art\\", &TStartupSettings::ArtPath, G + "art\\"},           // its backslash kept, not doubled
      {"ArtPath=/opt/zarn", &TStartupSettings::ArtPath, "/opt/zarn\\"},     // absolute as it is
      {"ArtPath=", &TStartupSettings::ArtPath, G},                          // present but empty: the default
      {"ArtPath=art", &TStartupSettings::InterfacePath, G + "art\\interface\\"},  // Interface follows ArtPath
      {"Interface=ui", &TStartupSettings::InterfacePath, G + "ui\\"},
      {"ArtPath=Art\nspritelib=Sprites.AG", &TStartupSettings::SpriteLib, G + "art\\sprites.ag"},
      {"SoundFxPAK=Noises.AG", &TStartupSettings::SoundFxPak, G + "noises.ag"},
      {"MapPath=maps", &TStartupSettings::MapPath, G + "maps\\"},
      {"SaveGamePath=saves/", &TStartupSettings::SaveGamePath, G + "saves/"},
      {"TitlesDB=data\\Titles.db", &TStartupSettings::TitlesDBFile, G + "data\\Titles.db"},
      {"Transition=loading", &TStartupSettings::DefaultTransition, "loading.bmp"},
      {"Transition=", &TStartupSettings::DefaultTransition, ""},  // no ".bmp" on an empty name
      {"SOUNDPATH=Snd", &TStartupSettings::SoundPath, G + "Snd\\"},  // keys ignore letter case
  };
  for (const TCase& C : Cases) {
    // All rows fail on the same source line, so the trace is what tells which settings text was
    // being read.
    SCOPED_TRACE(C.Ini);
    // The section header is in lower case here and capitalised in the next test, so both spellings
    // have to reach the same section.
    const TStartupSettings S = ReadStartupSettings(IniOf(std::string("[settings]\n") + C.Ini + "\n"), G);
    EXPECT_EQ(S.*C.Field, C.Expected);
  }
}

TEST(Settings, IntegersBooleansAndOnOffTexts) {
  // Each row lists all five values, so it also shows that one key leaves the other settings at
  // their defaults. Unreadable text and a number out of range are treated differently:
  // SoundVolume=loud falls back to 127, while SoundVolume=300 is brought to the nearest limit,
  // 255. In the same way Interval=5000 gives 1000, not the default 30.
  struct TCase {
    const char* Line;
    int32_t Volume, Interval, Gamma;
    bool Shadows, LogCombat;
  };
  // Defaults: volume 127, interval 30, gamma 255, shadows on, combat log off.
  const TCase Cases[] = {
      {"SoundVolume=200", 200, 30, 255, true, false},
      {"SoundVolume=", 127, 30, 255, true, false},      // empty: the default
      {"SoundVolume=loud", 127, 30, 255, true, false},  // not a number: the default
      {"SoundVolume=12.5", 127, 30, 255, true, false},  // not a whole number
      {"SoundVolume=300", 255, 30, 255, true, false},   // brought into 0..255
      {"SoundVolume=-1", 0, 30, 255, true, false},
      {"SoundVolume=$40", 64, 30, 255, true, false},    // hexadecimal as the platform reads it
      {"Interval=0", 127, 1, 255, true, false},         // 0 would spin the loop
      {"Interval=1000", 127, 1000, 255, true, false},
      {"Interval=5000", 127, 1000, 255, true, false},
      {"Gamma=0", 127, 30, 10, true, false},            // a black display with no way back
      {"Gamma=511", 127, 30, 511, true, false},
      {"Gamma=9999", 127, 30, 511, true, false},
      {"Shadows=0", 127, 30, 255, false, false},
      {"Shadows=2", 127, 30, 255, true, false},         // any non-zero number is on
      {"Shadows=yes", 127, 30, 255, true, false},       // not a number: the default, on
      {"LogCombat=TRUE", 127, 30, 255, true, true},     // on/off: "true" in any case
      {"LogCombat=True ", 127, 30, 255, true, true},
      {"LogCombat=1", 127, 30, 255, true, false},       // 1 is not "true"
      {"LogCombat=yes", 127, 30, 255, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    const TStartupSettings S = ReadStartupSettings(IniOf(std::string("[Settings]\n") + C.Line + "\n"), G);
    EXPECT_EQ(S.SoundVolume, C.Volume);
    EXPECT_EQ(S.Interval, C.Interval);
    EXPECT_EQ(S.Gamma, C.Gamma);
    EXPECT_EQ(S.PlotShadows, C.Shadows);
    EXPECT_EQ(S.LogCombat, C.LogCombat);
  }
}

TEST(Settings, HotKeys) {
  struct TCase {
    const char* Section;
    // An empty list stands for the default map, not for a map without keys; the loop branches on
    // it.
    std::vector<std::pair<int, TKeyAction>> Bound;  // every bound key
  };
  // One usable line replaces the defaults as a whole instead of adding to them. With
  // 80=kaPauseGame alone, key 113, which is quick save by default, must come back unbound.
  const TCase Cases[] = {
      {"[HotKeys]\n", {}},  // no lines: the defaults (checked below)
      {"[HotKeys]\n; only a comment\n", {}},
      {"[HotKeys]\n80=kaPauseGame\n", {{80, TKeyAction::kaPauseGame}}},  // one line: only that key
      {"[hotkeys]\n27=KAESCAPE\n13=kaShowMap\n", {{13, TKeyAction::kaShowMap}, {27, TKeyAction::kaEscape}}},
      {"[HotKeys]\n70=kaFly\n", {{70, kaUnknown}}},  // an unknown action binds 255
      {"[HotKeys]\n256=kaPauseGame\n-1=kaShowMap\nP=kaQuickSave\n255=kaQuickLoad\n0=kaShowMap\n",
       {{0, TKeyAction::kaShowMap}, {255, TKeyAction::kaQuickLoad}}},  // codes outside 0..255 skipped
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Section);
    const TKeyMap Map = ReadHotKeys(IniOf(C.Section));
    if (C.Bound.empty()) {
      EXPECT_EQ(Map, DefaultKeyMap());
      continue;
    }
    // Starts with every slot zeroed, so comparing whole maps also catches a binding the row does
    // not list, such as one made from the skipped code 256.
    TKeyMap Expected{};
    for (const auto& [Code, Action] : C.Bound) Expected[size_t(Code)] = Action;
    EXPECT_EQ(Map, Expected);
  }
  int Bound = 0;
  // The comparison is evaluated before the addition, so each bound key adds 1 and each kaNone adds
  // 0.
  for (TKeyAction A : DefaultKeyMap()) Bound += A != TKeyAction::kaNone;
  EXPECT_EQ(Bound, 9);
  EXPECT_EQ(DefaultKeyMap()[113], TKeyAction::kaQuickSave);
  EXPECT_EQ(KeyActionName(TKeyAction::kaToggleXRay), "kaToggleXRay");
  EXPECT_EQ(KeyActionName(kaUnknown), "");
}

TEST(Settings, TheWritersKeepTheFilesOtherLines) {
  TTempFolder Temp("settings_");
  const std::string File = Temp.Write("zarn.ini",
                                      "; my settings\r\n[Settings]\r\nArtPath=art\r\nGamma=100\r\n\r\n"
                                      "[HotKeys]\r\n80=kaPauseGame\r\n66=kaShowVillainBio\r\n"
                                      "[MapNames]\r\ntown=The Town\r\n");
  TKeyMap Map{};
  Map[114] = TKeyAction::kaQuickLoad;
  Map[9] = TKeyAction::kaShowMap;
  ASSERT_TRUE(WriteHotKeys(File, Map));
  // Opened after WriteHotKeys has changed the file; the final text must hold that change together
  // with the four writes made through Ini.
  TIniFile Ini(File);
  // 300 takes the place of 100 on the existing Gamma line. SoundVolume has no line yet, so the
  // next write adds one at the end of [Settings], ahead of the blank line.
  ASSERT_TRUE(WriteSetting(Ini, ZarnIni::Gamma, 300));
  ASSERT_TRUE(WriteSetting(Ini, ZarnIni::SoundVolume, 90));
  ASSERT_TRUE(WritePowerBarSettings(Ini, {700, 20, false, true}));
  // Top comes before left in this call: 500 is written as top=500 and 30 as left=30. The power
  // bar's values above start with left.
  ASSERT_TRUE(WriteIconPosition(Ini, "WatchIcon", 500, 30));
  std::string Text;
  ASSERT_TRUE(ReadFileBytes(File, Text));
  // The hot keys are replaced as a section: the old lines for 80 and 66 are gone, and the new
  // section stands after [MapNames] with its codes ascending, 9 before 114, whatever order the map
  // was filled in. The comment line and the town name come through untouched.
  EXPECT_EQ(Text,
            "; my settings\r\n[Settings]\r\nArtPath=art\r\nGamma=300\r\nSoundVolume=90\r\n\r\n"
            "[MapNames]\r\ntown=The Town\r\n\r\n[HotKeys]\r\n9=kaShowMap\r\n114=kaQuickLoad\r\n"
            "\r\n[Interface]\r\nleft=700\r\ntop=20\r\nvert=0\r\nenabled=1\r\n"
            "\r\n[WatchIcon]\r\ntop=500\r\nleft=30\r\n");
  EXPECT_EQ(ReadHotKeys(Ini), Map);
  const TPowerBarSettings Bar = ReadPowerBarSettings(Ini);
  EXPECT_EQ(Bar.Left, 700);
  EXPECT_FALSE(Bar.Vert);
  // A file that is there but cannot be read is not overwritten.
  EXPECT_FALSE(WriteHotKeys(Temp.Path, Map));
}

TEST(Settings, AHotKeyWithAnUnknownActionIsLeftOutAndLogged) {
  TTempFolder Temp("hotkeys_");
  TLogCapture Capture(Temp, "test.log");
  const std::string File = Temp.Write("zarn.ini", "[HotKeys]\r\n80=kaPauseGame\r\n");
  TKeyMap Map{};
  Map[77] = TKeyAction::kaShowMap;
  // The cast makes a value that matches no named action, which a settings text could not produce.
  Map[50] = TKeyAction(250);
  // The write still counts as a success: the bad binding costs only its own line and a log entry.
  // Key 80 disappears because Map does not bind it.
  ASSERT_TRUE(WriteHotKeys(File, Map));
  std::string Text;
  ASSERT_TRUE(ReadFileBytes(File, Text));
  EXPECT_EQ(Text, "[HotKeys]\r\n77=kaShowMap\r\n");
  EXPECT_NE(Capture.Text().find("Error: the hot key 50 has the unknown action 250 and is not written"), std::string::npos);
}

TEST(Settings, HeadsUpDisplaySections) {
  EXPECT_TRUE(ReadSetting(IniOf(""), ZarnIni::ConversationBlended));
  EXPECT_FALSE(ReadSetting(IniOf("[InterFace]\nBlended=0\n"), ZarnIni::ConversationBlended));  // one section
  // Here a bad number costs only its own key: left=x falls back to 752 while enabled=0 is still
  // obeyed. The icon sections below are stricter.
  const TPowerBarSettings Bar = ReadPowerBarSettings(IniOf("[interface]\nleft=x\nenabled=0\n"));
  EXPECT_EQ(Bar.Left, 752);
  EXPECT_EQ(Bar.Top, 10);
  EXPECT_TRUE(Bar.Vert);
  EXPECT_FALSE(Bar.Enabled);
  const THealthBarSettings Health = ReadHealthBarSettings(IniOf(""), 800, 600);
  EXPECT_EQ(Health.Left, 752);
  EXPECT_EQ(Health.Top, 478);

  struct TCase {
    const char* Lines;
    TIconSettings Expected;
  };
  // In the last row top=500 and visible=0 are valid, yet left=ten discards them too and the icon
  // returns to 10, 552 and visible.
  const TCase Cases[] = {
      {"", {10, 552, true, true, false}},
      {"left=40\ntop=500\n", {40, 500, true, true, false}},
      {"visible=0\nvertical=0\n", {10, 552, false, false, false}},
      {"visible=false\nvertical=no\n", {10, 552, true, true, false}},  // only "0" hides
      {"broken=1\n", {10, 552, true, true, true}},
      {"broken=true\n", {10, 552, true, true, false}},  // only "1" breaks
      {"left=ten\ntop=500\nvisible=0\n", {10, 552, true, true, false}},  // a bad number: all defaults
  };
  TTempFolder Temp("icons_");
  TLogCapture Capture(Temp);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lines);
    const TIconSettings I = ReadIconSettings(IniOf(std::string("[WatchIcon]\n") + C.Lines), "WatchIcon");
    EXPECT_EQ(I.Left, C.Expected.Left);
    EXPECT_EQ(I.Top, C.Expected.Top);
    EXPECT_EQ(I.Vertical, C.Expected.Vertical);
    EXPECT_EQ(I.Visible, C.Expected.Visible);
    EXPECT_EQ(I.Broken, C.Expected.Broken);
  }
  // The searched text stops after "caused ", so the wording of the error itself may change without
  // failing the test.
  EXPECT_NE(Capture.Text().find("TIconInterface.Create Zarn.ini [WatchIcon] caused "), std::string::npos);
}

// The settings file as editors write it: quoted values read without their quotes, by every rule.
TEST(Settings, QuotedValuesReadWithoutTheirQuotes) {
  TTempFolder Temp("quoted_");
  // GamePath is global and shared with other tests in the process, so its value is kept for the
  // last line to put back.
  const std::string Before = GamePath;
  GamePath = Temp.Path + "/";
  // Mixes double and single quotes across text, folder, number, flag and key action. The usual
  // rules apply after the quotes are gone: 'my art' still gains the game folder and a backslash,
  // and 'TRUE' still counts as on in capitals.
  ASSERT_TRUE(WriteFileAtomic(SettingsFile(), "[Settings]\r\n"
                                              "TitlesDB=\"other.db\"\r\n"
                                              "ArtPath='my art'\r\n"
                                              "Interval=\"40\"\r\n"
                                              "UseTimer='TRUE'\r\n"
                                              "[HotKeys]\r\n"
                                              "113=\"kaQuickSave\"\r\n"
                                              "[MapNames]\r\n"
                                              "town='The Town'\r\n"));
  const std::unique_ptr<TMemIniFile> Ini = OpenSettings();
  const TStartupSettings S = ReadStartupSettings(*Ini, GamePath);
  EXPECT_EQ(S.TitlesDBFile, GamePath + "other.db");
  EXPECT_EQ(S.ArtPath, GamePath + "my art\\");
  EXPECT_EQ(S.Interval, 40);
  EXPECT_TRUE(S.UseTimer);
  EXPECT_EQ(ReadHotKeys(*Ini)[113], TKeyAction::kaQuickSave);
  EXPECT_EQ(MapDisplayName(*Ini, "town.lvl"), "The Town");
  GamePath = Before;
}

TEST(Settings, MapNamesAndTheUnreadableFile) {
  const IniOf Ini("[MapNames]\ntown=The Town Square\n");
  // The lookup drops the folder and the extension and ignores case, so maps\Town.lvl finds the key
  // town. The next check does the same with a forward slash.
  EXPECT_EQ(MapDisplayName(Ini, "maps\\Town.lvl"), "The Town Square");
  EXPECT_EQ(MapDisplayName(Ini, "maps/cellar.lvl"), "cellar");  // missing: the map's own name

  TTempFolder Temp("unreadable_");
  TLogCapture Capture(Temp, "test.log");
  const std::string Before = GamePath;
  GamePath = Temp.Path + "/";
  // A directory cannot be read as a file whatever rights the test runs with, which removing read
  // permission would not ensure for a privileged user.
  ForceDirectories(Temp.File("zarn.ini"));  // a folder where the file should be
  // A failed read still yields an object that can be queried; it behaves like an empty file, hence
  // the interval of 30 below.
  const std::unique_ptr<TMemIniFile> Settings = OpenSettings();
  EXPECT_EQ(ReadStartupSettings(*Settings, GamePath).Interval, 30);
  EXPECT_NE(Capture.Text().find("zarn.ini could not be read, every setting takes its default"), std::string::npos);
  GamePath = Before;
}

}  // namespace

TEST(Settings, TheOptionsAreWrittenInOneWriteOrNotAtAll) {
  TTempFolder Temp("options_");
  const std::string Before = "[Settings]\r\nArtPath=art\r\nGamma=100\r\nMusicVolume=30\r\n\r\n[HotKeys]\r\n80=kaPauseGame\r\n";
  const std::string File = Temp.Write("zarn.ini", Before);
  TOptionSettings Options;
  Options.Keys[113] = TKeyAction::kaQuickSave;
  Options.Keys[9] = TKeyAction::kaShowMap;
  Options.SoundVolume = 90;
  Options.MusicVolume = 200;
  Options.Gamma = 10;
  std::string Text;

  // A file that cannot be written whole is left as it was (a cap on file sizes makes the write
  // fail part-way).
  {
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write return an error that the code under test can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Small = Old;
    // Only the soft limit drops, to 20 bytes, less than the new text needs. The hard limit stays,
    // so the old soft limit can be set again afterwards.
    Small.rlim_cur = 20;
    setrlimit(RLIMIT_FSIZE, &Small);
    // The result is stored and checked only after the limit is back, so that the test's own output
    // is not subject to the cap.
    const bool Written = WriteOptionSettings(File, Options);
    setrlimit(RLIMIT_FSIZE, &Old);
    EXPECT_FALSE(Written);
    ASSERT_TRUE(ReadFileBytes(File, Text));
    EXPECT_EQ(Text, Before);
  }
  EXPECT_FALSE(WriteOptionSettings(Temp.Path, Options));  // a folder in the file's place

  ASSERT_TRUE(WriteOptionSettings(File, Options));
  ASSERT_TRUE(ReadFileBytes(File, Text));
  // Gamma and MusicVolume change on their own lines, SoundVolume is added after them, and key 80
  // goes because Options does not bind it.
  EXPECT_EQ(Text,
            "[Settings]\r\nArtPath=art\r\nGamma=10\r\nMusicVolume=200\r\nSoundVolume=90\r\n\r\n"
            "[HotKeys]\r\n9=kaShowMap\r\n113=kaQuickSave\r\n");
  // Without a sound device the volumes on disk stay.
  Options.WriteVolumes = false;
  // Zero differs from the 200 and 90 just written, so a volume that reached the file in spite of
  // the flag would show in the checks below.
  Options.SoundVolume = Options.MusicVolume = 0;
  ASSERT_TRUE(WriteOptionSettings(File, Options));
  TIniFile Ini(File);
  EXPECT_EQ(ReadSetting(Ini, ZarnIni::MusicVolume), 200);
  EXPECT_EQ(ReadSetting(Ini, ZarnIni::SoundVolume), 90);
}
