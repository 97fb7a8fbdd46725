// Game objects: properties read, set, loaded with symbol references and saved.
#include "objects/character/GameObject.h"

#include <gtest/gtest.h>

#include "base/globalDeclare.h"
#include "objects/Character.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

// Checks how a game object takes text properties in, hands them back and writes them out. Some
// names set a field, such as the GUID, the position or the load script, while others become lines
// of PropertyList, and Property reads from both. Values arrive singly through SetProperty or as a
// whole list through LoadProperties. The symbol tests use a fixture, because references are looked
// up in a symbols file that has to be written before the load.
TEST(GameObjectTest, FieldKeysAndTheListReadBackIgnoringCase) {
  TAbstractObject O(1, 2, 3);
  O.SetProperty("guid", "door01");
  O.SetProperty("groupname", "guards");
  O.SetProperty("onload", "say hello");
  O.SetProperty("localv_count", "3");
  EXPECT_EQ(O.Property("GUID"), "door01");
  EXPECT_EQ(O.Property("guid"), "door01");
  EXPECT_EQ(O.Property("GroupName"), "guards");
  EXPECT_EQ(O.Property("onload"), "say hello");
  EXPECT_EQ(O.Property("LOCALV_COUNT"), "3");
  EXPECT_TRUE(O.PropertyExists("LocalV_Count"));
  // Neither the position nor the ignore-save flag reads back.
  O.SetProperty("bignoresave", "TRUE");
  EXPECT_TRUE(O.IgnoreSave);
  EXPECT_EQ(O.Property("position"), "");
  EXPECT_EQ(O.Property("bignoresave"), "");
}

// SetProperty does not fold the case of the name, so "GUID" misses the field and lands in the
// list, where Values finds it whatever the case. Code that bypasses LoadProperties has to pass
// lower-case names.
TEST(GameObjectTest, SetPropertyComparesTheNameExactly) {
  TAbstractObject O(0, 0, 0);
  O.SetProperty("GUID", "x");  // not the field: a list line
  EXPECT_EQ(O.GUID, "");
  EXPECT_EQ(O.PropertyList.Values("guid"), "x");
}

TEST(GameObjectTest, PositionFieldsAreLenientAndMoveOnlyTheIntegerPosition) {
  struct {
    const char* Value;
    int32_t X, Y, Z;
  } Cases[] = {{"10,20,30", 10, 20, 30}, {"10,20,abc", 10, 20, 0}, {"7", 7, 0, 0},
               {" -5,$10,3x", -5, 16, 3}, {"", 0, 0, 0}};
  // Each number is read as far as it goes: "$10" is hexadecimal 16, "3x" gives 3, and a part that
  // is absent or holds no number gives 0, so "7" becomes 7,0,0.
  for (const auto& C : Cases) {
    TAbstractObject O(1, 1, 1);
    // No case uses 99, so an exact position overwritten from the text would show.
    O.ExactX = 99;
    O.SetProperty("position", C.Value);
    EXPECT_EQ(O.X, C.X) << C.Value;
    EXPECT_EQ(O.Y, C.Y) << C.Value;
    EXPECT_EQ(O.Z, C.Z) << C.Value;
    EXPECT_EQ(O.ExactX, 99) << "the exact position stays";
  }
}

TEST(GameObjectTest, AnEmptyValueRemovesTheLine) {
  TAbstractObject O(0, 0, 0);
  TStringList Lines;
  // localx is set and then removed by its own empty line, and the line without an equals sign adds
  // nothing, which leaves localy alone in the list.
  Lines.SetText("localx=1\nlocaly=2\nlocalx=\nnoequals\n");
  O.LoadProperties(Lines);
  EXPECT_FALSE(O.PropertyExists("localx"));
  EXPECT_EQ(O.Property("localy"), "2");
  EXPECT_EQ(O.PropertyList.Count(), 1);
}

