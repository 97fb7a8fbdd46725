// The saved game's thumbnail taken from the screen.
#pragma once

class TBitmap;

// The front surface shrunk into Image (the pointer taken off the screen first); nothing without a
// display.
void CaptureScreenImage(TBitmap& Image);
