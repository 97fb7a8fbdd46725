/*
 * Owns the comic strip and the cut-scene border and links them to the script commands, the drawing
 * and the clicks. CreateStoryOverlays makes both and sets ScriptStory; the other functions accept
 * a missing overlay, so they may be called before that or after FreeStoryOverlays.
 */
#include "screens/story/StoryOverlays.h"

#include "base/globalDeclare.h"
#include "control/script/ScriptSeams.h"
#include "mapengine/view/AniView.h"

namespace {
class TStory : public IScriptStory {
 public:
  void StartCutScene(TCharacter* Character, const std::string& Caption, const std::string& StartScript,
                     int32_t StartFrame, int32_t Duration, const std::string& EndScript) override {
    if (MovieBorder) MovieBorder->Start(Character, Caption, StartScript, StartFrame, Duration, EndScript);
  }
  void LoadComicStrip(const std::string& FileName, int32_t X, int32_t Y) override {
    if (ComicStrip) ComicStrip->LoadComicStrip(FileName, X, Y);
  }
  void ShowComicStrip(int32_t Frames) override {
    if (!ComicStrip) return;
    // A negative Frames means untimed, shown until a click. ShowTimed goes first because
    // SetEnabled acts on the mode it sets.
    if (Frames >= 0) ComicStrip->ShowTimed(Frames);
    ComicStrip->SetEnabled(true);
  }
  void ClearComicStrip() override {
    if (ComicStrip) ComicStrip->ClearComicStrip();
  }
};
TStory Story;

template <class T>
void Free(T*& Part) {
  delete Part;
  Part = nullptr;
}
}  // namespace

void CreateStoryOverlays() {
  if (!ComicStrip) ComicStrip = new TComicStrip();
  if (!MovieBorder) MovieBorder = new TMovieBorder();
  ScriptStory = &Story;
}

void FreeStoryOverlays() {
  // Cleared only while it still points here, so another handler set since then stays.
  if (ScriptStory == &Story) ScriptStory = nullptr;
  Free(ComicStrip);
  Free(MovieBorder);
}

void DrawStoryOverlays() {
  if (ComicStrip) ComicStrip->Display(lpDDSBack);
  // Drawn second, so the bars lie over the comic panels.
  if (MovieBorder) MovieBorder->Display(lpDDSBack);
}

bool CutSceneClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  return MovieBorder && MovieBorder->Clicked(X, Y, Shift, Button);
}

bool ComicStripClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  return ComicStrip && ComicStrip->Clicked(X, Y, Shift, Button);
}

bool ComicOrCutSceneShown() { return (ComicStrip && ComicStrip->Shown) || (MovieBorder && MovieBorder->Active); }

void DropStoryOverlays() {
  // Gives back the player's hold, which ClearComicStrip alone would not; the next line also drops
  // panels loaded but not shown.
  if (ComicStrip && ComicStrip->Shown) ComicStrip->SetEnabled(false);
  if (ComicStrip) ComicStrip->ClearComicStrip();
  if (MovieBorder && MovieBorder->Active) {
    // Ends the scene without running its end script.
    MovieBorder->SetActive(false);
    MovieBorder->Finish();
  }
}