TEST(GameObjectTest, LoadLowerCasesWith1251AndReplacesTheList) {
  TAbstractObject O(0, 0, 0);
  O.SetProperty("localold", "1");
  TStringList Lines;
  Lines.Add("GUID=Door01");
  // In code page 1251 the bytes C0 and C1 are capitals whose small forms are E0 and E1, so
  // lowering ASCII letters alone would fail the check below.
  Lines.Add(std::string("LocalName=\xC0\xC1 Mixed"));
  O.LoadProperties(Lines);
  EXPECT_EQ(O.GUID, "door01");
  EXPECT_EQ(O.Property("localname"), "\xE0\xE1 mixed");
  EXPECT_FALSE(O.PropertyExists("localold")) << "each load replaces the list";
  EXPECT_FALSE(O.Loading);
}

class SymbolTest : public ObjectTest {};

TEST_F(SymbolTest, ReferencesResolveFromTheSymbolsFile) {
  WriteSymbols("[S]\nK=4\nName=Big Al\n");
  // A reference counts only at the very start of the value, so "x#S.K#" stays text. A hit replaces
  // the reference and keeps what follows it; a miss keeps the opening mark and the name but loses
  // the closing mark.
  struct {
    const char* Line;
    const char* Value;
  } Cases[] = {
      {"localv=#S.K#", "4"},
      {"localv=#s.k# Word", "4 word"},
      {"localv=#S.Missing#", "#s.missing"},
      {"localv=#S.Missing# tail", "#s.missing tail"},
      {"localv=#S.K", "4"},
      {"localv=x#S.K#", "x#s.k#"},
      {"localv=#S.Name#", "big al"},
  };
  for (const auto& C : Cases) {
    TAbstractObject O(0, 0, 0);
    TStringList Lines;
    Lines.Add(C.Line);
    O.LoadProperties(Lines);
    EXPECT_EQ(O.Property("localv"), C.Value) << C.Line;
  }
}

TEST_F(SymbolTest, AMissingSymbolIsLogged) {
  WriteSymbols("[S]\nK=4\n");
  TAbstractObject O(0, 0, 0);
  TStringList Lines;
  // The log shows the name as it was written, although the stored value is lower-cased.
  Lines.Add("localv=#S.Nope#");
  Lines.Add("localw=#S.K#");
  O.LoadProperties(Lines);
  const std::string Text = Logged();
  EXPECT_NE(Text.find("BadName: #S.Nope"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("BadName: #S.K"), std::string::npos) << Text;
}

TEST_F(SymbolTest, WithoutASymbolsFileEveryReferenceMisses) {
  TAbstractObject O(0, 0, 0);
  TStringList Lines;
  Lines.Add("localv=#S.K#");
  O.LoadProperties(Lines);
  EXPECT_EQ(O.Property("localv"), "#s.k");
}

TEST_F(SymbolTest, TheLoadScriptRunsWithTheObjectAsSender) {
  TAbstractObject O(0, 0, 0), Quiet(0, 0, 0);
  O.SetProperty("onload", "setflag ready");
  // A script made up of blanks counts as no script, so Quiet adds no run.
  Quiet.SetProperty("onload", "   ");
  O.DoLoad();
  Quiet.DoLoad();
  ScriptRunner = nullptr;
  O.DoLoad();  // without an interpreter nothing runs
  ASSERT_EQ(Scripts.Runs.size(), 1u);
  EXPECT_EQ(Scripts.Runs[0].first, &O);
  EXPECT_EQ(Scripts.Runs[0].second, "setflag ready");
}

TEST(GameObjectTest, SaveWritesThePositionAndTheLocalLines) {
  TAbstractObject O(5, -6, 7);
  O.SetProperty("localx", "1");
  O.SetProperty("other", "2");
  O.SetProperty("Localcase", "3");  // names come lower-cased; this one is not "local"
  TStringList Lines;
  O.SaveProperties(Lines);
  EXPECT_EQ(Lines.Text(), "position=5,-6,7\r\nlocalx=1\r\n");
}

}  // namespace
