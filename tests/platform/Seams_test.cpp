// Keeps the platform seams seams: game code reaches SDL, the file system and randomness only
// through platform/ (and the one shared generator), and an include never points up the layer order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/SourceText.h"

namespace {

namespace fs = std::filesystem;

// One forbidden pattern. It is searched for in a single line and may match anywhere in it unless
// it starts with ^.
struct TRule {
  const char* Name;
  std::regex Pattern;
  bool OnRawLine;  // includes are matched before literals are blanked
};

// Static, so the expressions are compiled once and not again for every file scanned.
const std::vector<TRule>& SeamRules() {
  static const std::vector<TRule> Rules = [] {
    // The lambda R and the raw string prefix R are two things: R(R"(...)") passes a raw string to
    // the lambda.
    auto R = [](const char* E) { return std::regex(E, std::regex::ECMAScript); };
    // The include patterns start at the beginning of the line, so a commented-out include does not
    // match even on the raw line. The call patterns ask for an opening bracket, which leaves
    // "struct stat St {}" alone. The open pattern also refuses a word character, a dot or ">"
    // before the name: "::open(p" is caught, "Stream.open(x)" is not.
    return std::vector<TRule>{
        {"SDL header", R(R"(^\s*#\s*include\s*[<"](SDL2/)?SDL)"), true},
        {"file header", R(R"(^\s*#\s*include\s*<(filesystem|fstream|dirent\.h)>)"), true},
        {"C file call", R(R"(\b(fopen|freopen|opendir|fdopendir|readdir|unlink|unlinkat|rename|renameat2?|mkdir|rmdir|chmod|creat|[lf]?stat(64)?)\s*\()"), false},
        {"open call", R(R"((^|[^\w.>])(::)?open\s*\()"), false},
        {"file stream", R(R"(\b[io]?fstream\b)"), false},
        {"std::filesystem", R(R"(\bfilesystem::)"), false},
    };
  }();
  return Rules;
}

const std::vector<TRule>& RandomRules() {
  // What stands before the name decides: "Operand(1)" has a letter there and "x.rand(2)" a dot, so
  // neither counts, and Random differs by its capital.
  static const std::vector<TRule> Rules = {
      {"rand/srand", std::regex(R"((^|[^\w.>])(std::|::)?s?rand\s*\()"), false},
  };
  return Rules;
}

// The layer order, lowest first: a unit may include its own layer and those below it.
const std::vector<std::string>& LayerOrder() {
  // The position is the rank LayerIndex returns, from platform 0 to tools 8. The include test also
  // takes this list as the folders to scan, so a new layer has to be entered here to be both
  // ranked and checked.
  static const std::vector<std::string> Order = {"platform", "drivers", "base",   "mapengine", "objects",
                                                 "control",  "powers",  "screens", "tools"};
  return Order;
}

// An unknown folder gives -1, which is below every layer, so including from it is never reported.
// As the own layer it would do the reverse and make every include of a listed layer point upward.
int LayerIndex(const std::string& Folder) {
  const auto& Order = LayerOrder();
  auto It = std::find(Order.begin(), Order.end(), Folder);
  return It == Order.end() ? -1 : int(It - Order.begin());
}

// "line: text" for every project include of Src that points above the layer Own.
std::vector<std::string> UpwardIncludes(const std::string& Src, const std::string& Own) {
  // Captures the first folder of a quoted path, so "mapengine/map/AniMap.h" counts as mapengine.
  // Includes in angle brackets or without a folder do not match.
  static const std::regex Include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  std::vector<std::string> Found;
  const int OwnIndex = LayerIndex(Own);
  std::istringstream Raw(Src);
  std::string Line;
  std::smatch M;
  // For a file in mapengine (3), control (5) is reported and platform (0) is not; an equal rank is
  // allowed.
  for (int N = 1; std::getline(Raw, Line); ++N)
    if (std::regex_search(Line, M, Include) && LayerIndex(M[1].str()) > OwnIndex)
      Found.push_back(std::to_string(N) + ": " + Line);
  return Found;
}

// "line: rule: text" for every line of Src that breaks a rule.
std::vector<std::string> Violations(const std::string& Src, const std::vector<TRule>& Rules) {
  std::vector<std::string> Found;
  // Both texts are read in step, so CodeOnly has to give one line for each line of Src. Otherwise
  // code would be paired with the wrong raw line and number.
  std::istringstream Raw(Src), Code(CodeOnly(Src));
  std::string RawLine, CodeLine;
  for (int Line = 1; std::getline(Raw, RawLine) && std::getline(Code, CodeLine); ++Line)
    for (const TRule& Rule : Rules)
      if (std::regex_search(Rule.OnRawLine ? RawLine : CodeLine, Rule.Pattern))
        Found.push_back(std::to_string(Line) + ": " + Rule.Name + ": " + RawLine);
  return Found;
}

using TCheck = std::function<std::vector<std::string>(const std::string& Src, const std::string& Folder)>;

// Check's findings over every source file below the folders, as "file:line: ...".
std::vector<std::string> ScanFolders(const std::vector<std::string>& Folders, const TCheck& Check) {
  std::vector<std::string> Found;
  const fs::path Root = ZARN_SOURCE_DIR;
  for (const std::string& Folder : Folders) {
    fs::path Dir = Root / Folder;
    // The recursive iterator would throw on a folder that does not exist.
    if (!fs::is_directory(Dir)) continue;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir)) {
      std::string Ext = Entry.path().extension().string();
      if (!Entry.is_regular_file() || (Ext != ".cpp" && Ext != ".h" && Ext != ".hpp" && Ext != ".cc")) continue;
      std::ifstream In(Entry.path(), std::ios::binary);
      // The extra brackets round the first iterator keep this from being parsed as a function
      // declaration.
      std::string Src((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      // V already starts with its line number, so joining by ":" gives "folder/file:12: ...".
      for (const std::string& V : Check(Src, Folder))
        Found.push_back(fs::relative(Entry.path(), Root).string() + ":" + V);
    }
  }
  return Found;
}

std::vector<std::string> ScanFolders(const std::vector<std::string>& Folders, const std::vector<TRule>& Rules) {
  // Rules is captured by reference, which holds because the scan is over before this returns.
  return ScanFolders(Folders, [&](const std::string& Src, const std::string&) { return Violations(Src, Rules); });
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const std::string& L : Lines) S += L + "\n";
  return S;
}

