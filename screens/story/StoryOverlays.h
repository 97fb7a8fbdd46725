// The story overlays as the screens layer composes them: the comic strip and the cut-scene
// border, made and freed together, and the commands' seam (ScriptStory) to them.
#pragma once

#include <cstdint>

#include "platform/Messages.h"
#include "screens/story/ComicStrip.h"
#include "screens/story/MovieBorder.h"

// Makes ComicStrip and MovieBorder (once) and makes them the commands' ScriptStory.
void CreateStoryOverlays();
void FreeStoryOverlays();
// The strip, then the border, onto the back buffer.
void DrawStoryOverlays();
// The mouse-down chain's steps of each.
bool CutSceneClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
bool ComicStripClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
// A strip or a cut scene is on the screen.
bool ComicOrCutSceneShown();
// The game under them has ended: a strip shown and a scene running go without their scripts,
// giving back what they took as their own ends do (the heads-up display, the player's input and
// the pointer).
void DropStoryOverlays();
