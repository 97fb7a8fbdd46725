// Art resource files: round trips through the writer and the reader for every type, the header
// keys and actions, the lookup order and name rules, damaged files, on-demand images, and the
// text helpers.
#include "mapengine/resources/Resource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <typeinfo>

#include "base/Arithmetic.h"
#include "base/PAKControl.h"
#include "mapengine/resources/StaticResources.h"
#include "tests/mapengine/resources/ResourceFixtures.h"
#include "tools/writers/PakWriter.h"

namespace {

using resfixtures::ResourceTestBase;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

constexpr TColor Red = RGB(248, 0, 0), Green = RGB(0, 252, 0), Blue = RGB(0, 0, 248);

std::string SmallHeader(int32_t W = 8, int32_t H = 6) {
  return TIniWriter().Section("Header").Key("ImageWidth", W).Key("ImageHeight", H).Text();
}

// A plane of its own to draw frames into.
struct TPixels {
  int32_t W, H;
  std::vector<uint16_t> Px;
  TPixels(int32_t W, int32_t H, uint16_t Fill = 1) : W(W), H(H), Px(size_t(W) * H, Fill) {}
  TBitPlaneDesc Desc() { return {Px.data(), W, H, VRXMode565, 2 * W, 0, 0}; }
};

class ResourceTest : public ResourceTestBase {
 protected:
  std::unique_ptr<TResource> Open(const std::string& Name) {
    return OpenResource(Name);
  }
  // The header keys a resource reads from Header alone.
  std::unique_ptr<TResource> FromHeader(const std::string& Header) {
    WriteArt("keys.pox", TPoxFile{"SP", Header, nullptr});
    return Open("keys");
  }
};

TEST_F(ResourceTest, EveryTypeCodeMakesItsClassAndKeepsItsFrames) {
  struct TCase {
    const char* Code;
    const std::type_info& Type;
  } Cases[] = {
      {"ST", typeid(TStaticResource)},     {"DS", typeid(TDoorResource)},
      {"TT", typeid(TTileResource)},       {"PR", typeid(TProjectileResource)},
      {"SC", typeid(TCastResource)},       {"II", typeid(TInventoryResource)},
      {"SP", typeid(TResource)},
  };
  std::unique_ptr<TRLESprite> Frames = Blocks(3, 8, 6, {Red, Green, Blue});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Code);
    const std::string Name = std::string("thing_") + C.Code + ".pox";
    WriteArt(Name, TPoxFile{C.Code, SmallHeader(), Frames.get(), true, true});
    std::unique_ptr<TResource> R = Open(Name);
    ASSERT_NE(R, nullptr);
    const TResource& Got = *R;
    EXPECT_EQ(typeid(Got), C.Type);
    EXPECT_TRUE(R->Loaded);
    EXPECT_TRUE(R->InUse);
    EXPECT_EQ(R->FileName, Name);
    ASSERT_EQ(R->GetFrameCount(), 3);
    EXPECT_EQ(R->MemSize(), int32_t(Frames->DataSize));
    EXPECT_EQ(R->ImageWidth, 8);
    TPixels P(8, 6);
    // The sprite counts its frames from 0, so 1 is the green block, while a figure's Frame counts
    // from 1.
    R->Image->Draw(1, 0, 0, P.Desc());
    EXPECT_EQ(P.Px, std::vector<uint16_t>(48, ColorTo16(Green, TPixelFormat::pf565)));
  }
  EXPECT_THAT(LogText(), Not(HasSubstr("rror")));
}

TResource* MakeLayeredTestResource(const std::string&, const std::string&) { return new TResource; }

TEST_F(ResourceTest, LayeredCharacterHeaderRunsToTheEndAndHasNoImage) {
  const TResourceMaker Saved = ResourceClassMaker("LC");
  RegisterResourceClass("LC", &MakeLayeredTestResource);
  const std::string Header = TIniWriter().Section("Header").Key("ImageWidth", 40).Text();
  WriteArt("body.pox", TPoxFile{"LC", Header + "BB junk", nullptr});
  std::unique_ptr<TResource> R = Open("body");
  // The table of makers is global. The old maker goes back before the first ASSERT, because a
  // failed ASSERT leaves the test at once and the test's maker would stay registered for later
  // tests.
  RegisterResourceClass("LC", Saved);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->ImageWidth, 40);
  EXPECT_EQ(R->Image, nullptr);
  EXPECT_FALSE(R->OnDemand);
  EXPECT_TRUE(R->Loaded);
  EXPECT_TRUE(R->InUse);
}

