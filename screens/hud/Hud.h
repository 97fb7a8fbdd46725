// The heads-up display and the overlays drawn over the map during play: the health bar, the power
// bar, the watch and map icons, the hit words and the two balloon sets. The screens layer makes them at start-up
// in its order, draws them each frame in its order and hands them the pointer's presses, moves and
// releases through the operations below; each works with the parts that exist (null: skipped).
#pragma once

#include <cstdint>

#include "platform/Messages.h"
#include "screens/hud/Balloons.h"
#include "screens/hud/Cheese.h"
#include "screens/hud/HealthBar.h"
#include "screens/hud/IconInterface.h"
#include "screens/hud/ZarnInterface.h"

extern THealthBar* HealthBar;
extern TWatchIcon* WatchIcon;
extern TMapIcon* MapIcon;
extern TCheese* Cheese;

// Each makes its part (once; the settings file is the game folder's "zarn.ini"):
void CreateHealthBar();
// The power bar, hidden until ShowInterface; it reads [Interface] (InterfaceEnabled among it), and
// the powers reach it through their PowerBar seam from now on.
void CreatePowerBar();
// The watch icon with tag 6, the map icon with tag 5, both clicking OnClick; from now on the
// conversations withhold them while they run (the ConversationHost seam).
void CreateIcons(const TIconClickEvent& OnClick);
// The hit words, switched on; the game state's "cheesemode" follows them, and the characters' hits
// (the objects' HitWords seam) raise them, from now on.
void CreateCheese();
// The "word" and "thought" sets; the objects' speech and thoughts are drawn with them from now on.
// The map icon's script properties are set through the icons from CreateIcons on.
void CreateBalloonSets();
// Frees every part (the bar and the icons write their places back); safe twice, and after a
// start-up that stopped half-way.
void FreeHud();

// A map load makes both icons enabled and available and the watch whole again.
void GiveIconsBack();

// Shows or hides the health bar, the power bar and both icons at once.
void ShowInterface(bool Visible);

// The mouse-down chain's steps: the power bar (its icons, its handle, or the click handed on to the
// player's active powers), the health bar (a drag starts), then the icons.
bool PowerBarClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
bool HealthBarClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
bool IconsClicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
// While the left button is held the dragged health bar and power bar follow the pointer, kept on
// the view; then the icons drag themselves.
void HudMouseMove(TShiftState Shift, int32_t X, int32_t Y);
// The health bar's and the power bar's drags end; each icon's release runs (a click calls its OnClick), and an icon let
// go over the other steps 24 pixels aside (the watch to the left, the map to the right).
void HudMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
// One of the bars or an icon is being dragged.
bool HudDragging();

// The pointer rests on the shown health bar or power bar (the power bar's handle included), or
// something is being dragged: the held-button walk does not start then.
bool HudHoldsPointer(int32_t X, int32_t Y);

// The surfaces again after the display lost them.
void RestoreHudSurfaces();
