/*
 * Exercises the string list, pointer list, memory stream and file stream through their public
 * calls. The string list tests build a list, change its sorting, duplicate or case rules, and
 * compare the whole contents or a returned index. The file tests share a fixture with its own
 * temporary folder, and inner blocks close a stream before the file is opened again. Failures are
 * expected as exceptions of a particular class.
 */
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// Copies the list into a vector, so one comparison covers count, order and text, and a failure
// prints both sides.
std::vector<std::string> ItemsOf(const TStringList& L) {
  std::vector<std::string> V;
  for (int I = 0; I < L.Count(); ++I) V.push_back(L[I]);
  return V;
}

using Strings = std::vector<std::string>;

TEST(ClassesStringList, UnsortedKeepsOrderAndDuplicatesAndFindsAnyCase) {
  TStringList L;
  L.Add("Beta");
  L.Add("alpha");
  L.Add("beta");
  EXPECT_EQ(ItemsOf(L), (Strings{"Beta", "alpha", "beta"}));
  EXPECT_EQ(L.IndexOf("BETA"), 0);
  EXPECT_EQ(L.IndexOf("gamma"), -1);
  // The setting acts on later lookups at once: "beta" now passes over "Beta" at 0 and finds 2.
  L.CaseSensitive = true;
  EXPECT_EQ(L.IndexOf("beta"), 2);
  EXPECT_THROW(L.Get(3), EStringListError);
  try {
    L.Get(-1);
  } catch (const EStringListError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (-1)");
  }
}

TEST(ClassesStringList, SortedInsertAndDuplicateRules) {
  TStringList L;
  L.SetSorted(true);
  for (const char* S : {"pear", "Apple", "fig", "apple"}) L.Add(S);
  // dupAccept by default; an equal string goes in front of the ones already there
  EXPECT_EQ(ItemsOf(L), (Strings{"apple", "Apple", "fig", "pear"}));
  int Index = -1;
  EXPECT_TRUE(L.Find("FIG", Index));
  EXPECT_EQ(Index, 2);
  EXPECT_FALSE(L.Find("grape", Index));
  EXPECT_EQ(Index, 3);  // its place
  EXPECT_EQ(L.IndexOf("PEAR"), 3);
  // A sorted list picks each place itself, so writing to a chosen index is refused; it could break
  // the order that Find relies on.
  EXPECT_THROW(L.Insert(0, "x"), EStringListError);
  EXPECT_THROW(L.Put(0, "x"), EStringListError);

  L.Duplicates = TDuplicates::dupIgnore;
  // With dupIgnore nothing is added, and the result is the index of the equal string already
  // there.
  EXPECT_EQ(L.Add("FIG"), 2);
  EXPECT_EQ(L.Count(), 4);
  L.Duplicates = TDuplicates::dupError;
  EXPECT_THROW(L.Add("pear"), EStringListError);
  EXPECT_EQ(L.Add("kiwi"), 3);
}

TEST(ClassesStringList, NamesAndValues) {
  TStringList L;
  // The first "=" splits a line and blanks are kept, so the third one has the name "Name " and the
  // value " x=y".
  L.SetText("Key=1\r\nother\r\nName = x=y\r\n");
  EXPECT_EQ(L.Values("KEY"), "1");
  EXPECT_EQ(L.Values("Name "), " x=y");
  EXPECT_EQ(L.Names(2), "Name ");
  // A line without "=" has no name.
  EXPECT_EQ(L.Names(1), "");
  EXPECT_EQ(L.Values("missing"), "");
  // The whole line is rewritten with the name as given here, so "Key=1" turns into "key=2" in the
  // same place.
  L.SetValue("key", "2");
  EXPECT_EQ(L[0], "key=2");
  L.SetValue("new", "3");
  EXPECT_EQ(L[3], "new=3");
  // Setting an empty value removes the line.
  L.SetValue("key", "");
  EXPECT_EQ(L.IndexOfName("key"), -1);
}

// Only ASCII letters match regardless of case: bytes that differ in the same bit as a letter's
// case ("@" and "`", "[" and "{", high bytes) are different, at any place in a long name.
TEST(ClassesStringList, NameLookupIgnoresOnlyTheCaseOfAsciiLetters) {
  TStringList L;
  L.SetText("QuestMarkerVisited7=a\r\nquestmarkervisited8=b\r\nbanner@town=c\r\nbanner[gate]x=d\r\n"
            "caf\xC9name=e\r\nshort=f\r\nquestmarkervisited=g\r\n");
  // Names must match in full: "questmarkervisited" passes over the longer entries 0 and 1 and
  // finds 6. The bytes C9 and E9 differ only in the bit 0x20, yet they do not match.
  const struct { const char* Name; int Index; } Cases[] = {
      {"questmarkervisited7", 0}, {"QUESTMARKERVISITED8", 1}, {"QuestMarkerVisited9", -1},
      {"questmarkervisited", 6},  {"questmarkervisite", -1},  {"BANNER@TOWN", 2},
      {"banner`town", -1},        {"banner{gate]x", -1},      {"banner[GATE]X", 3},
      {"caf\xC9NAME", 4},         {"caf\xE9name", -1},        {"SHORT", 5},
      {"shor", -1},               {"", -1},                   {"short=f", -1}};
  for (const auto& Case : Cases) EXPECT_EQ(L.IndexOfName(Case.Name), Case.Index) << Case.Name;
  L.CaseSensitive = true;
  EXPECT_EQ(L.IndexOfName("QuestMarkerVisited7"), 0);
  EXPECT_EQ(L.IndexOfName("questmarkervisited7"), -1);
}