TEST_F(ResourceTest, HeaderKeysAndTheirDefaults) {
  std::unique_ptr<TResource> R = FromHeader("");
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->ImageWidth, 96);
  EXPECT_EQ(R->ImageHeight, 86);
  EXPECT_EQ(R->EditorImage, 300);
  EXPECT_EQ(R->BlendMode, 0);
  EXPECT_EQ(R->BlendAmount, 100);
  EXPECT_TRUE(R->UseLighting);
  EXPECT_FALSE(R->VerticalLighting);
  EXPECT_FALSE(R->Highlightable);
  EXPECT_TRUE(R->Shadow);
  EXPECT_TRUE(R->DynamicShadow) << "an empty Shadow value gives a dynamic shadow";
  EXPECT_EQ(R->FramesPerFacing, 8);
  EXPECT_EQ(R->Facings, 8);
  EXPECT_EQ(R->CollisionRadius, 16);
  EXPECT_EQ(R->FrameMultiplier, 1);
  EXPECT_EQ(R->CollisionOffset, 48);
  EXPECT_EQ(R->CollisionHeight, 76);
  EXPECT_EQ(R->Speed, 5);
  EXPECT_EQ(R->RunSpeed, 5);
  EXPECT_TRUE(R->DeathMovement);
  EXPECT_FALSE(R->Throwable);
  EXPECT_EQ(R->KeyColor, clFuchsia);
  ASSERT_NE(R->Plane, nullptr);
  EXPECT_EQ(R->Plane->Desc.Width, 96);
  EXPECT_EQ(R->Plane->KeyColor, clFuchsia);
}

