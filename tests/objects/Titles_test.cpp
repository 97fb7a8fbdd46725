// Text tables and the titles table.
#include "objects/Titles.h"

#include <gtest/gtest.h>

#include "tests/objects/ObjectFixtures.h"
#include "tools/writers/TextTableWriter.h"

namespace {

class TitlesTest : public ObjectTest {
 protected:
  // Writes the text to a file in the test's folder and opens a fresh table on it. The reference
  // dies with the next call, which replaces DB.
  TTitlesDB& Table(const std::string& Text) {
    DB = std::make_unique<TTitlesDB>(Folder.Write("titles.db", Text));
    return *DB;
  }
  std::unique_ptr<TTitlesDB> DB;
};

TEST_F(TitlesTest, FieldsFillTheirSlots) {
  auto& T = Table("Veteran|5|20|1|2|1|10|3|4|1|2|7|8|99\n");
  const auto M = T.GetStatModifier("veteran");
  ASSERT_TRUE(M);
  // Slot order is not line order: the first number, 5, lands in slot 4 and the second, 20, in slot
  // 0. Slot 10 stays 0, and the trailing 99 reaches no slot.
  const int32_t Expected[StatModifierSlots] = {20, 1, 1, 2, 5, 3, 4, 10, 1, 2, 0, 7, 8};
  for (int32_t Slot = 0; Slot < StatModifierSlots; ++Slot) EXPECT_EQ(M->Slot[Slot], Expected[Slot]) << Slot;
}

TEST_F(TitlesTest, TheWritersLinesReadBackSlotForSlot) {
  TStatModifier M;
  // A different number per slot makes two swapped columns show up.
  for (int32_t Slot = 0; Slot < StatModifierSlots; ++Slot) M.Slot[Slot] = Slot == smAttackRecovery ? 0 : 10 + Slot;
  auto& T = Table(TitleLine("Every", M) + "\r\n");
  const auto Read = T.GetStatModifier("every");
  ASSERT_TRUE(Read);
  for (int32_t Slot = 0; Slot < StatModifierSlots; ++Slot) EXPECT_EQ(Read->Slot[Slot], M.Slot[Slot]) << Slot;
}

TEST_F(TitlesTest, MissingOrBadFieldsCountZero) {
  auto& T = Table("KeyOnly\nWordy|many|20\n");
  for (const char* Title : {"KeyOnly", "Wordy"}) {
    const auto M = T.GetStatModifier(Title);
    ASSERT_TRUE(M) << Title;
    // The first number of a line belongs to smCarried4, and "many" is no number.
    EXPECT_EQ(M->Slot[smCarried4], 0) << Title;
    EXPECT_EQ(M->Slot[smHitPoints], std::string(Title) == "Wordy" ? 20 : 0) << Title;
  }
  EXPECT_FALSE(T.GetStatModifier("Nobody"));
}

TEST_F(TitlesTest, KeysIgnoreCaseAndTheFirstLineWins) {
  auto& T = Table("hero|1\n\nHERO|2|3\n");
  EXPECT_EQ(T.Rows.Count(), 3) << "an empty line is a record too";
  ASSERT_TRUE(T.FindKey("Hero"));
  EXPECT_EQ(T.CurrentRow, "hero|1");
  // The key is field 0; a field past the line's end reads as empty.
  EXPECT_EQ(T.GetFields(0), "hero");
  EXPECT_EQ(T.GetFields(5), "");
  EXPECT_FALSE(T.FindKey("villain"));
  // A failed search clears the row found before.
  EXPECT_EQ(T.CurrentRow, "");
}

TEST_F(TitlesTest, AMissingFileGivesAnEmptyTable) {
  TTitlesDB T(Folder.File("nothing.db"));
  EXPECT_EQ(T.Rows.Count(), 0);
  EXPECT_FALSE(T.GetStatModifier("Veteran"));
}

}  // namespace
