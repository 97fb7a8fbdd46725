#include "control/AdventureLog.h"

#include <gtest/gtest.h>

TEST(AdventureLog, AddsNewPagesOnceAndPointsAtTheFirstNewOne) {
  TAdventureLog Log;
  EXPECT_EQ(Log.AddLogEntry("a,b"), 1);
  EXPECT_EQ(Log.Index, 0);
  EXPECT_EQ(Log.AddLogEntry("b"), -1);  // nothing new: the last page
  EXPECT_EQ(Log.Index, 1);
  EXPECT_EQ(Log.AddLogEntry("B,c"), 2);
  EXPECT_EQ(Log.Index, 2);
  EXPECT_EQ(Log.Entries.Count(), 3);
  EXPECT_EQ(Log.AddLogEntry(",d"), 4);  // an empty field is a page name too
  EXPECT_EQ(Log.Entries[3], "");
  EXPECT_EQ(Log.AddLogEntry(""), -1);
}

TEST(AdventureLog, NextEntryWalksToTheEnd) {
  TAdventureLog Log;
  Log.AddLogEntry("a,b,c");
  std::string Name;
  Log.NextEntry(Name);
  EXPECT_EQ(Name, "b");
  Log.NextEntry(Name);
  EXPECT_EQ(Name, "c");
  Log.NextEntry(Name);
  EXPECT_EQ(Name, "");
  EXPECT_EQ(Log.Index, 2);
  Log.Clear();
  EXPECT_EQ(Log.Entries.Count(), 0);
  EXPECT_EQ(Log.Index, 2);  // kept; a new game sets it
  Log.NextEntry(Name);
  EXPECT_EQ(Name, "");
}
