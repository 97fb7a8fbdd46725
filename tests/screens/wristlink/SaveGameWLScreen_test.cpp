// The save page: the names the player types, saving through the saved games' writer, deleting
// only the listed folder after the question, and the one folder the page lists and writes.
#include "screens/wristlink/SaveGameWLScreen.h"

#include "platform/Files.h"
#include "tests/screens/wristlink/WristLinkFixture.h"

namespace {

using wristlinktest::WristLinkTest;

// Plays the save page as a player would, by clicks and keys, and checks its rows, its message
// boxes and the folders on disk. The fixture's writer notes each name before it succeeds or fails,
// so Saves.Saved tells what the page asked for, while the folders tell what was really made or
// deleted. Tests make their saves before opening the page, so that its listing has them. SaveAt
// and DeleteAt are the points clicked to save and to delete.
constexpr TPoint SaveAt{250, 428}, DeleteAt{530, 428};

class SaveGameWLScreenTest : public WristLinkTest {
 public:
  TSaveGameWLScreen* Page = nullptr;
  // The save page, opened from the menu.
  void OpenPage() {
    Open();
    ClickRow(5);
    Page = ChildAs<TSaveGameWLScreen>();
    ASSERT_NE(Page, nullptr);
  }
  // Rows are 24 pixels apart with row 0 at y 150, so row 1 is clicked at y 174. R counts from the
  // top of the visible list, not from the first item.
  void ClickListRow(int32_t R) { Click(250, 150 + 24 * R); }
  // Looked up afresh on each call, so it turns null as soon as the box is closed.
  TYesNoOKScreen* Box() { return BoxOver(Page); }
  std::vector<std::string> Rows() const {
    std::vector<std::string> R;
    R = Page->Items;
    return R;
  }
};

TEST(SaveNames, BlanksAndThePlaceholderAreNoName) {
  struct TCase {
    const char* Text;
    const char* Name;
  } Cases[] = {{"", ""}, {"   ", ""}, {"Create New", ""}, {" Create New ", ""},
               {" hero ", "hero"}, {"Hero 2", "Hero 2"}, {"create new", "create new"}};
  // Blanks are trimmed before the placeholder is compared, and case counts: " Create New " is no
  // name, but "create new" is one.
  for (const TCase& C : Cases) EXPECT_EQ(SaveNameOfRow(C.Text), C.Name) << "[" << C.Text << "]";
  EXPECT_EQ(FormatSaveStamp(PackDosDateTime(2026, 12, 6, 9, 5, 0)), "06-Dec-26 09:05");
}

TEST_F(SaveGameWLScreenTest, ThePlaceholderAndABlankNameSaveNothing) {
  OpenPage();
  EXPECT_EQ(Rows(), std::vector<std::string>{CreateNewText});
  Click(SaveAt.X, SaveAt.Y);  // "Create New" is selected from the start
  Key(VK_RETURN);             // the first key empties the row; Return then saves the empty row
  Key(VK_SPACE);
  Key(VK_SPACE);
  Key(VK_RETURN);
  Click(SaveAt.X, SaveAt.Y);
  EXPECT_TRUE(Saves.Saved.empty());
  EXPECT_EQ(Box(), nullptr);
  EXPECT_FALSE(DirectoryExists(SaveDir()));
}

TEST_F(SaveGameWLScreenTest, TypedNamesKeepTheirCaseStopAtTwelveAndSaveWithTheCompleteBox) {
  OpenPage();
  // Type sends letters without shift, which gives small ones, so the capital needs a key press of
  // its own.
  Key('H', ssShift);
  Type("ero 12345678x");  // the thirteenth character and on are not taken
  EXPECT_EQ(Page->Items[0], "Hero 1234567");
  // "H", "ero " and "1234567" fill the twelve places and "8x" is dropped. The two backspaces
  // therefore take off 7 and 6, leaving "Hero 12345".
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_RETURN);
  EXPECT_EQ(Saves.Saved, std::vector<std::string>{"Hero 12345"});
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->Message, SaveCompleteText);
  Key('O');
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{CreateNewText, "Hero 12345"})) << "listed afresh";
}

TEST_F(SaveGameWLScreenTest, ASaveOverAnExistingNameGoesToTheWriterAndAFailureKeepsTheOldOne) {
  MakeSave("hero");
  // The writer now notes the name and returns false without touching the disk, so a missing
  // game.idx could only be the page's doing.
  Saves.Fail = true;
  OpenPage();
  ClickListRow(1);
  Key(VK_RETURN);
  EXPECT_EQ(Saves.Saved, std::vector<std::string>{"hero"});
  EXPECT_TRUE(FileExists(SaveDir() + "/hero/game.idx")) << "the page deleted nothing itself";
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->Message, SaveFailedText);
}

