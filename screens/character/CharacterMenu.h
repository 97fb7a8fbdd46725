// The common base of the two screens that give the player a character before a new game
// (creation and selection from the gallery): the name with its text entry, the three
// difficulties, exactly three starting powers picked from sixteen in the pick-three panel, the
// animation of a chosen power with its description line, the checks made at Done with the message
// box that reports a failed one, the "creating" picture, and the results the main window reads
// when the screen closes. The preview character is the global Player, which the subclasses make
// and replace.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screens/FullScreenInterface.h"

class TBitmap;
class TCanvas;
class TPowers;
class TYesNoOKScreen;
struct TBitPlaneDesc;

// ---- the screen's places (display pixels) ----
constexpr TRect CharacterNameBox{70, 96, 355, 120};
constexpr std::array<TRect, 3> DifficultyButtons{TRect{63, 388, 203, 418}, TRect{63, 423, 203, 453},
                                                 TRect{63, 457, 203, 487}};
constexpr std::array<TRect, 3> PowerSlots{TRect{303, 389, 351, 437}, TRect{358, 389, 406, 437},
                                          TRect{413, 389, 461, 437}};
constexpr TRect PowerSlotStrip{303, 389, 461, 437};
constexpr TRect ChoosePowersButton{281, 458, 484, 480};
constexpr TPoint Pick3Place{143, 267};
constexpr TRect Pick3CloseButton{550, 435, 600, 451};
constexpr TRect PowerAnimationArea{571, 365, 718, 492};
constexpr TPoint DescriptionPlace{65, 512};
constexpr TRect CharacterCancelButton{44, 564, 177, 586};
constexpr TRect CharacterDoneButton{617, 564, 751, 586};

constexpr int32_t OfferedPowerCount = 16;
constexpr size_t MaxCharacterNameLength = 18;
// The offered powers' script names, in panel order.
extern const char* const OfferedPowerNames[OfferedPowerCount];
// The icon rectangle of offered power N (1..16) in the pick-three panel.
TRect OfferedPowerRect(int32_t N);

// The difficulty names [1..3] ("Don't Hurt Me", "I'm Ready", "Bring It On"); Difficulties[0] is "".
extern const char* const Difficulties[4];
// The name of a difficulty level; "" for a level outside 1..3 (a level read from a file).
std::string DifficultyName(int32_t Level);

// The messages of the Done checks.
extern const char* const NoNameMessage;
extern const char* const ThreePowersMessage;
extern const char* const ReservedNameMessage;
// The gallery's own hero, whose file "playergallery\zarnik.pox" a new character never replaces.
extern const char* const BuiltInGalleryName;  // "Zarnik"

// The icon sheet's cell of icon index Index: the normal look, or the lit one to its right.
TRect PowerIconCell(int32_t Index, bool Lit);
bool InRect(const TRect& R, int32_t X, int32_t Y);
// The bitmap filled black, its canvas set for the screens' text: white bold Tahoma 10, no brush.
TCanvas& ClearForText(TBitmap& Bitmap);
// The name typing of both screens: Backspace deletes, Space and the codes whose low byte is a
// digit or a letter append (at most 18 characters). True when the name changed.
bool EditCharacterName(std::string& Name, uint16_t Key);

// Draws into the back buffer locked on Area: the plane starts at the area's corner and reaches the
// display's right and bottom edges (a sprite may draw beyond the area, never beyond the surface).
// A failed lock is logged as LockErrorText + the description; false then.
bool DrawOnBackBuffer(const TRect& Area, const std::string& LockErrorText,
                      const std::function<void(const TBitPlaneDesc&)>& Draw);

class TCharacterMenu : public TFullScreenInterface {
 public:
  TCharacterMenu();
  ~TCharacterMenu() override;

  std::unique_ptr<TDDSurface> DXChoose;
  std::unique_ptr<TBitmap> DescriptionBitmap;  // 668 x 24
  std::unique_ptr<TDDSurface> DXMask;
  std::unique_ptr<TDDSurface> DXBack;  // loaded by the subclass
  std::array<std::unique_ptr<TDDSurface>, 3> DXDifficulty;
  std::array<TRect, OfferedPowerCount> PowerRects{};
  std::unique_ptr<TDDSurface> DXPowerIcons;
  std::unique_ptr<TDDSurface> DXPick3;
  std::unique_ptr<TDDSurface> DXCreatingCharacter;
  std::array<TPowers*, OfferedPowerCount> OfferedPowers{};
  bool AnimTimerOn = false;  // the 100 ms window timer of the power animation
  int32_t AnimFrame = 0;
  TPowers* FocusPower = nullptr;
  int32_t AnimLoops = -1;
  TYesNoOKScreen* MessageScreen = nullptr;
  bool DialogOpen = false;
  uint8_t MenuMode = 0;  // 0 main, 1 power animation, 2 colour selector, 3 pick-three panel
  bool ShowDescription = false;
  uint8_t PressedArrow = 0;
  // ---- results ----
  bool Cancelled = false;
  std::string CharacterName;
  std::string Gender;
  std::array<TPowers*, 3> SuperPowers{};
  int32_t Difficulty = 2;

  void Init() override;
  void Release() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t, int32_t) override {}
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
               int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  virtual void ClosePick3();
  // Done (and Enter): the checks; the creating picture when they pass.
  virtual void ClickedCloseButton();

  void DrawPowerSelector();
  // A press in the pick-three panel picks or unpicks the power under it; the screen then shows it.
  void UpDatePowerSelector(int32_t X, int32_t Y);
  void WriteCharacterName();
  void WritePowerDescription(TPowers* Power);
  void DrawSelectedDifficulty();
  void DrawSuperPowers();
  void AnimateSuperPower(TPowers* Power);
  void CloseDialog(TObject* Sender);
  void BuildPowerRects();
  void AnimTimerTick();

 protected:
  // A press on chosen slot K (0..2) in the main mode starts or switches the power animation.
  void StartPowerAnimation(int32_t K);
  // One step of the animation (every redraw in mode 1); true when it has ended and the screen
  // must be composed again in the main mode.
  bool StepPowerAnimation();
  // The slot under the point in the chosen-slot strip (0..2), -1 for none.
  static int32_t SlotAt(int32_t X, int32_t Y);
  // The difficulty button under the point (1..3), 0 for none.
  static int32_t DifficultyAt(int32_t X, int32_t Y);
  // In mode 3 the hovered offered power is described.
  void DescribeOfferedPowerAt(int32_t X, int32_t Y);
  // The pointer's move in the main mode over the chosen slots: a filled slot is described, leaving
  // the strip takes the description away. False when the move was none of these.
  bool HoverPowerSlots(int32_t X, int32_t Y);
  // The parts both screens draw over their background: the name, the preview, the difficulty and
  // the chosen powers.
  void DrawMenuParts();
  // What both draw over those (the creation screen its pressed arrow first): the description line
  // and, in mode 1, the animation's step. False when the animation has just ended and the screen
  // must be composed again.
  bool DrawDescriptionAndAnimation();
  virtual void DrawPreview() {}
  // Name typing in the main mode after the base's key handling (redraws when it changed).
  void TypeName(uint16_t Key);
  // Cancel pressed: true when the screen closed.
  bool CancelPressed(int32_t X, int32_t Y);
  // An extra check of the subclass at Done: the message to show, "" when the name may be used.
  virtual std::string NameRefusal() const;
  void OpenMessage(const std::string& Text);
  void SetAnimTimer(bool On);

 private:
  std::unique_ptr<TYesNoOKScreen> MessageBoxScreen;  // kept from one message to the next
};