// An unsorted list finds the first string CompareText calls equal: the same length, ASCII
// letters regardless of case, every other byte as it is, an empty string included.
TEST(ClassesStringList, UnsortedLookupFindsWhatCompareTextCallsEqual) {
  TStringList L;
  for (const char* S : {"WalkSW", "walkS", "StandNorthEast", "standnortheasT", "", "attack@gate", "caf\xC9", "s", "NE"})
    L.Add(S);
  const char* Asked[] = {"walksw", "WALKS",       "walk",        "WalkSWx",  "STANDNORTHEAST", "standnortheas",
                         "",       "ATTACK@GATE", "attack`gate", "CAF\xC9", "caf\xE9",        "standnortheasu",
                         "S",      "ne",          "sE",          "n",        "kS",             "ws"};
  // A plain scan with CompareText gives the expected index, so IndexOf is held to that definition
  // for hits and misses alike.
  for (const char* Q : Asked) {
    int Expected = -1;
    for (int I = 0; I < L.Count() && Expected < 0; ++I)
      if (CompareText(L[I], Q) == 0) Expected = I;
    EXPECT_EQ(L.IndexOf(Q), Expected) << Q;
  }
  EXPECT_EQ(L.IndexOf("standnortheast"), 2);
  L.CaseSensitive = true;
  EXPECT_EQ(L.IndexOf("standnortheasT"), 3);
  EXPECT_EQ(L.IndexOf("walksw"), -1);
}

