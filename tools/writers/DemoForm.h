// The main window's own pictures, generated: the x-ray mask, the blob shadow, the glow, the ice
// trail and the frames shown while a new player is built, written as "form\<name>.bmp" into the
// game folder, where the window reads them when it is created.
#pragma once

#include <memory>
#include <string>

class TBitmap;

// The picture of that name ("Image1", "Image3", "Image5", "Image8", "ImgChrAni") at its size; null
// for another name.
std::unique_ptr<TBitmap> MakeFormPicture(const std::string& Name);
// Writes all five into GameDir. Raises when a file cannot be written.
void WriteDemoFormPictures(const std::string& GameDir);
