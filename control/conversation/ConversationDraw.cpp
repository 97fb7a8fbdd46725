// The conversation window's pictures and its drawing onto the back buffer.
#include <algorithm>
#include <string>

#include "base/DXUtil.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/conversation/Conversation.h"
#include "mapengine/view/AniView.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {
// Draws the conversation window in layers onto a back buffer. Text is first written into memory
// bitmaps filled with fuchsia, which are then turned into surfaces and blitted with that colour as
// the transparent key. The speaker's line is cached and rendered again only when the text changes
// or its surface is gone, while the responses are rendered on each draw because their colours
// follow the selection. LoadSurfaces has to make the bitmaps before anything can be drawn;
// RestoreSurfaces rebuilds only the surfaces and keeps the bitmaps.
constexpr int32_t SayWidth = 600, SayHeight = 100;
constexpr int32_t ResponseWidth = 400, ResponseHeight = 100;
constexpr int32_t PortraitSide = 64;
// Relative to SayBitmap, not the screen. The portrait is drawn at screen x 105 and is 64 wide, so
// in a panel starting at 100 it covers 5 to 69; text from 75 on clears it.
constexpr TRect SayTextBox{75, 10, 590, 90};

TFont ConversationFont(int32_t Size, bool Bold, TColor Color) {
  TFont Font;
  Font.Name = "Comic Sans MS";
  Font.Size = Size;
  Font.Bold = Bold;
  Font.Color = Color;
  Font.Quality = TFontQuality::fqNonAntialiased;  // drawn on the key colour
  return Font;
}

std::unique_ptr<TBitmap> KeyedBitmap(int32_t Width, int32_t Height, const TFont& Font) {
  auto Bitmap = std::make_unique<TBitmap>(Width, Height);
  TCanvas& Canvas = *Bitmap->Canvas();
  // The brush keeps this colour afterwards, and the render methods rely on it: their FillRect
  // wipes old text back to the transparent key.
  Canvas.Brush.Color = clFuchsia;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect(Rect(0, 0, Width, Height));
  Canvas.Font = Font;
  return Bitmap;
}

// A keyed surface of a picture from the art folder or the interface archive; nil when missing.
std::unique_ptr<TDDSurface> InterfaceSurface(const std::string& Name) {
  std::unique_ptr<TDDSurface> Surface;
  TBitmap Bitmap;
  if (LoadBitmapFromPAK(Bitmap, InterfacePak, ArtPath, Name)) DDGetImage(lpDD, &Bitmap, clFuchsia, false, Surface);
  return Surface;
}

std::unique_ptr<TDDSurface> SurfaceOf(const TBitmap& Bitmap) {
  std::unique_ptr<TDDSurface> Surface;
  DDGetImage(lpDD, &Bitmap, clFuchsia, false, Surface);
  return Surface;
}

// Blits Source's (0, 0)-(Width, Height), cut to its size and to the back buffer, keyed, at (X, Y).
void BlitKeyed(TDDSurface& Back, TDDSurface* Source, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  if (!Source) return;
  // The size is limited by the source as well as by the request, so a picture smaller than its
  // frame is drawn unscaled at the top left.
  TRect Dest = Rect(X, Y, X + std::min(Width, Source->Width()), Y + std::min(Height, Source->Height()));
  TRect Src = Rect(0, 0, Dest.Width(), Dest.Height());
  if (!ClipBlitRects(Dest, Src, Rect(0, 0, Back.Width(), Back.Height()), Rect(0, 0, Source->Width(), Source->Height())))
    return;
  Back.BltFast(Dest.Left, Dest.Top, Source, &Src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}
}  // namespace

// The font colours suit the panel style: white on the shaded panel, black otherwise. The black of
// the response font is only a start value, as RenderResponses sets a colour for each row. Clearing
// the cached line and its surface forces a new rendering even if the text is the same.
void TConversation::LoadSurfaces() {
  SayBitmap = KeyedBitmap(SayWidth, SayHeight, ConversationFont(10, true, Blended ? clWhite : clBlack));
  ResponseBitmap = KeyedBitmap(ResponseWidth, ResponseHeight, ConversationFont(8, false, clBlack));
  DrawnSayText.clear();
  SaySurface.reset();
  TextBorderSurface = InterfaceSurface(Blended ? "interface\\TextBord.bmp" : "interface\\TextBord1.bmp");
  ResponseBorderSurface = InterfaceSurface(Blended ? "interface\\rspBord.bmp" : "interface\\rspBord1.bmp");
}

void TConversation::LoadPortrait() {
  TBitmap Portrait;
  // The default portrait is loaded first, so it remains in place when the conversation file's name
  // is refused below.
  LoadBitmapFromPAK(Portrait, GameLib, ArtPath, "portraits\\characterimage.bmp");
  const std::string Image = ConversationFile ? ConversationFile->ReadString("CharacterID", "Image", "characterimage.bmp")
                                             : std::string("characterimage.bmp");
  if (IsSafeRelativeName(Image)) {
    const std::string OnDisk = ArtPath + "portraits\\" + Image;
    // A picture in the art folder takes precedence over the archive and may lie in a subfolder.
    // The archive lookup uses the bare file name: "town\guard.bmp" is sought as
    // "portraits\guard.bmp".
    if (FileExists(OnDisk)) LoadBitmapFromPAK(Portrait, nullptr, ArtPath, "portraits\\" + Image);
    else LoadBitmapFromPAK(Portrait, GameLib, ArtPath, "portraits\\" + ExtractFileName(Image));
  } else if (Log) {
    Log->LogErrorFmt("TConversation.Start", "Illegal portrait name %s", {Image});
  }
  PortraitSurface.reset();
  if (!Portrait.Empty()) DDGetImage(lpDD, &Portrait, clFuchsia, false, PortraitSurface);
}