TEST(Seams, RulesCatchWhatTheyShouldAndNothingElse) {
  struct Case {
    const char* Code;
    bool Flagged;
  };
  // The false cases matter as much as the true ones: they hold method calls, literals, comments
  // and longer names that merely look like file access.
  const Case Cases[] = {
      {"#include <SDL2/SDL.h>", true},
      {"#include \"SDL_ttf.h\"", true},
      {"// #include <SDL.h>", false},
      {"#include <fstream>", true},
      {"FILE* f = fopen(name, \"rb\");", true},
      {"int fd = ::open(p, O_RDONLY);", true},
      {"std::ifstream in(path);", true},
      {"if (stat(p, &st) == 0) {}", true},
      {"std::rename(a, b);", true},
      {"unlink(p);", true},
      {"for (auto& e : std::filesystem::directory_iterator(d)) {}", true},
      {"Pak->Open(name); Stream.open(x); TFileStream F(n, fmCreate);", false},
      {"Log->Log(\"cannot open( file, fopen(\");", false},
      {"/* fopen( */ int x = 1;", false},
      {"struct stat St {};", false},
      {"bool Ok = RenameFile(a, b) && FileExists(c);", false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(!Violations(C.Code, SeamRules()).empty(), C.Flagged) << C.Code;
  EXPECT_FALSE(Violations("int r = rand() % 6;", RandomRules()).empty());
  EXPECT_FALSE(Violations("std::srand(1);", RandomRules()).empty());
  EXPECT_TRUE(Violations("int r = Random(6); Operand(1); x.rand(2);", RandomRules()).empty());
}

TEST(Seams, TheIncludeRuleFlagsOnlyIncludesAboveTheirLayer) {
  EXPECT_EQ(UpwardIncludes("#include \"control/Program.h\"", "mapengine").size(), 1u);
  EXPECT_EQ(UpwardIncludes("  # include \"objects/Character.h\"", "base").size(), 1u);
  EXPECT_TRUE(UpwardIncludes("#include \"mapengine/map/AniMap.h\"", "mapengine").empty());
  EXPECT_TRUE(UpwardIncludes("#include \"base/LogFile.h\"\n#include \"platform/Files.h\"", "mapengine").empty());
  EXPECT_TRUE(UpwardIncludes("#include \"drivers/RLESpriteRecords.h\"", "base").empty());
  EXPECT_TRUE(UpwardIncludes("#include <vector>\n// #include \"tools/x.h\"", "platform").empty());
}

TEST(Seams, NoIncludePointsUpTheLayerOrder) {
  // UpwardIncludes has the shape of a TCheck, and the folder being scanned arrives as its own
  // layer.
  auto Found = ScanFolders(LayerOrder(), UpwardIncludes);
  EXPECT_TRUE(Found.empty()) << "call upper layers through a seam (see mapengine/EngineSeams.h):\n" << Joined(Found);
}

TEST(Seams, GameCodeReachesSdlAndFilesOnlyThroughThePlatform) {
  // The platform folder is left out, as that is where SDL and file calls belong.
  auto Found = ScanFolders({"base", "mapengine", "objects", "control", "powers", "screens", "drivers"}, SeamRules());
  EXPECT_TRUE(Found.empty()) << "use platform/ (Files.h, Classes.h, Display.h ...) instead:\n" << Joined(Found);
}

TEST(Seams, NoCodeUsesTheCLibraryGenerator) {
  // The tests are scanned too, this file among them. Its own samples with rand( do not count
  // because they stand in literals, which CodeOnly blanks.
  auto Found = ScanFolders({"base", "mapengine", "objects", "control", "powers", "screens", "drivers", "tools",
                            "tests", "bench"},
                           RandomRules());
  EXPECT_TRUE(Found.empty()) << "use the shared generator Random/RandomSeed:\n" << Joined(Found);
}

}  // namespace