TEST_F(ResourceTest, HeaderValuesAreLowerCasedAndReadInOrder) {
  // Values are compared as whole words once lower-cased: add gives blend mode 9 but additive falls
  // back to 0, while sub and subtract both give 10.
  struct TCase {
    const char* Lines;  // [Header] lines, then other sections
    std::function<void(const TResource&)> Check;
  } Cases[] = {
      {"Blend=Add", [](const TResource& R) { EXPECT_EQ(R.BlendMode, 9); }},
      {"Blend=additive", [](const TResource& R) { EXPECT_EQ(R.BlendMode, 0); }},
      {"Blend=SUB", [](const TResource& R) { EXPECT_EQ(R.BlendMode, 10); }},
      {"Blend=subtract", [](const TResource& R) { EXPECT_EQ(R.BlendMode, 10); }},
      {"Blend=alpha", [](const TResource& R) { EXPECT_EQ(R.BlendMode, 1); }},
      {"Shadow=simple", [](const TResource& R) { EXPECT_TRUE(R.Shadow && !R.DynamicShadow); }},
      {"Shadow=None", [](const TResource& R) { EXPECT_FALSE(R.Shadow || R.DynamicShadow); }},
      {"UseLighting=Vert", [](const TResource& R) { EXPECT_TRUE(R.UseLighting && R.VerticalLighting); }},
      {"UseLighting=none", [](const TResource& R) { EXPECT_FALSE(R.UseLighting || R.VerticalLighting); }},
      {"Highlightable=YES", [](const TResource& R) { EXPECT_TRUE(R.Highlightable); }},
      {"ImageWidth=20\r\nImageHeight=x", [](const TResource& R) {
         // The offset is half the image width, 20 / 2 = 10, just as the default width of 96 gives
         // 48.
         EXPECT_EQ(R.CollisionOffset, 10);
         EXPECT_EQ(R.ImageHeight, 86) << "not a number: the default";
       }},
      {"Speed=7", [](const TResource& R) { EXPECT_EQ(R.RunSpeed, 7); }},
      {"Speed=7\r\n[Action Walk]\r\nMovementPerFrame=9", [](const TResource& R) {
         // The walk action's value replaces Speed first and the run default is taken afterwards;
         // in the other order RunSpeed would be 7.
         EXPECT_EQ(R.Speed, 9);
         EXPECT_EQ(R.RunSpeed, 9) << "running defaults to the walking speed just read";
       }},
      {"[Action Run]\r\nMovementPerFrame=12\r\n[Action Death]\r\nMovementPerFrame=-1", [](const TResource& R) {
         EXPECT_EQ(R.RunSpeed, 12);
         EXPECT_FALSE(R.DeathMovement);
       }},
      {"Throwable=TRUE\r\nstrrequired=30\r\n[ThrowPoints]\r\nNW=3,4\r\nSSW=5,x\r\nEE=7", [](const TResource& R) {
         EXPECT_TRUE(R.Throwable);
         EXPECT_EQ(R.StrRequired, 30);
         // Slots belong to direction names, not to the order in the file: SSW is the second line
         // and lands in slot 11. A coordinate that is missing or not a number becomes 0.
         EXPECT_EQ(R.ThrowPoints[0], (TPoint{3, 4}));
         EXPECT_EQ(R.ThrowPoints[3], (TPoint{7, 0}));
         EXPECT_EQ(R.ThrowPoints[11], (TPoint{5, 0}));
       }},
      {"Throwable=yes\r\n[ThrowPoints]\r\nNW=3,4", [](const TResource& R) {
         // The value yes does not count here, although Highlightable accepts it.
         EXPECT_FALSE(R.Throwable);
         EXPECT_EQ(R.ThrowPoints[0], (TPoint{0, 0})) << "read only when throwable";
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lines);
    std::unique_ptr<TResource> R = FromHeader(std::string("[Header]\r\n") + C.Lines + "\r\n");
    ASSERT_NE(R, nullptr);
    C.Check(*R);
  }
}

std::vector<uint16_t> FramesOf(const TScript* S) {
  if (!S) return {};
  // Frames is filled from slot 1, so the first frame is at Frames + 1 and the last at
  // Frames[FrameCount].
  return std::vector<uint16_t>(S->Frames + 1, S->Frames + 1 + S->FrameCount);
}

TEST_F(ResourceTest, ActionsBuildTheirScripts) {
  std::string Long;
  for (int I = 1; I <= 70; ++I) Long += IntToStr(I) + ",";
  TIniWriter W;
  W.Section("Header").Key("FrameMultiplier", 3).Key("Actions", "Walk, \"Big Hit\" Broken Long");
  W.Section("Action Walk").Key("FrameMultiplier", 2);
  // The keys start with SW, yet the scripts come out in a fixed order from SS round to SW. Picking
  // a facing by its place in the block relies on that order.
  for (const char* F : {"SW", "SS", "SE", "EE", "NE", "NN", "NW", "WW"}) W.Key(std::string(F) + "Frames", "1,2,LOOP");
  // A mode word ends the list, so the 9 after random is dropped, and spaces around items are
  // ignored. This section has no multiplier of its own and takes 3 from the header.
  W.Section("Action Big Hit").Key("Frames", " 4, 5 ,random,9").Key("EEFrames", "7,die");
  // The two bad lists end differently: the word two is no number and costs the whole script, while
  // the empty item in the second list just stops it, leaving frame 1 and the mode smEnd.
  W.Section("Action Broken").Key("Frames", "1,two,3").Key("SSFrames", "1,,2");
  W.Section("Action Long").Key("Frames", Long + "loop");
  std::unique_ptr<TResource> R = FromHeader(W.Text());
  ASSERT_NE(R, nullptr);
  std::vector<std::string> Names;
  for (int I = 0; I < R->Scripts.Count(); ++I) Names.push_back(R->Scripts[I]);
  EXPECT_THAT(Names, ElementsAre("WalkSS", "WalkSE", "WalkEE", "WalkNE", "WalkNN", "WalkNW", "WalkWW", "WalkSW",
                                 "Big Hit", "Big HitEE", "BrokenSS", "Long"));
  const TScript* Walk = R->GetScript("walkss");
  ASSERT_NE(Walk, nullptr);
  EXPECT_THAT(FramesOf(Walk), ElementsAre(1, 2));
  EXPECT_EQ(Walk->Mode, smLoop);
  EXPECT_EQ(Walk->FrameMultiplier, 2);
  const TScript* Hit = R->GetScript("Big Hit");
  EXPECT_THAT(FramesOf(Hit), ElementsAre(4, 5));
  EXPECT_EQ(Hit->Mode, smRandom);
  EXPECT_EQ(Hit->FrameMultiplier, 3) << "the header's multiplier";
  EXPECT_EQ(R->GetScript("big hitee")->Mode, smDie);
  EXPECT_EQ(R->GetScript("Broken"), nullptr) << "a bad item drops the whole script";
  EXPECT_THAT(FramesOf(R->GetScript("BrokenSS")), ElementsAre(1)) << "an empty item ends the list";
  EXPECT_EQ(R->GetScript("BrokenSS")->Mode, smEnd);
  const TScript* L = R->GetScript("Long");
  EXPECT_EQ(L->FrameCount, MaxScriptFrames) << "the first 64 frames are kept";
  // Slots count from 1, so 64 is the last one filled and the array needs 65. The loop word stands
  // after 70 numbers, beyond the limit, and still sets the mode.
  EXPECT_EQ(L->Frames[64], 64);
  EXPECT_EQ(L->Mode, smLoop);
  EXPECT_THAT(LogText(), HasSubstr("TResource.LoadScript"));
}

TEST_F(ResourceTest, NamesGetTheExtensionAndLowerCase) {
  EXPECT_EQ(ResourceFileName("Sprite\\Hero.POX"), "sprite\\hero.pox");
  EXPECT_EQ(ResourceFileName("hero.bmp"), "hero.pox");
  EXPECT_EQ(ResourceFileName("Hero"), "hero.pox");
  WriteArt("hero.pox", TPoxFile{"SP", SmallHeader(), nullptr});
  for (const char* Name : {"HERO.POX", "Hero.bmp", "hero"}) EXPECT_NE(Open(Name), nullptr) << Name;
}

TEST_F(ResourceTest, BytesComeFromTheGameFolderTheArtFolderThenTheArchive) {
  GamePath = Dir + "game/";
  ForceDirectories(GamePath);
  // The widths tell where a file came from: 16 is the game folder, 24 the art folder, 32 the
  // archive. The name tiles/a lies in all three and must give 16.
  const std::string Header16 = SmallHeader(16, 6), Header24 = SmallHeader(24, 6), Header32 = SmallHeader(32, 6);
  WritePoxFile(GamePath + "tiles/a.pox", TPoxFile{"SP", Header16, nullptr});
  WriteArt("tiles/a.pox", TPoxFile{"SP", Header24, nullptr});
  WriteArt("tiles/b.pox", TPoxFile{"SP", Header24, nullptr});
  WritePak(ArtPath + "static.ag", {{"tiles/a.pox", PoxBytes(TPoxFile{"SP", Header32, nullptr})},
                                   {"tiles/c.pox", PoxBytes(TPoxFile{"SP", Header32, nullptr})},
                                   {"other/d.pox", PoxBytes(TPoxFile{"SP", Header32, nullptr})}});
  TPakManager Static;
  Static.SetFileName(ArtPath + "static.ag");
  StaticLib = &Static;
  EXPECT_EQ(Open("tiles\\a")->ImageWidth, 16);
  EXPECT_EQ(Open("tiles\\b")->ImageWidth, 24);
  EXPECT_EQ(Open("Tiles\\C")->ImageWidth, 32) << "a name beginning tiles is looked up in the static archive";
  EXPECT_EQ(Open("other\\d"), nullptr) << "no archive for that prefix";
  // StaticLib borrows the local manager, so it is cleared before Static goes out of scope.
  StaticLib = nullptr;
  EXPECT_THAT(LogText(), HasSubstr("*** Error File Not Found: other\\d.pox"));
}

TEST_F(ResourceTest, NamesThatLeaveTheFoldersAreFoundNowhere) {
  // This file does exist, one level above the art folder, so a null result means that the name was
  // refused and not that the file was absent.
  WritePoxFile(Dir + "outside.pox", TPoxFile{"SP", SmallHeader(), nullptr});
  EXPECT_EQ(Open("..\\outside"), nullptr);
  EXPECT_EQ(Open(Dir + "outside"), nullptr) << "a full name outside the game's folders";
  WriteArt("inside.pox", TPoxFile{"SP", SmallHeader(), nullptr});
  EXPECT_NE(Open(ArtPath + "inside"), nullptr) << "a full name inside the art folder";
  EXPECT_THAT(LogText(), HasSubstr("*** Error File Not Found: ..\\outside.pox"));
}

std::string U32(uint32_t V) { return std::string(reinterpret_cast<const char*>(&V), 4); }

TEST_F(ResourceTest, DamagedFilesGiveNoResource) {
  std::unique_ptr<TRLESprite> Frames = Blocks(2, 8, 6, {Red, Green});
  const std::string Good = PoxBytes(TPoxFile{"SP", SmallHeader(), Frames.get()});
  // The layout patched below is a 12-byte prefix with the header length at 8..11, the header text,
  // a 2-byte image marker, then the stream: a 4-byte frame count, a 4-byte data size and 32-byte
  // frame records.
  const size_t Stream = 12 + SmallHeader().size() + 2;  // where the sprite stream starts
  // The count 0x10000000 used below, times 32 bytes a record, is 2 to the power 33. That wraps to
  // 0 in 32 bits, so a reader multiplying at that width would let it pass.
  auto WithStream = [&](uint32_t Count, uint32_t Size) {
    return Good.substr(0, Stream) + U32(Count) + U32(Size) + Good.substr(Stream + 8);
  };
  std::string BadOffset = Good;
  // The 8 skips count and size, the 32 skips the first record, and 31 reaches the last byte of the
  // second. As the high byte of a little-endian position it makes the value more than 2 billion.
  BadOffset[Stream + 8 + 32 + 31] = char(0x7F);  // frame 2's data position far past the data
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Logged;  // a failure while reading: logged and raised
  } Cases[] = {
      {"empty", "", false},
      {"short magic", "POX", false},
      {"wrong magic", "POXB" + Good.substr(4), false},
      {"unknown type code", "POXAZZ" + Good.substr(6), false},
      {"cut inside the prefix", "POXASP", true},
      {"header length past the end", Good.substr(0, 8) + U32(100000) + Good.substr(12), true},
      {"header length of 4 GB", Good.substr(0, 8) + U32(0xFFFFFFFF) + Good.substr(12), true},
      {"no image marker", Good.substr(0, Stream - 2) + "XX" + Good.substr(Stream), false},
      {"cut before the marker", Good.substr(0, Stream - 2), false},
      {"cut inside the stream", Good.substr(0, Good.size() - 5), true},
      {"frame count past the data", WithStream(0x10000000, Frames->DataSize), true},
      {"data size past the file", WithStream(2, 0xFFFFFFF0), true},
      {"frame data position past the data", BadOffset, true},
      {"image too wide", PoxBytes(TPoxFile{"SP", SmallHeader(100000, 6), Frames.get()}), true},
      {"negative height", PoxBytes(TPoxFile{"SP", SmallHeader(8, -6), Frames.get()}), true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteArtBytes("bad.pox", C.Bytes);
    const std::string Before = LogText();
    // A file not recognised by its magic, type code or image marker gives null and raises nothing.
    // One that is recognised but breaks off or holds impossible numbers is logged and throws.
    if (C.Logged) {
      EXPECT_ANY_THROW(Open("bad"));
      EXPECT_THAT(LogText().substr(Before.size()), HasSubstr("Resource.LoadResource"));
      EXPECT_THAT(LogText().substr(Before.size()), HasSubstr("Failure during bad -- "));
    } else {
      EXPECT_EQ(Open("bad"), nullptr);
      // An empty file is reported like one that is not there; the other null cases write no such
      // line.
      const bool NotFoundLine = C.Bytes.empty();
      EXPECT_EQ(LogText().substr(Before.size()).find("File Not Found") != std::string::npos, NotFoundLine);
    }
  }
  // The undamaged bytes load under the same name, so the refusals above come from the damage, and
  // a failed attempt does not block the name.
  WriteArtBytes("bad.pox", Good);
  EXPECT_NE(Open("bad"), nullptr);
}

TEST_F(ResourceTest, OnDemandImagesLoadAtTheFirstDraw) {
  std::unique_ptr<TRLESprite> Frames = Blocks(2, 8, 6, {Red, Green});
  WriteArt("effect.pox", TPoxFile{"SP", SmallHeader(), Frames.get()});
  std::unique_ptr<TResource> R = OpenResourceEx("Effect", true);  // recorded without the extension
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(R->OnDemand);
  // Loaded speaks for the header alone here; the image and its frame count arrive with the first
  // RenderFrame.
  EXPECT_TRUE(R->Loaded);
  EXPECT_EQ(R->Image, nullptr);
  EXPECT_EQ(R->GetFrameCount(), 0);
  TAniFigure F(0, 0, 0, 2, true);
  TPixels P(8, 6);
  R->RenderFrame(&F, P.Desc());
  ASSERT_NE(R->Image, nullptr);
  EXPECT_EQ(R->GetFrameCount(), 2);
  EXPECT_EQ(P.Px[0], ColorTo16(Green, TPixelFormat::pf565));

  std::unique_ptr<TResource> Lost = OpenResourceEx("effect", true);
  std::unique_ptr<TResource> Unnamed = LoadResource("effect", true);  // no name recorded
  DeleteFile(ArtPath + "effect.pox");
  Lost->RenderFrame(&F, P.Desc());
  EXPECT_EQ(Lost->Image, nullptr) << "a file found nowhere draws nothing";
  // The file is back, so the missing name is the one reason left for this draw to find no image.
  WriteArt("effect.pox", TPoxFile{"SP", SmallHeader(), Frames.get()});
  Unnamed->RenderFrame(&F, P.Desc());
  EXPECT_EQ(Unnamed->Image, nullptr) << "without a recorded name the image cannot be found";
}

TEST_F(ResourceTest, LightsAreRecordedForOneDraw) {
  TResource R;
  R.AddLight(nullptr, 8, 1, 2, 3, 1.0, 50);
  R.AddLight(nullptr, -1, 1, 2, 3, 1.0, 50);
  EXPECT_EQ(R.LightCount, 0);
  R.AddLight(nullptr, 0, 1, 2, 3, 0.5, 50);
  R.AddLight(nullptr, 2, 4, 5, 6, 0.7, 60);
  // The count is the highest index used plus one, 2 + 1 = 3, although two lights were added and
  // slot 1 was skipped.
  EXPECT_EQ(R.LightCount, 3);
  EXPECT_EQ(R.Lights[2].Radius, 60);
  R.SetReload(true);
  EXPECT_TRUE(R.InUse);
  R.SetReload(false);
  EXPECT_FALSE(R.InUse);
}

TEST(ResourceTextTest, TokensPointsAndWordLists) {
  EXPECT_EQ(GetToken("a,b,,c", 0, ','), "a");
  // Tokens count from 0 and empty ones keep their place, so c is number 3. Past the end or at -1
  // the result is also empty, so a caller cannot tell a missing token from an empty one.
  EXPECT_EQ(GetToken("a,b,,c", 2, ','), "");
  EXPECT_EQ(GetToken("a,b,,c", 3, ','), "c");
  EXPECT_EQ(GetToken("a,b,,c", 4, ','), "");
  EXPECT_EQ(GetToken("abc", 0, ','), "abc");
  EXPECT_EQ(GetToken("abc", 1, ','), "");
  EXPECT_EQ(GetToken("abc", -1, ','), "");
  int32_t X = 9, Y = 9;
  ParsePoint("12,-3", X, Y);
  EXPECT_EQ(X, 12);
  EXPECT_EQ(Y, -3);
  ParsePoint("x", X, Y);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 0);
  std::vector<uint16_t> L;
  ParseWordList("1,65535,$10,,7", L);
  // The $ marks hexadecimal, so $10 is 16. The empty item ends the list and the 7 behind it is not
  // read.
  EXPECT_THAT(L, ElementsAre(1, 65535, 16));
  EXPECT_THROW(ParseWordList("1,x", L), EConvertError);
  ParseWordList("", L);
  EXPECT_TRUE(L.empty());
}

