// The demo's watch pictures of its story: the Ember King's biography, its text beside his picture,
// and every objective open and ticked.
#include "tools/writers/DemoWristLink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Graphics.h"

namespace {

using ::testing::HasSubstr;

int CountColour(const TBitmap& B, const TRect& R, TColor C) {
  int N = 0;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    for (int32_t X = R.Left; X < R.Right; ++X) N += B.Pixel(X, Y) == C;
  return N;
}

TEST(DemoWristLinkTest, TheBiographyIsTheEmberKingsAndSaysEachThingOnce) {
  const std::string Text = DemoVillainBioText();
  EXPECT_THAT(Text, HasSubstr("Ember King"));
  std::set<std::string> Lines;
  int Count = 0;
  for (size_t At = 0; At < Text.size();) {
    const size_t End = std::min(Text.find("\r\n", At), Text.size());
    if (End > At) {
      Lines.insert(Text.substr(At, End - At));
      ++Count;
    }
    At = End + 2;
  }
  EXPECT_GE(Count, 3);
  EXPECT_EQ(int(Lines.size()), Count) << "a line said twice";
}

TEST(DemoWristLinkTest, TheBiographysTextStandsBesideHisPictureNotUnderIt) {
  const auto Bio = MakeWristLinkPicture(std::string("watch\\") + DemoVillainBio + ".bmp");
  ASSERT_NE(Bio, nullptr);
  const TColor Ink = RGB(236, 236, 224);  // the text's colour
  // The left column holds his picture and no text, from the picture's top to the sheet's foot;
  // the text fills the right column.
  EXPECT_EQ(CountColour(*Bio, TRect{12, 46, 140, Bio->Height() - 4}, Ink), 0);
  EXPECT_GT(CountColour(*Bio, TRect{146, 46, Bio->Width() - 8, Bio->Height() - 4}, Ink), 2000);
  // The picture is the figure the map shows: more than a plain box.
  std::set<TColor> Colours;
  for (int32_t Y = 96; Y < 200; ++Y)
    for (int32_t X = 28; X < 124; ++X) Colours.insert(Bio->Pixel(X, Y));
  EXPECT_GT(Colours.size(), 40u);
}

TEST(DemoWristLinkTest, EveryObjectiveHasItsOpenAndItsTickedPicture) {
  ASSERT_FALSE(DemoObjectives().empty());
  const TColor Tick = TColor(demowristlink::ObjectiveTick);
  for (const TDemoObjective& O : DemoObjectives()) {
    const auto Open = MakeWristLinkPicture(std::string("watch\\") + O.Id + ".bmp");
    const auto Done = MakeWristLinkPicture(std::string("watch\\") + O.Id + "done.bmp");
    ASSERT_NE(Open, nullptr) << O.Id;
    ASSERT_NE(Done, nullptr) << O.Id;
    EXPECT_EQ(CountColour(*Open, TRect{0, 0, Open->Width(), Open->Height()}, Tick), 0) << O.Id;
    EXPECT_GT(CountColour(*Done, TRect{20, 60, 60, 100}, Tick), 150) << O.Id;
  }
}

}  // namespace
