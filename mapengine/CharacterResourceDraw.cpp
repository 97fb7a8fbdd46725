// Drawing characters: the layered body composed in its layer order, its composite shadows, the
// cast look and effects drawn over it, a layer drawn on its own, and the flattening of the
// player's look into one sprite.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/ProgramSeam.h"
#include "mapengine/CharacterResource.h"


namespace {

constexpr int32_t MaleBack[] = {slShield, slWeapon, slHelmet, slOuter, slGauntlet, slChest3, slBelt,
                                slArm,    slChest2, slChest1, slLeg2,  slBoot,     slLeg1};
constexpr int32_t MaleFront[] = {slLeg1,   slBoot,  slLeg2,           slChest1, slChest2, slArm,    slBelt, slChest3,
                                 slGauntlet, slOuter, HeadInLayerOrder, slHelmet, slWeapon, slShield};
constexpr int32_t FemaleBack[] = {slShield, slWeapon, slHelmet, slGauntlet, slBelt, slArm, slBoot};
constexpr int32_t FemaleFront[] = {slBoot, slArm, slBelt, slGauntlet, HeadInLayerOrder, slHelmet, slWeapon, slShield};

constexpr TLayerOrder MaleOrder{MaleBack, MaleFront};
constexpr TLayerOrder FemaleOrder{FemaleBack, FemaleFront};

// The layer look of the item in Slot; nullptr for a figure that is not a character, an empty slot
// or an item whose look is not a layer.
TLayerResource* EquipmentLayerOf(const ICharacterState* Character, int32_t Slot) {
  TResource* Look = Character ? Character->EquipmentLayer(Slot) : nullptr;
  return Look ? Look->AsLayer() : nullptr;
}

// The layer's image, loaded first when it waits to be drawn; nullptr without one.
TRLESprite* ImageOf(TLayerResource* Layer) {
  if (!Layer) return nullptr;
  if (!Layer->Image && Layer->OnDemand) Layer->LoadImage();
  return Layer->Image.get();
}

void DrawTinted(TLayerResource* Layer, int32_t Index, const TBitPlaneDesc& Dest, const TTint& Tint) {
  if (TRLESprite* Image = ImageOf(Layer)) Image->DrawColorized(Index, 0, 0, Dest, Tint.R, Tint.G, Tint.B, 100, 0);
}

void DrawMono(TLayerResource* Layer, int32_t Index, const TBitPlaneDesc& Dest, TColor Color) {
  if (TRLESprite* Image = ImageOf(Layer)) Image->DrawMono(Index, 0, 0, Dest, Color);
}

// The per cent of each channel a lit figure is drawn with: its tint plus the light at it.
TTint LightTint(TAniFigure* Figure, bool RaiseNegative) {
  const TFigureLook Look = LookOf(Figure);
  int32_t R = Look.TintR + Figure->LightR, G = Look.TintG + Figure->LightG, B = Look.TintB + Figure->LightB;
  if (RaiseNegative) {
    R = std::max(0, R);
    G = std::max(0, G);
    B = std::max(0, B);
  }
  return TTint{R * 100 / 255, G * 100 / 255, B * 100 / 255};
}

}  // namespace

const TLayerOrder& LayerOrder(bool Female) { return Female ? FemaleOrder : MaleOrder; }

// ---- TLayerResource ---------------------------------------------------------------------------

void TLayerResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  if (!Figure) return;
  TRLESprite* Frames = ImageOf(this);
  if (!Frames) return;
  if (!CharacterOf(Figure)) {
    TResource::RenderFrame(Figure, Dest);
    return;
  }
  const int32_t F = int32_t(Figure->Frame) - 1;
  if (Figure->UseLighting) {
    const TTint T = LightTint(Figure, false);
    Frames->DrawColorized(F, 0, 0, Dest, T.R, T.G, T.B, 100, 0);
  } else {
    Frames->Draw(F, 0, 0, Dest);
  }
}

// ---- TCharacterResource -----------------------------------------------------------------------

void TCharacterResource::Draw(TAniFigure* Figure) {
  if (!Figure || !Figure->Visible) return;
  const TPoint P = DrawPosition(Figure);
  const bool HasFrame = Figure->Frame != 0;
  if (HasFrame) DrawBlobShadow(TPoint{P.X + Figure->OffsetX, P.Y + Figure->OffsetY});
  DrawOnBackBuffer(P, [&](const TBitPlaneDesc& Dest) {
    if (HasFrame) RenderFrame(Figure, Dest);
    ICharacterState* Character = CharacterOf(Figure);
    if (!Character) return;
    if (UseCastAnimation && Character->IsCasting() && Character->RecoveryCount() == 0)
      if (TResource* Cast = Character->CastResource()) Cast->RenderFrame(Figure, Dest);
    Character->RenderEffects(Dest);
  });
}

void TCharacterResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  if (!Layered) {
    TResource::RenderFrame(Figure, Dest);
    return;
  }
  if (Figure) RenderLayered(Figure, Dest);
}

void TCharacterResource::ComposeSilhouette(TAniFigure* Figure, int32_t Index) {
  Plane->Clear();
  DrawMono(NakedLayer, Index, Plane->Desc, ShadowColor);
  const ICharacterState* Character = CharacterOf(Figure);
  for (int32_t Slot : {slShield, slWeapon, slOuter}) DrawMono(EquipmentLayerOf(Character, Slot), Index, Plane->Desc, ShadowColor);
  if (TLayerResource* Outer = EquipmentLayerOf(Character, slOuter))
    DrawMono(Outer->LinkedLayer, Index, Plane->Desc, ShadowColor);
}

// Without a scratch plane the body is drawn straight onto Dest, unblended and without outline.
void TCharacterResource::RenderLayered(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  if (PlotShadows && DynamicShadow)
    DrawShadows(Figure, Dest, [&](int32_t Index) { ComposeSilhouette(Figure, Index); });
  LightCount = 0;
  int32_t Source = 0, Destination = 0;
  BlendAmounts(Figure, Source, Destination);
  if (Figure->Highlighted && Plane) {
    Plane->Clear();
    RenderLayers(Figure, Plane->Desc);
    DrawPlaneOutlined(Dest, Figure->HighlightColor, Source, Destination);
  } else if ((Destination == 0 && Source == 100) || !Plane) {
    RenderLayers(Figure, Dest);
  } else {
    Plane->Clear();
    RenderLayers(Figure, Plane->Desc);
    Plane->DrawBlend(0, 0, Dest, Source, Destination);
  }
}

void TCharacterResource::RenderLayers(TAniFigure* Character, const TBitPlaneDesc& Dest) {
  if (!Character || Character->Frame == 0) return;
  const int32_t I = int32_t(Character->Frame) - 1;
  const TTint Tint = Character->UseLighting ? LightTint(Character, true) : TTint{};
  const ICharacterState* State = CharacterOf(Character);
  const TLayerOrder& Order = LayerOrder(Female);
  for (int32_t Slot : Order.Back) {
    TLayerResource* L = EquipmentLayerOf(State, Slot);
    if (!L) continue;
    if (L->IsFrameToBack(I)) DrawTinted(L, I, Dest, Tint);
    DrawTinted(L->LinkedLayer, I, Dest, Tint);
  }
  DrawTinted(NakedLayer, I, Dest, Tint);
  for (int32_t Slot : Order.Front) {
    if (Slot == HeadInLayerOrder) {
      DrawTinted(HeadLayer, I, Dest, Tint);
      continue;
    }
    TLayerResource* L = EquipmentLayerOf(State, Slot);
    if (L && !L->IsFrameToBack(I)) DrawTinted(L, I, Dest, Tint);
  }
}

// ---- flattening the player's look -------------------------------------------------------------

namespace {

// The player's parts of image I onto Dest, back to front.
void DrawPlayerParts(const TCharacterResource& R, int32_t I, const TBitPlaneDesc& Dest) {
  for (auto [Layer, Tint] : {std::pair{R.AccentLayer, R.AccentTint}, std::pair{R.CostumeLayer, R.CostumeTint}}) {
    if (!Layer) continue;
    if (Layer->IsFrameToBack(I)) DrawTinted(Layer, I, Dest, Tint);
    DrawTinted(Layer->LinkedLayer, I, Dest, Tint);
  }
  DrawTinted(R.NakedLayer, I, Dest, R.BodyTint);
  DrawTinted(R.CostumeLayer, I, Dest, R.CostumeTint);
  DrawTinted(R.AccentLayer, I, Dest, R.AccentTint);
  DrawTinted(R.AccessoryLayer, I, Dest, R.AccentTint);
  DrawTinted(R.HeadLayer, I, Dest, R.HeadTint);
}

}  // namespace

std::unique_ptr<TRLESprite> BuildLayeredSprite(TCharacterResource* Resource, TAniFigure* Character) {
  auto Sprite = std::make_unique<TRLESprite>();
  if (!Resource || !Resource->Plane) return Sprite;
  TRLESprite* Naked = ImageOf(Resource->NakedLayer);
  const int32_t N = Naked ? int32_t(std::min<uint32_t>(Naked->FrameCount, UINT16_MAX)) : 0;
  TBitPlane& Plane = *Resource->Plane;
  for (int32_t I = 0; I < N; ++I) {
    Plane.Clear();
    if (Character) Character->SetFrame(uint16_t(I + 1));
    DrawPlayerParts(*Resource, I, Plane.Desc);
    if (I == 0)
      Sprite->LoadFromBitPlane(Plane);
    else
      Sprite->LoadMoreFromBitPlane(Plane);
    if (ProgramSeam) ProgramSeam->ProcessMessages();  // the build is long: let the program pump its messages
  }
  return Sprite;
}
