/*
 * Shows journal pages by composing each one in the back buffer over a copy of what the display
 * holds, then flipping. Init takes that first copy and shows the log's current entry; ShowText
 * repeats the cycle of blit, flip and copy for each page. The pointer is drawn last each time, so
 * it never ends up in the copy under the next page. A click on the page button moves the log on or
 * closes the screen.
 */
#include "screens/Journal.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/MainLog.h"
#include "mapengine/view/AniView.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"

namespace {

constexpr TRect WholeDisplay{0, 0, 800, 600};

// Both buffers then hold what the display shows, so the next page is laid over this one.
void CopyFrontToBack(const std::string& ErrorText) {
  if (!lpDDSBack || !lpDDSFront) return;
  const HRESULT R = lpDDSBack->BltFast(0, 0, lpDDSFront, &WholeDisplay, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  if (Failed(R)) LogLine(ErrorText + DDErrorString(R));
}

void FlipShown(const std::string& ErrorText) {
  if (!lpDD) return;
  const HRESULT R = lpDD->Flip();
  if (Failed(R)) LogLine(ErrorText + DDErrorString(R));
}

void PointerDrawn() {
  if (MousePointer) MousePointer->SetPlotDirty(false);
}

}  // namespace

std::string JournalPageFile(const std::string& Name) {
  if (!IsSafeRelativeName(Name)) return std::string();
  return "journal\\" + Name;
}

// Once the base destructor runs, virtual calls no longer reach this class's overrides, so an open
// journal is released here.
TJournal::~TJournal() { ReleaseIfActive(); }

void TJournal::Init() {
  if (Active) return;
  Guard("TJournal.init", [&] {
    TFullScreenInterface::Init();
    // The pointer is drawn on the visible surface; left there, its pixels would be copied into the
    // back buffer as part of the picture.
    if (MousePointer) MousePointer->Cleanup();
    CopyFrontToBack("Error TJournal.Init : ");
    PointerDrawn();
    if (AdventureLog) {
      AdventureLog->JournalFolder = ArtPath + "Journal\\";
      // With no valid entry the journal still opens, showing the unchanged picture.
      if (AdventureLog->Index >= 0 && AdventureLog->Index < AdventureLog->Entries.Count())
        ShowText(AdventureLog->Entries[AdventureLog->Index]);
    }
    FlipShown("Error TJournal.Init - Flip : ");
    CopyFrontToBack("Error TJournal.Init : ");
    PointerDrawn();
  });
}

void TJournal::Release() {
  Guard("TJournal.release", [&] { TFullScreenInterface::Release(); });
}

void TJournal::FreeSurfaces() { DXPage.reset(); }

void TJournal::ShowText(const std::string& Name) {
  if (Name.empty()) return;
  Guard("TJournal.ShowText", [&] {
    PageX = 0;
    PageY = 0;
    DXPage.reset();
    PageWidth = PageHeight = 0;
    const std::string File = JournalPageFile(Name);
    TBitmap Page;
    if (File.empty())
      LogLine("Error TJournal.ShowText : refused the page name \"" + Name + "\"");
    else if (LoadInterfaceBitmap(Page, File) && !Page.Empty())
      DDGetImage(lpDD, &Page, clAqua, true, DXPage);
    // A page that is refused or missing leaves the size at 0 and DXPage null: DrawElement logs it
    // and the flip shows the former picture again.
    if (DXPage) {
      PageWidth = DXPage->Width();
      PageHeight = DXPage->Height();
    }
    // A page larger than the display shows its top-left part.
    TRect Source{0, 0, std::min(PageWidth, 800), std::min(PageHeight, 600)};
    DrawElement(DXPage.get(), PageX, PageY, Source, "Error TJournal.ShowText : ");
    FlipShown("Error TJournal.ShowText - Flip : ");
    CopyFrontToBack("Error TJournal.ShowText : ");
    PointerDrawn();
  });
}

void TJournal::MouseDown(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y, int32_t, int32_t) {
  const TRect& B = JournalNextPageButton;
  if (X < B.Left || X >= B.Right || Y < B.Top || Y >= B.Bottom) return;
  // With three entries, Index 0 and 1 turn the page and Index 2 closes; without a log the first
  // click closes.
  if (AdventureLog && AdventureLog->Index < AdventureLog->Entries.Count() - 1) {
    std::string Name;
    AdventureLog->NextEntry(Name);
    ShowText(Name);
  } else {
    Close();
  }
}
