// Every seam of the layers is wired in the running game. The test reads the project's sources for
// the seams the layers declare (each "extern I...* Name;") and for the game's implementations of
// their interfaces; it starts the built game on the demo data, goes through the splash and the
// menu into a new game, and has the game log each seam's state ("seams"). It fails when a seam the
// game should set is still null, when one is answered by a class that is not a game implementation
// of its interface, when a seam is missing from the game's report, and when a game implementation
// of a seam's member does nothing (an empty body, a constant answer, or an interface's empty
// default kept) where the member asks for work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/GameProgram.h"
#include "tests/support/SourceText.h"

namespace {

namespace fs = std::filesystem;

// The seams the game may leave null, each with the reason.
const std::map<std::string, std::string> NullOnPurpose = {};
// Members of game implementations that rightly do nothing, as "Class::Member", with the reason.
const std::map<std::string, std::string> IdleOnPurpose = {
    {"TScreensLayer::BeginObjInventory",
     "the main window's object-inventory operation has no effect: a container opened without a script shows nothing"},
};

struct TSourceFile {
  std::string Path;  // relative to the source folder
  std::string Code;  // comments and literals blanked
};

// The game's code: every layer's folder but the writers and the developer programs.
const std::vector<TSourceFile>& GameCode() {
  static const std::vector<TSourceFile> Files = [] {
    std::vector<TSourceFile> All;
    const fs::path Root = ZARN_SOURCE_DIR;
    for (const char* Folder : {"platform", "drivers", "base", "mapengine", "objects", "control", "powers", "screens"})
      for (const auto& Entry : fs::recursive_directory_iterator(Root / Folder)) {
        const std::string Ext = Entry.path().extension().string();
        if (!Entry.is_regular_file() || (Ext != ".cpp" && Ext != ".h")) continue;
        std::ifstream In(Entry.path(), std::ios::binary);
        const std::string Src((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        All.push_back({fs::relative(Entry.path(), Root).string(), CodeOnly(Src)});
      }
    return All;
  }();
  return Files;
}

// The seams' global pointers, name to interface.
std::map<std::string, std::string> DeclaredSeams() {
  static const std::regex Extern(R"(\bextern\s+(I[A-Z]\w*)\s*\*\s*(\w+)\s*;)");
  std::map<std::string, std::string> Seams;
  for (const TSourceFile& F : GameCode())
    for (std::sregex_iterator M(F.Code.begin(), F.Code.end(), Extern), End; M != End; ++M)
      Seams[(*M)[2].str()] = (*M)[1].str();
  return Seams;
}

// The position after the bracket that closes the one at Open ('(' or '{').
size_t PastClose(const std::string& S, size_t Open) {
  const char O = S[Open], C = O == '(' ? ')' : '}';
  int Depth = 0;
  for (size_t I = Open; I < S.size(); ++I) {
    if (S[I] == O) ++Depth;
    if (S[I] == C && --Depth == 0) return I + 1;
  }
  return S.size();
}

// A function with a body: the body's text, empty when it has none; At is past its parameters.
bool BodyAfterParameters(const std::string& S, size_t At, std::string& Body, bool& Override) {
  static const std::regex Tail(R"(^\s*((const|override|final|noexcept)\s*)*)");
  std::smatch M;
  const std::string Rest = S.substr(At, 200);
  std::regex_search(Rest, M, Tail);
  Override = M[0].str().find("override") != std::string::npos;
  const size_t Brace = At + size_t(M[0].length());
  if (Brace >= S.size() || S[Brace] != '{') return false;
  const size_t End = PastClose(S, Brace);
  Body = S.substr(Brace + 1, End - Brace - 2);
  return true;
}

struct TMember {
  std::string Name;
  bool Virtual = false, Override = false, HasBody = false;
  std::string Body;
};

// The functions declared at the top level of a class body, in their order.
std::vector<TMember> MembersOf(const std::string& Body) {
  std::vector<TMember> Members;
  size_t Statement = 0;
  for (size_t I = 0; I < Body.size();) {
    const char C = Body[I];
    if (C == '{') {  // a nested type or an initializer
      I = PastClose(Body, I);
      Statement = I;
      continue;
    }
    if (C == ';' || C == '}') {
      Statement = ++I;
      continue;
    }
    if (!(std::isalpha(static_cast<unsigned char>(C)) || C == '_') ||
        (I > 0 && (std::isalnum(static_cast<unsigned char>(Body[I - 1])) || Body[I - 1] == '_' || Body[I - 1] == '~'))) {
      ++I;
      continue;
    }
    size_t E = I;
    while (E < Body.size() && (std::isalnum(static_cast<unsigned char>(Body[E])) || Body[E] == '_')) ++E;
    size_t P = E;
    while (P < Body.size() && std::isspace(static_cast<unsigned char>(Body[P]))) ++P;
    if (P >= Body.size() || Body[P] != '(') {
      I = E;
      continue;
    }
    TMember M;
    M.Name = Body.substr(I, E - I);
    M.Virtual = Body.substr(Statement, I - Statement).find("virtual") != std::string::npos;
    const size_t Past = PastClose(Body, P);
    M.HasBody = BodyAfterParameters(Body, Past, M.Body, M.Override);
    Members.push_back(M);
    I = M.HasBody ? PastClose(Body, Body.find('{', Past)) : Past;
    Statement = I;
  }
  return Members;
}

// A body that does no work: empty, or a constant answer.
bool DoesNothing(const std::string& Body) {
  static const std::regex Idle(
      R"(^\s*(return\s*(true|false|nullptr|0|\{\s*\}|""|std::string\(\s*\)|std::vector<[\w:*<> ]*>\(\s*\))\s*;)?\s*$)");
  return std::regex_match(Body, Idle);
}

struct TClass {
  std::string Name, File;
  std::set<std::string> Seams;  // the seam interfaces among its bases
  std::string Body;
};

// Every class of the game deriving from a seam interface, and every interface's own body.
void ReadClasses(const std::set<std::string>& Interfaces, std::vector<TClass>& Implementations,
                 std::map<std::string, std::string>& InterfaceBodies) {
  static const std::regex Class(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(:\s*[^{;]*)?\{)");
  static const std::regex Base(R"(\bI[A-Z]\w*)");
  for (const TSourceFile& F : GameCode())
    for (std::sregex_iterator M(F.Code.begin(), F.Code.end(), Class), End; M != End; ++M) {
      const size_t Open = size_t(M->position(0) + M->length(0) - 1);
      const std::string Body = F.Code.substr(Open + 1, PastClose(F.Code, Open) - Open - 2);
      const std::string Name = (*M)[1].str(), Bases = (*M)[2].str();
      if (Interfaces.count(Name)) InterfaceBodies[Name] = Body;
      TClass C{Name, F.Path, {}, Body};
      for (std::sregex_iterator B(Bases.begin(), Bases.end(), Base), BEnd; B != BEnd; ++B)
        if (Interfaces.count(B->str())) C.Seams.insert(B->str());
      if (!C.Seams.empty()) Implementations.push_back(C);
    }
}

// The bodies of Class::Member defined outside the class.
std::vector<std::string> OutOfLineBodies(const std::string& Class, const std::string& Member) {
  const std::regex Definition("\\b" + Class + "::" + Member + "\\s*\\(");
  std::vector<std::string> Bodies;
  for (const TSourceFile& F : GameCode())
    for (std::sregex_iterator M(F.Code.begin(), F.Code.end(), Definition), End; M != End; ++M) {
      std::string Body;
      bool Override = false;
      const size_t Open = size_t(M->position(0) + M->length(0) - 1);
      if (BodyAfterParameters(F.Code, PastClose(F.Code, Open), Body, Override)) Bodies.push_back(Body);
    }
  return Bodies;
}

// "Class::Member: why" for each member of a seam's interface that a game implementation leaves
// doing nothing.
std::vector<std::string> IdleMembers(const std::vector<TClass>& Implementations,
                                     const std::map<std::string, std::string>& InterfaceBodies) {
  std::vector<std::string> Idle;
  for (const TClass& C : Implementations) {
    const std::vector<TMember> Own = MembersOf(C.Body);
    for (const std::string& Interface : C.Seams) {
      const auto It = InterfaceBodies.find(Interface);
      if (It == InterfaceBodies.end()) continue;
      for (const TMember& Wanted : MembersOf(It->second)) {
        if (!Wanted.Virtual || Wanted.Name == Interface) continue;
        const std::string Key = C.Name + "::" + Wanted.Name;
        if (IdleOnPurpose.count(Key)) continue;
        bool Declared = false;
        for (const TMember& M : Own) {
          if (M.Name != Wanted.Name) continue;
          Declared = true;
          if (M.HasBody && DoesNothing(M.Body)) Idle.push_back(Key + ": does nothing (" + C.File + ")");
        }
        if (!Declared && Wanted.HasBody && DoesNothing(Wanted.Body))
          Idle.push_back(Key + ": keeps the empty default of " + Interface + " (" + C.File + ")");
        if (!Declared) continue;
        for (const std::string& Body : OutOfLineBodies(C.Name, Wanted.Name))
          if (DoesNothing(Body)) Idle.push_back(Key + ": does nothing (defined outside " + C.File + ")");
      }
    }
  }
  return Idle;
}

std::string Lines(const std::vector<std::string>& L) {
  std::string S;
  for (const std::string& Line : L) S += "  " + Line + "\n";
  return S;
}

class SeamWiringTest : public gameprogram::GameProgramTest {
 protected:
  std::vector<std::string> Args;
  void After(int Ms, const std::string& What) { Args.push_back("after=" + std::to_string(Ms) + "," + What); }
  void Click(int Ms, int X, int Y) { After(Ms, "click," + std::to_string(X) + "," + std::to_string(Y)); }
  // Seam name to the class the game reported for it ("null" while none answers it).
  std::map<std::string, std::string> Reported() {
    static const std::regex Line(R"(Seam (\w+): (\S+))");
    std::map<std::string, std::string> Seams;
    const std::string Text = LogText();
    for (std::sregex_iterator M(Text.begin(), Text.end(), Line), End; M != End; ++M) Seams[(*M)[1].str()] = (*M)[2].str();
    return Seams;
  }
};

// The reading of the sources finds what it should: members, bodies, and do-nothing ones.
TEST(SeamSources, TheReadingFindsMembersAndTellsTheIdleOnes) {
  const std::vector<TMember> M = MembersOf(
      " public: virtual ~IX() = default; virtual void A(int) = 0; virtual bool B() const { return false; }\n"
      " struct TIn { int Z() { return 1; } }; void C(TAniFigure* F) override { if (F) F->Go(); }\n"
      " void D(const std::string&) override {} bool E() const override { return true; } int F = G(3);");
  std::vector<std::string> Names;
  for (const TMember& X : M) Names.push_back(X.Name);
  EXPECT_EQ(Names, (std::vector<std::string>{"A", "B", "C", "D", "E", "G"}));
  EXPECT_TRUE(M[0].Virtual && !M[0].HasBody);
  EXPECT_TRUE(M[1].Virtual && M[1].HasBody && DoesNothing(M[1].Body));
  EXPECT_TRUE(M[2].Override && !DoesNothing(M[2].Body));
  EXPECT_TRUE(DoesNothing(M[3].Body) && DoesNothing(M[4].Body));
  for (const char* Work : {" return Count; ", " ++N; ", " return \"  \"; ", " return {1}; "}) EXPECT_FALSE(DoesNothing(Work)) << Work;
  for (const char* None : {"", "  ", " return nullptr; ", " return {}; ", " return std::vector<TPowers*>(); "})
    EXPECT_TRUE(DoesNothing(None)) << None;
}

TEST_F(SeamWiringTest, EverySeamIsSetInTheRunningGameAndEveryGameImplementationWorks) {
  RunTimeLimit = 200;
  // Through the splash and the menu into a new game (a typed name, three powers, Done, the intro
  // journal's pages), then the seams as the game stands, and out through the watch and the menu.
  After(500, "key,32");
  After(300, "key,32");
  Click(600, 400, 420);  // New Game
  Click(300, 400, 270);  // Create a New Hero
  for (int Code : {'S', 'E', 'A', 'M'}) After(100, "key," + std::to_string(Code));
  Click(100, 100, 400);  // Don't Hurt Me
  Click(300, 300, 470);  // the three powers: super speed, x-ray vision, ice shield
  for (const TPoint P : {TPoint{202, 313}, TPoint{418, 313}, TPoint{472, 313}, TPoint{575, 443}}) Click(150, P.X, P.Y);
  Click(200, 680, 575);  // Done
  Click(6000, 760, 585);  // the journal's pages
  Click(500, 760, 585);
  After(300, "frame,20");
  After(100, "seams");
  After(200, "key,27");
  Click(500, 300, 385);  // Quit Game
  After(700, "key,88");  // yes
  After(1500, "key,27");  // the menu's Esc ends the program
  ASSERT_EQ(RunGame(Args), 0);
  ExpectStampedInOrder({"Map File=town.lvl", "Start level"});
  ASSERT_THAT(LogText(), ::testing::HasSubstr("Seam ProgramSeam: ")) << "the game did not report its seams";

  const std::map<std::string, std::string> Declared = DeclaredSeams(), Report = Reported();
  ASSERT_GE(Declared.size(), 20u) << "the sources were not read";
  std::set<std::string> Interfaces;
  for (const auto& [Name, Interface] : Declared) Interfaces.insert(Interface);
  std::vector<TClass> Implementations;
  std::map<std::string, std::string> InterfaceBodies;
  ReadClasses(Interfaces, Implementations, InterfaceBodies);

  std::vector<std::string> Unset, Unreported, Strangers;
  for (const auto& [Name, Interface] : Declared) {
    const auto It = Report.find(Name);
    if (It == Report.end()) {
      Unreported.push_back(Name + " (" + Interface + ")");
    } else if (It->second == "null") {
      if (!NullOnPurpose.count(Name)) Unset.push_back(Name + " (" + Interface + ")");
    } else {
      bool Known = false;
      for (const TClass& C : Implementations) Known = Known || (C.Name == It->second && C.Seams.count(Interface));
      if (!Known) Strangers.push_back(Name + " answered by " + It->second + ", no game implementation of " + Interface);
    }
  }
  for (const auto& [Name, Class] : Report)
    if (!Declared.count(Name)) Unreported.push_back(Name + ": reported, but no layer declares it");
  EXPECT_TRUE(Unreported.empty()) << "seams the game's report (ReportAllSeams) does not list:\n" << Lines(Unreported);
  EXPECT_TRUE(Unset.empty()) << "seams still null after the start-up:\n" << Lines(Unset);
  EXPECT_TRUE(Strangers.empty()) << Lines(Strangers);
  for (const auto& [Name, Why] : NullOnPurpose) {
    ASSERT_TRUE(Declared.count(Name)) << Name << " is no seam any more";
    RecordProperty("null_on_purpose_" + Name, Why);
  }
  const std::vector<std::string> Idle = IdleMembers(Implementations, InterfaceBodies);
  EXPECT_TRUE(Idle.empty()) << "game implementations of seam members that do nothing:\n" << Lines(Idle);
  EXPECT_THAT(LogText(), ::testing::Not(::testing::HasSubstr("Error")));
}

}  // namespace