TEST(ResourceTextTest, UnFormatFP) {
  struct TCase {
    const char* Text;
    double Want;
  } Cases[] = {
      {"12", 12}, {"1.5", 1.5}, {".25", 0.25}, {"3.1234567", 3.123456}, {"45.", 45}, {"-1.5", -1.5}, {"-0.25", -0.25},
  };
  // Digits after the sixth decimal are cut off, not rounded: 3.1234567 gives 3.123456, where
  // rounding would end in 7. The value -0.25 checks that the sign survives a whole part of 0.
  for (const TCase& C : Cases) EXPECT_DOUBLE_EQ(UnFormatFP(C.Text), C.Want) << C.Text;
  EXPECT_EQ(UnFormatFP("yes"), 0);
  EXPECT_EQ(UnFormatFP("1.x"), 0);
}

TEST(ResourceTextTest, BearingsAndSectors) {
  EXPECT_EQ(ShadowBearing(0, 10), 0);    // light straight below the figure
  EXPECT_EQ(ShadowBearing(10, 0), 90);   // figure to the light's right
  EXPECT_EQ(ShadowBearing(0, -10), 180);
  EXPECT_EQ(ShadowBearing(-10, 0), 270);
  // The angle of -0.4 degrees is lifted to 359.6 and then rounded, so a bearing can be 360 as well
  // as 0 and callers must accept both.
  EXPECT_EQ(ShadowBearing(-std::tan(0.4 * 3.14159265358979 / 180) * 100, 100), 360) << "359.6 rounds to 360";
  // Everywhere the rounded exact angle: offsets in whole pixels around a light, near the axes and
  // the diagonals, tiny and huge ones, and the halves between two bearings.
  const auto Exact = [](double Dx, double Dy) {
    // Dx goes first, so angles start at +Y and grow towards +X. The 360 is added before rounding;
    // the other way round -0.4 would end as 0.
    double D = std::atan2(Dx, Dy) * 180.0 / std::numbers::pi;
    return arith::RoundInt(D < 0 ? D + 360 : D);
  };
  int64_t Wrong = 0;
  for (int32_t Dx = -400; Dx <= 400; ++Dx)
    for (int32_t Dy = -400; Dy <= 400; ++Dy) Wrong += ShadowBearing(Dx, Dy) != Exact(Dx, Dy);
  EXPECT_EQ(Wrong, 0) << "whole pixels";
  for (double Half = 0.5; Half < 360; Half += 1)
    for (double Off : {-1e-9, 0.0, 1e-9, -0.004, 0.004, -0.02, 0.02}) {
      // At the halves the rounding flips, so the least error changes the result. Both functions
      // get the same doubles and must agree on the side.
      const double A = (Half + Off) * std::numbers::pi / 180;
      // The extreme radii catch arithmetic that squares the offsets: 1e-300 squared becomes 0 and
      // 1e250 squared overflows to infinity.
      for (double R : {1e-300, 0.37, 50.0, 1e6, 1e250}) {
        const double Dx = std::sin(A) * R, Dy = std::cos(A) * R;
        EXPECT_EQ(ShadowBearing(Dx, Dy), Exact(Dx, Dy)) << Half + Off << " at " << R;
      }
    }
  // The value 4.9e-324 is the smallest positive double. On the two sides of straight up the raw
  // angle is about 180 or -180, and both must end as 180.
  for (double Tiny : {1e-300, 4.9e-324}) {
    EXPECT_EQ(ShadowBearing(Tiny, -1), Exact(Tiny, -1));
    EXPECT_EQ(ShadowBearing(-Tiny, -1), Exact(-Tiny, -1));
    EXPECT_EQ(ShadowBearing(-1, Tiny), Exact(-1, Tiny));
  }
  // With both zeros negative atan2 gives -180 degrees, so the answer is 180, not the 0 of two
  // positive zeros.
  EXPECT_EQ(ShadowBearing(-0.0, -0.0), Exact(-0.0, -0.0));
  EXPECT_EQ(ShadowBearing(INFINITY, 1), Exact(INFINITY, 1));
  // NaN has no rounded angle to compare with, so the fixed answer 0 is checked instead.
  EXPECT_EQ(ShadowBearing(NAN, 1), 0);
  // Sectors are 45 degrees wide and centred on 0, 45, 90 and so on. The rows agree with (Bearing +
  // 22) / 45 modulo 8 in whole numbers: 22 gives 44 / 45 = 0, 23 gives 45 / 45 = 1, and 338 gives
  // 360 / 45 = 8, which is sector 0 again.
  struct TCase {
    int32_t Bearing, Sector;
  } Cases[] = {{0, 0},   {22, 0},  {23, 1},  {67, 1},  {68, 2},  {112, 2}, {113, 3}, {157, 3}, {158, 4},
               {202, 4}, {203, 5}, {247, 5}, {248, 6}, {292, 6}, {293, 7}, {337, 7}, {338, 0}, {360, 0}};
  for (const TCase& C : Cases) EXPECT_EQ(ShadowSector(C.Bearing), C.Sector) << C.Bearing;
}

}  // namespace
