// Conversations: the dialogue window that opens between the player and a non-player character,
// with the character's portrait and lines at the top and up to four player responses below.
//
// A conversation file ("conversations\" + name, an ini text) is a small state machine: [root]
// picks the first section (at random or by conditions), each section says a line, may run
// scripts and offers responses, each with a condition, a next section and a script. The same
// condition language and text substitutions serve the speech commands through ParseSayText,
// whose bracketed names are looked up in the say-text files ("SayText.ini" and others).
//
// Condition language (read lower-cased):
//     condition := section { ";" section }                      (empty: true)
//     section   := ("all" | "one") "(" item { ":" item } ")"
//     item      := ("flg" | "ggo") "(" name { "," name } ")"
//     name      := ["!" | "^"] identifier
// flg names are character flags of the player or the speaker; ggo names are game flags.
//
// Scripts run from inside the window (section scripts, response scripts) may close it, start a
// cut scene or open another conversation; every step after a script re-checks that the window is
// still the one it was (its generation) before it touches the window's state.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Classes.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Types.h"

class TBitmap;
class TCharacter;
class TDDSurface;
class TSpriteObject;

class EConversationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The window's fixed layout (screen pixels).
namespace ConversationLayout {
constexpr TRect SayPanel{100, 50, 700, 150};        // the upper panel (shaded when blended)
constexpr TRect ResponsePanel{200, 400, 600, 500};  // the lower panel
// The panels with their frames: what the open window covers.
constexpr TRect SayFrame{93, 43, 708, 158};
constexpr TRect ResponseFrame{193, 393, 608, 508};
constexpr int32_t RowHeight = 24;
// Row I of the responses is hit by the pointer in (210, 410 + 24 I)-(590, 434 + 24 I).
constexpr int32_t RowLeft = 210, RowRight = 590, RowTop = 410;
}  // namespace ConversationLayout

// What the window asks of the main window and the heads-up display at its ends. The main window
// implements it; without one the window still opens and closes, only those steps are skipped.
class IConversationHost {
 public:
  virtual ~IConversationHost() = default;
  // The map and watch icons become unavailable (false) or available again (true; the watch only
  // when it is enabled).
  virtual void SetIconsAvailable(bool Available) = 0;
};
extern IConversationHost* ConversationHost;

class TConversation : public TObject {
 public:
  explicit TConversation(const std::string& InterfaceDir);
  ~TConversation() override;

  std::unique_ptr<TBitmap> ResponseBitmap;  // 400 x 100, the response rows
  std::unique_ptr<TBitmap> SayBitmap;       // 600 x 100, the speaker's text
  bool Active = false;
  std::unique_ptr<TDDSurface> PortraitSurface;
  std::unique_ptr<TDDSurface> TextBorderSurface;
  std::unique_ptr<TDDSurface> ResponseBorderSurface;
  std::unique_ptr<TDDSurface> SaySurface;  // SayBitmap as last rendered
  std::unique_ptr<TMemIniFile> ConversationFile;
  std::string InterfaceDir;  // kept, never read
  std::string Section;       // the current section; empty before the first is chosen
  TStringList ResponseTexts;  // the rows as shown
  std::string SayText;        // the speaker's line after substitution
  std::string DrawnSayText;   // the line last rendered into SayBitmap
  int32_t SelectedResponse = -1;
  std::string FileName;       // below "conversations\"
  TSpriteObject* Speaker = nullptr;  // not owned
  TStringList ResponseTargets;       // per row: text "|" next section "|" script
  bool Blended = true;               // translucent dark panels with light text

  // Opens the window for Speaker and FileName, which the caller has set.
  void Start();
  // Draws the window onto the back buffer (lpDDSBack) while Active.
  void Draw();
  void Draw(TDDSurface& Back);
  // A mouse button went down: false when no conversation is open; otherwise the chosen row (if
  // any) is carried out and the click is used up.
  bool Clicked(int32_t X, int32_t Y, TShiftState Shift, TMouseButton Button);
  // The pointer moved: the row under it becomes the selected one (-1 for none).
  void MouseMoved(int32_t X, int32_t Y);
  void EndConversation();
  // As EndConversation, without the player's wait and without moving the camera.
  void EndConversationKeepView();
  // The game the window belonged to has ended (its map may be gone already): the window closes
  // as EndConversationKeepView does, without touching its speaker.
  void Abandon();
  void RestoreSurfaces();
  // Builds the current section: the start section when none is chosen, the line, the scripts and
  // the responses.
  void BuildConversation();

  // Rises on every opening and closing: a step that ran a script compares it with the value it
  // saw before to learn whether its conversation is still the one open.
  uint64_t Generation() const { return Gen; }

 private:
  uint64_t Gen = 0;

  std::string RootValue(const std::string& Key, const std::string& Default = "") const;
  std::string Value(const std::string& Key, const std::string& Default = "") const;
  void ChooseStartSection();
  void RunSectionScripts();
  void AddResponses();
  void LoadSurfaces();
  void LoadPortrait();
  void Close(bool KeepView);
  void DrawShade(TDDSurface& Back, const TRect& Panel);
  void RenderSayText();
  void RenderResponses();
};

extern TConversation* ConversationWindow;  // made at start-up; nullptr outside

// Opens a conversation between the player and NPC on the file FileName: the player stops and
// faces the NPC, the camera follows the NPC, an NPC character's AI rests, both clocks pause, and
// the window starts. Nothing while a conversation is open or without a window.
void BeginConverse(TSpriteObject* NPC, const std::string& FileName);

// ---- the condition language and the texts ----
// Condition holds for Speaker (see the grammar above). Errors are logged and make it false.
bool IsRspCndTrue(TSpriteObject* Speaker, const std::string& Condition);
bool CheckFlagAll(TSpriteObject* Speaker, const std::string& NameList);
bool CheckFlagOne(TSpriteObject* Speaker, const std::string& NameList);
bool CheckGGOAll(TSpriteObject* Speaker, const std::string& NameList);
bool CheckGGOOne(TSpriteObject* Speaker, const std::string& NameList);
// Text without its enclosing parentheses; a malformed text is logged and returned as far as it
// was stripped.
std::string RemoveOuterParens(const std::string& Text);
// The part of Text from its last "." on, or "".
std::string ExtractDotSuffix(const std::string& Text);

// "%playername%" (any case) becomes the player's name with each word capitalised.
std::string SubstitutePlayerName(const std::string& Text);
// "%male text|female text%" becomes the text for the player's gender.
std::string SubstituteGender(const std::string& Text);
// Both, the player's name first.
std::string SubstituteAll(const std::string& Text);

// The line a speech command says: plain text gets both substitutions; "[section]" or
// "[file\section]" is looked up in the say-text files, may change Color and run a script.
// Errors are logged and give an empty line.
void ParseSayText(TSpriteObject* Speaker, const std::string& Text, TColor& Color, std::string& Result);