void TConversation::RestoreSurfaces() {
  if (!Active) return;
  TextBorderSurface = InterfaceSurface(Blended ? "interface\\TextBord.bmp" : "interface\\TextBord1.bmp");
  ResponseBorderSurface = InterfaceSurface(Blended ? "interface\\rspBord.bmp" : "interface\\rspBord1.bmp");
  LoadPortrait();
  // Without its surface the line is rendered again at the next draw. The responses need no such
  // step, since their surface is made anew each time.
  SaySurface.reset();
  DrawnSayText.clear();
}

// Halves every channel of Panel: the translucent dark shade behind the light text.
void TConversation::DrawShade(TDDSurface& Back, const TRect& Panel) {
  TDDSurfaceDesc Desc;
  if (Back.Lock(&Panel, Desc) != DD_OK) return;
  // Shifting the whole pixel moves the lowest bit of one channel into the top of the next; the
  // mask clears those bits. In 565, white 0xFFFF becomes 0x7FFF and then 0x7BEF: red 31 to 15,
  // green 63 to 31, blue 31 to 15.
  const uint16_t Mask = Desc.Format == TPixelFormat::pf565 ? 0x7BEF : 0x3DEF;
  auto* Top = static_cast<uint8_t*>(Desc.Surface);
  const int32_t Width = std::min(Panel.Width(), Desc.Width), Height = std::min(Panel.Height(), Desc.Height);
  for (int32_t Y = 0; Y < Height; ++Y) {
    // Pitch counts bytes, so the row address is worked out on a byte pointer before it is treated
    // as 16-bit pixels.
    auto* Row = reinterpret_cast<uint16_t*>(Top + size_t(Y) * size_t(Desc.Pitch));
    for (int32_t X = 0; X < Width; ++X) Row[X] = uint16_t((Row[X] >> 1) & Mask);
  }
  Back.Unlock();
}

void TConversation::RenderSayText() {
  // The surface is tested too, so a line whose surface could not be made is tried again at the
  // next draw.
  if (SaySurface && SayText == DrawnSayText) return;
  DrawnSayText = SayText;
  TCanvas& Canvas = *SayBitmap->Canvas();
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect(Rect(0, 0, SayWidth, SayHeight));
  // A clear brush lets the text be drawn without a filled background; the fill above needs the
  // solid one.
  Canvas.Brush.Style = TBrushStyle::bsClear;
  TRect Box = SayTextBox;
  Canvas.DrawText(SayText, Box, DT_WORDBREAK | DT_NOPREFIX);
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  SaySurface = SurfaceOf(*SayBitmap);
}

void TConversation::RenderResponses() {
  TCanvas& Canvas = *ResponseBitmap->Canvas();
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect(Rect(0, 0, ResponseWidth, ResponseHeight));
  Canvas.Brush.Style = TBrushStyle::bsClear;
  for (int32_t I = 0; I < ResponseTexts.Count(); ++I) {
    // Rows start at 10, 34, 58 and 82; a fifth would start at 106, below the 100-pixel bitmap.
    // With the panel at (200, 400), row 0 appears at (210, 410), matching the area the pointer is
    // tested against.
    const int32_t Top = 10 + ConversationLayout::RowHeight * I;
    if (Top >= ResponseHeight) break;  // rows from the fifth on are not seen
    const bool Selected = I == SelectedResponse;
    Canvas.Font.Color = Selected ? (Blended ? clYellow : clRed) : (Blended ? clWhite : clBlack);
    TRect Box = Rect(10, Top, 390, Top + ConversationLayout::RowHeight);
    Canvas.DrawText(ResponseTexts[I], Box, DT_WORDBREAK | DT_NOPREFIX);
  }
  Canvas.Brush.Style = TBrushStyle::bsSolid;
}

void TConversation::Draw() {
  if (Active && lpDDSBack) Draw(*lpDDSBack);
}

void TConversation::Draw(TDDSurface& Back) {
  if (!Active || !SayBitmap || !ResponseBitmap) return;
  try {
    using namespace ConversationLayout;
    if (Blended) {
      // The shade darkens whatever the back buffer already holds, so it must come before the
      // borders, portrait and text, or they would be darkened as well.
      DrawShade(Back, SayPanel);
      DrawShade(Back, ResponsePanel);
    }
    BlitKeyed(Back, TextBorderSurface.get(), SayFrame.Left, SayFrame.Top, SayFrame.Width(), SayFrame.Height());
    BlitKeyed(Back, PortraitSurface.get(), 105, 55, PortraitSide, PortraitSide);
    RenderSayText();
    BlitKeyed(Back, SaySurface.get(), SayPanel.Left, SayPanel.Top, SayWidth, SayHeight);
    BlitKeyed(Back, ResponseBorderSurface.get(), ResponseFrame.Left, ResponseFrame.Top, ResponseFrame.Width(),
              ResponseFrame.Height());
    RenderResponses();
    const std::unique_ptr<TDDSurface> Responses = SurfaceOf(*ResponseBitmap);
    BlitKeyed(Back, Responses.get(), ResponsePanel.Left, ResponsePanel.Top, ResponseWidth, ResponseHeight);
  } catch (const std::exception& E) {
    if (Log) Log->LogErrorFmt("TConversation.Draw", "%s", {std::string(E.what())});
  }
}
