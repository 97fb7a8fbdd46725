// The message box: a framed picture with a centred text and an OK button, or Yes and No, over a
// dimmed copy of what the display showed. Results (ExitCode): 5 OK, 6 Yes, 7 No, taken on the
// press. Openers place it at (235, 150) and hide the pointer and redraw their own screen first,
// so that the picture under the box is current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/FullScreenInterface.h"

constexpr uint8_t ExitCodeOK = 5, ExitCodeYes = 6, ExitCodeNo = 7;
constexpr int32_t MessageBoxX = 235, MessageBoxY = 150;
constexpr int32_t MessageBoxWidth = 314, MessageBoxHeight = 172;
// The buttons, in box coordinates: 79 x 22 at row 150.
constexpr int32_t BoxButtonRow = 150, BoxButtonWidth = 79, BoxButtonHeight = 22;
constexpr int32_t BoxYesColumn = 23, BoxOKColumn = 118, BoxNoColumn = 212;
// Where the text goes, in box coordinates.
constexpr TRect BoxTextArea{6, 6, 308, 140};

class TYesNoOKScreen : public TFullScreenInterface {
 public:
  ~TYesNoOKScreen() override;

  int32_t Y = MessageBoxY;
  int32_t X = MessageBoxX;
  uint8_t Kind = 0;  // 0 OK, 1 Yes and No
  std::string Message;
  std::unique_ptr<TDDSurface> DXYesNoOK;

  void FreeSurfaces() override;
  void LoadSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void Init() override;

  void AnswerOK();
  void AnswerYes();
  void AnswerNo();

  // The box picture with the buttons Kind does not use painted out and Message written in.
  static std::unique_ptr<TBitmap> ComposeBox(uint8_t Kind, const std::string& Message);

 private:
  void Answer(uint8_t Code);
};
