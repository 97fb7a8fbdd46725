// The main window's side of the wrist-link: opening it on a page and acting on what it reports
// (load the chosen game, resume, quit to the main menu).
#pragma once

#include <cstdint>

class TObject;
class TMainWLScreen;

extern TMainWLScreen* MainWLScreen;  // made with the screens; null outside their life

namespace screens {

// Opens the wrist-link with a pending action (1 the menu, 3 the villain biographies ...): the
// pointer's cell is kept, the thumbnail of a save taken, the play stopped and both clocks paused.
void BeginWristLink(uint8_t Page);
// The wrist-link's close callback.
void CloseWristLink(TObject* Sender);

}  // namespace screens