TEST(ClassesStringList, TextSplitsEveryLineBreakAndJoinsWithCrLf) {
  TStringList L;
  // A CR LF pair is one break, so the two pairs after "d" leave a single empty line between "d"
  // and "e".
  L.SetText("a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(ItemsOf(L), (Strings{"a", "b", "c", "d", "", "e"}));
  // The last line gets a line break too, though the text read in had none there.
  EXPECT_EQ(L.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  L.SetText("");
  EXPECT_EQ(L.Count(), 0);
}

TEST(ClassesStringList, CommaTextTable) {
  struct Case {
    const char* Text;
    Strings Items;
  };
  // An item may be empty beside a comma, but blanks alone give no item at all.
  const Case Cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a, b ,c", {"a", "b", "c"}},
      {"a b", {"a", "b"}},                // a blank outside quotes splits
      {"\"a b\",c", {"a b", "c"}},        // quotes keep blanks
      {"\"x,y\" z", {"x,y", "z"}},        // and commas
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"  ", {}},
      {"", {}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(ItemsOf(L), C.Items) << C.Text;
  }
  TStringList L;
  for (const char* S : {"plain", "two words", "comma,inside", "q\"uote", ""}) L.Add(S);
  // Only items that need it are quoted, and an inner quote is doubled. The empty last item shows
  // just as the closing comma, which reads back as an empty item.
  EXPECT_EQ(L.CommaText(), "plain,\"two words\",\"comma,inside\",\"q\"\"uote\",");
  TStringList Back;
  Back.SetCommaText(L.CommaText());
  EXPECT_EQ(ItemsOf(Back), ItemsOf(L));
  // Written without quotes, this list would give an empty text, and that reads back as no items.
  TStringList One;
  One.Add("");
  EXPECT_EQ(One.CommaText(), "\"\"");  // a lone empty item is written as quotes
}

// Keeps a count of living instances in the caller's variable, which must outlive them. The
// destructor is virtual, so deleting through a TObject pointer still lowers the count.
struct Counted : TObject {
  explicit Counted(int& Alive) : Alive(Alive) { ++Alive; }
  ~Counted() override { --Alive; }
  int& Alive;
};

TEST(ClassesStringList, OwningListFreesObjects) {
  int Alive = 0;
  {
    TStringList L(true);
    L.AddObject("a", new Counted(Alive));
    L.AddObject("b", new Counted(Alive));
    L.AddObject("c", new Counted(Alive));
    // Deleting an entry of an owning list frees its object right away, not when the list goes.
    L.Delete(0);
    EXPECT_EQ(Alive, 2);
    TStringList View;
    View.Assign(L);  // a plain list shares the pointers without owning them
    EXPECT_EQ(View.Objects(1), L.Objects(1));
  }
  // Both lists are gone here. Had the plain one owned the pointers as well, "b" and "c" would have
  // been freed twice.
  EXPECT_EQ(Alive, 0);
}

class ClassesFiles : public ::testing::Test {
 protected:
  TTempFolder Temp{"classes"};
  // Must stay below Temp: members are initialised in the order of declaration, and this one reads
  // Temp's path.
  const std::string Dir = Temp.Path;
};

TEST_F(ClassesFiles, StringListLoadsEveryLineBreakStyle) {
  ASSERT_TRUE(WriteFileAtomic(Dir + "/list.txt", "one\r\ntwo\nthree\rfour"));
  TStringList L;
  L.LoadFromFile(Dir + "/list.txt");
  EXPECT_EQ(ItemsOf(L), (Strings{"one", "two", "three", "four"}));
  EXPECT_THROW(L.LoadFromFile(Dir + "/missing.txt"), EFOpenError);
}

TEST(ClassesStreams, MemoryStreamReadsWithinItsBounds) {
  TMemoryStream M;
  M.WriteValue<int32_t>(0x01020304);
  M.WriteValue<uint16_t>(7);
  EXPECT_EQ(M.Size(), 6);
  M.SetPosition(0);
  EXPECT_EQ(M.ReadValue<int32_t>(), 0x01020304);
  uint8_t Buf[8];
  EXPECT_THROW(M.ReadBuffer(Buf, 4), EReadError);  // only 2 bytes left
  // A position past the end is allowed. Read then returns 0 bytes, where ReadBuffer would throw.
  M.SetPosition(10);
  EXPECT_EQ(M.Read(Buf, 1), 0);
  M.WriteValue<uint8_t>(9);  // writing past the end fills the gap with zeros
  EXPECT_EQ(M.Size(), 11);
  EXPECT_EQ(M.Memory()[8], 0);

  TMemoryStream Copy;
  EXPECT_EQ(Copy.CopyFrom(M, 0), 11);  // 0: the whole source from its start
  EXPECT_EQ(std::memcmp(Copy.Memory(), M.Memory(), 11), 0);
  // Two of the 11 bytes are left from here, so a copy of five cannot be met.
  M.SetPosition(9);
  EXPECT_THROW(Copy.CopyFrom(M, 5), EReadError);
}

TEST_F(ClassesFiles, ExclusiveCreateFailsWhileHeldAndDoesNotTruncate) {
  const std::string Name = Dir + "/Zarn.log";
  {
    TFileStream First(Name, fmCreate | fmShareExclusive);
    First.WriteBuffer("running", 7);
    EXPECT_THROW(TFileStream(Name, fmCreate | fmShareExclusive), EFCreateError);
    EXPECT_THROW(TFileStream(Name, fmOpenRead | fmShareExclusive), EFOpenError);
    TFileStream Reader(Name, fmOpenRead | fmShareDenyNone);  // an unshared reader still gets in
    EXPECT_EQ(Reader.Size(), 7);
  }
  // The block above closed the first stream, so exclusive access is free again. The text still
  // being there shows that the refused fmCreate did not empty the file.
  TFileStream Again(Name, fmOpenReadWrite | fmShareExclusive);
  char Buf[7];
  Again.ReadBuffer(Buf, 7);
  EXPECT_EQ(std::string(Buf, 7), "running");
}

TEST_F(ClassesFiles, FileStreamSeeksAndSizes) {
  const std::string Name = Dir + "/data.bin";
  {
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("abcdef", 6);
    F.SetSize(4);
    // Cutting the file to 4 bytes pulls the position back from 6 to the new end.
    EXPECT_EQ(F.Position(), 4);
  }
  TFileStream F(Name, fmOpenRead);
  EXPECT_EQ(F.Size(), 4);
  // Two back from the end of 4 bytes is position 2, where "cd" starts.
  F.Seek(-2, TSeekOrigin::soEnd);
  char Two[2];
  F.ReadBuffer(Two, 2);
  EXPECT_EQ(std::string(Two, 2), "cd");
  EXPECT_THROW(F.ReadBuffer(Two, 1), EReadError);
  EXPECT_THROW(TFileStream(Dir + "/none.bin", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Dir, fmOpenRead), EFOpenError);  // a folder is not a file
}

TEST(ClassesList, PointerList) {
  int A = 0, B = 0, C = 0;
  TList L;
  L.Add(&A);
  L.Add(&B);
  L.Insert(0, &C);
  EXPECT_EQ(L.IndexOf(&A), 1);
  // The list is C, A, B here. Remove gives the index the pointer had, or -1 once it is gone.
  EXPECT_EQ(L.Remove(&A), 1);
  EXPECT_EQ(L.Remove(&A), -1);
  EXPECT_EQ(L[1], &B);
  EXPECT_THROW(L.Get(2), EPlatformError);
}

}  // namespace