TEST_F(SaveGameWLScreenTest, DeleteAsksAboutTheListedFolderAndRemovesOnlyThatOne) {
  MakeSave("alpha");
  MakeSave("beta");
  Folder.Write("keep.txt", "x");
  OpenPage();
  ClickListRow(1);  // alpha ...
  // Five backspaces empty the five letters of "alpha"; the row's text changes, the folder it was
  // listed from does not.
  for (int I = 0; I < 5; ++I) Key(VK_BACK);
  Type("beta");  // ... edited to read as the other save
  Click(DeleteAt.X, DeleteAt.Y);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->Message, "\r\nAre you sure you wish to delete, \r\n\"alpha\"?");
  Key('N');
  EXPECT_TRUE(SaveExists("alpha"));
  // After the No, the Delete key must ask again about the same folder, though the row still reads
  // "beta".
  Key(VK_DELETE);
  Key('X');  // Yes
  EXPECT_FALSE(SaveExists("alpha"));
  EXPECT_TRUE(SaveExists("beta"));
  EXPECT_TRUE(FileExists(Folder.File("keep.txt")));
  EXPECT_EQ(Rows(), (std::vector<std::string>{CreateNewText, "beta"}));
}

TEST_F(SaveGameWLScreenTest, RowZeroAndASelectionPastTheEndHaveNothingToDeleteOrSave) {
  MakeSave("only");
  OpenPage();
  Click(DeleteAt.X, DeleteAt.Y);
  EXPECT_EQ(Box(), nullptr) << "row 0 is no saved game";
  ClickListRow(1);
  Click(DeleteAt.X, DeleteAt.Y);
  Key('X');
  EXPECT_FALSE(SaveExists("only"));
  EXPECT_TRUE(DirectoryExists(SaveDir())) << "the folder of the saves stays";
  // Deleting leaves the selected index at 1 with a single row left, so each key and button below
  // has to check the index before it reads the row.
  ASSERT_EQ(Page->Scroller.SelectedIndex, 1);
  ASSERT_EQ(int(Page->Items.size()), 1) << "the selection now points past the end";
  Type("abc");
  Key(VK_RETURN);
  Key(VK_DELETE);
  Click(SaveAt.X, SaveAt.Y);
  Click(DeleteAt.X, DeleteAt.Y);
  EXPECT_TRUE(Saves.Saved.empty());
  EXPECT_EQ(Box(), nullptr);
  ClickListRow(0);
  Type("new");
  Key(VK_RETURN);
  EXPECT_EQ(Saves.Saved, std::vector<std::string>{"new"}) << "selecting a row makes the keys work again";
}

TEST_F(SaveGameWLScreenTest, ThePageListsTheFolderItWritesWithoutAutoSaveOrUnfinishedSaves) {
  for (const char* Name : {"AutoSave", "quicksave", "hero", ".saving-x1"}) MakeSave(Name);
  const std::string Elsewhere = SaveGamePath;
  // Points the global path at a folder with a save of its own while the page opens; "stranger"
  // would be among the rows if the page listed by that path.
  SaveGamePath = Folder.File("other") + "/";
  Folder.Write("other/stranger/game.idx", "");
  OpenPage();
  SaveGamePath = Elsewhere;
  EXPECT_EQ(Rows(), (std::vector<std::string>{CreateNewText, "hero", "quicksave"}));
  // Row numbers count the placeholder, so the first saved game is row 1.
  EXPECT_EQ(Page->ListedFolder(1), "hero");
}

TEST_F(SaveGameWLScreenTest, SelectingRowsEmptiesRowZeroAndBringsThePlaceholderBack) {
  MakeSave("hero");
  OpenPage();
  ClickListRow(1);
  EXPECT_EQ(Page->Items[0], CreateNewText);
  ClickListRow(0);
  EXPECT_EQ(Page->Items[0], "");
  ClickListRow(1);
  EXPECT_EQ(Page->Items[0], CreateNewText);
  Key(VK_UP);
  EXPECT_EQ(Page->Scroller.SelectedIndex, 0);
}

TEST_F(SaveGameWLScreenTest, ElevenSavesGiveASliderStepOf271AndAListArrowMovesTwoRows) {
  for (int I = 10; I < 21; ++I) MakeSave("save" + std::to_string(I));
  OpenPage();
  // Eleven saves and the placeholder make twelve rows, one more than the list shows, so the whole
  // travel of 271 is a single step.
  EXPECT_EQ(Page->Scroller.SliderStep, 271);
  Click(604, 408);  // the list's down arrow
  EXPECT_EQ(Page->Scroller.TopIndex, 1) << "twelve rows: the list moves by one and stops";
  EXPECT_EQ(Page->Scroller.SliderY, 395);
  for (int I = 21; I < 30; ++I) MakeSave("save" + std::to_string(I));
  Key(VK_ESCAPE);
  ClickRow(5);
  // The earlier pointer belongs to the page just closed. The new page counts twenty saves and the
  // placeholder, 21 rows or ten to scroll, hence 271 / 10 = 27.
  Page = ChildAs<TSaveGameWLScreen>();
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(Page->Scroller.SliderStep, 271 / 10);
  Click(604, 408);
  EXPECT_EQ(Page->Scroller.TopIndex, 2) << "the arrow scrolls and the redraw scrolls again";
  // The knob moves a single step, from 133 to 160, although the list has moved two rows.
  EXPECT_EQ(Page->Scroller.SliderY, 133 + 27);
}

}  // namespace
