// The engine-wide state the resource drawing reads, and the seams to the layers above.
#include <cmath>

#include "base/LogFile.h"
#include "base/SeamReport.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/MapObjectSeam.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"

// Holds the pointers and flags that the resource drawing shares, all of them starting out null,
// zero or false, and wraps the seam pointers so that callers get a neutral answer while a seam is
// unset. A question about the player runs from GameSeam to the player's figure, then to that
// figure's character state, and a null at any step ends it with null or false. UnFormatFP stands
// apart from this: it turns header text into a number and gives 0 for text it cannot read.
TStringList* Figures = nullptr;
int32_t ShadowMode = 0;
bool PlotShadows = false;
TDDSurface* ShadowBlob = nullptr;
TRLESprite* GlowSprite = nullptr;
TRLESprite* IceTrailSprite = nullptr;

IGameSeam* GameSeam = nullptr;
IFigureCanvas* FigureCanvas = nullptr;
IScreenSeam* ScreenSeam = nullptr;

void ReportMapEngineSeams(TSeamStates& States) {
  AddSeam(States, "GameSeam", GameSeam);
  AddSeam(States, "FigureCanvas", FigureCanvas);
  AddSeam(States, "ScreenSeam", ScreenSeam);
  AddSeam(States, "MapObjectFactory", MapObjectFactory);
  AddSeam(States, "PopListSeam", PopListSeam);
  AddSeam(States, "ItemMaker", ItemMaker);
}

ICharacterState* CharacterOf(TAniFigure* Figure) { return Figure ? Figure->CharacterState() : nullptr; }

// The slot number is the position in the span, so the caller's span size decides how many slots
// are asked for. Each entry is overwritten, with null for a slot without a look, so the span needs
// no clearing first.
void ICharacterState::EquipmentLayers(std::span<TLayerResource*> Layers) const {
  for (size_t Slot = 0; Slot < Layers.size(); ++Slot) {
    TResource* Look = EquipmentLayer(int32_t(Slot));
    Layers[Slot] = Look ? Look->AsLayer() : nullptr;
  }
}

TFigureLook LookOf(TAniFigure* Figure) {
  const ISpriteLook* Look = Figure ? Figure->SpriteLook() : nullptr;
  return Look ? Look->GetLook() : TFigureLook{};
}

TAniFigure* PlayerFigure() { return GameSeam ? GameSeam->PlayerFigure() : nullptr; }
bool CameraFollowsKeyFigure() { return GameSeam && GameSeam->CameraFollows(); }

bool PlayerHasPower(const std::string& Name) {
  ICharacterState* Player = CharacterOf(PlayerFigure());
  return Player && Player->HasActivePower(Name);
}

double UnFormatFP(const std::string& Text) {
  try {
    const size_t Point = Text.find('.');
    if (Point == std::string::npos) return double(StrToInt64(Text));
    // Six digits of fraction are kept and the rest is dropped unread: "0.12345678" gives the
    // fraction "123456" and a scale of 1000000.
    const std::string Whole = Text.substr(0, Point), Fraction = Text.substr(Point + 1, 6);
    double Value = Whole.empty() ? 0.0 : double(StrToInt64(Whole));
    if (!Fraction.empty()) {
      if (Fraction.find_first_not_of("0123456789") != std::string::npos)
        throw EConvertError("'" + Text + "' is not a valid floating point value");
      double Scale = 1;
      for (size_t I = 0; I < Fraction.size(); ++I) Scale *= 10;
      // The fraction belongs to the magnitude: "-1.5" is -1.5 and "-0.25" is -0.25.
      Value = std::fabs(Value) + double(StrToInt64(Fraction)) / Scale;
      // The sign comes from the text because a whole part of "-0" parses to 0 and loses it. For
      // "-1.25" the steps are 1 + 25 / 100 = 1.25, then -1.25.
      if (Text.front() == '-') Value = -Value;
    }
    return Value;
  } catch (const std::exception& E) {
    if (Log) Log->LogError(std::string("UnFormatFP ") + E.what());
    return 0;
  }
}
