// Drawing characters: the layered body composed in its layer order, its composite shadows, the
// cast look and effects drawn over it, a layer drawn on its own, and the flattening of the
// player's look into one sprite.
#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "base/ErrorGuard.h"
#include "base/ProgramSeam.h"
#include "mapengine/characterart/CharacterResource.h"


namespace {

constexpr int32_t MaleBack[] = {slShield, slWeapon, slHelmet, slOuter, slGauntlet, slChest3, slBelt,
                                slArm,    slChest2, slChest1, slLeg2,  slBoot,     slLeg1};
constexpr int32_t MaleFront[] = {slLeg1,   slBoot,  slLeg2,           slChest1, slChest2, slArm,    slBelt, slChest3,
                                 slGauntlet, slOuter, HeadInLayerOrder, slHelmet, slWeapon, slShield};
constexpr int32_t FemaleBack[] = {slShield, slWeapon, slHelmet, slGauntlet, slBelt, slArm, slBoot};
constexpr int32_t FemaleFront[] = {slBoot, slArm, slBelt, slGauntlet, HeadInLayerOrder, slHelmet, slWeapon, slShield};

constexpr TLayerOrder MaleOrder{MaleBack, MaleFront};
constexpr TLayerOrder FemaleOrder{FemaleBack, FemaleFront};
// The slots a layer order or a silhouette draws are the first ones of the equipment table.
constexpr int32_t DrawnSlots = slShield + 1;
constexpr bool AllDrawnSlots(std::span<const int32_t> Order) {
  for (int32_t Slot : Order)
    if (Slot != HeadInLayerOrder && (Slot < 0 || Slot >= DrawnSlots)) return false;
  return true;
}
static_assert(AllDrawnSlots(MaleBack) && AllDrawnSlots(MaleFront) && AllDrawnSlots(FemaleBack) &&
              AllDrawnSlots(FemaleFront) && slOuter < DrawnSlots, "every slot drawn is asked");
static_assert(2 * std::size(MaleBack) + 1 + std::size(MaleFront) <= MaxLayerStack &&
              2 * std::size(FemaleBack) + 1 + std::size(FemaleFront) <= MaxLayerStack, "a layer stack holds every order");

TRLESprite* ImageOf(TLayerResource* Layer) { return Layer ? Layer->LoadedImage() : nullptr; }

void DrawTinted(TLayerResource* Layer, int32_t Index, const TBitPlaneDesc& Dest, const TTint& Tint) {
  if (TRLESprite* Image = ImageOf(Layer)) Image->DrawColorized(Index, 0, 0, Dest, Tint.R, Tint.G, Tint.B, 100, 0);
}

// The per cent of each channel a lit figure of Look is drawn with: its tint plus the light at it.
// The figure's draw hints, by what was found for it: the composite and the index slot its key's
// probe began at. The first three of each are kept by image too.
enum TDrawHint : size_t { hnBody, hnSunSilhouette, hnSunShadow, hnLightSilhouette, DrawHintKinds };
static_assert(2 * DrawHintKinds <= TAniFigure::DrawHintCount);

void Hint(TAniFigure* Figure, TDrawHint Which, const TLayerComposite& Kept) {
  Figure->DrawHints[Which] = &Kept;
  Figure->DrawHints[DrawHintKinds + Which] = LayerComposites().LastProbe();
}

// The place of image Index among a resource's image hints.
size_t ImageHintPlace(int32_t Index, size_t Places) { return size_t(uint32_t(Index)) % Places; }

TTint LightTint(const TFigureLook& Look, const TAniFigure* Figure, bool RaiseNegative) {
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
    const TTint T = LightTint(LookOf(Figure), Figure, false);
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

void TCharacterResource::PrefetchDraw(const TAniFigure& Figure) const {
  if (ImageHints.empty() || Figure.Frame == 0) return;
  const auto& Kept = ImageHints[ImageHintPlace(int32_t(Figure.Frame) - 1, ImageHintPlaces)];
  for (size_t I = 0; I < Kept.size(); ++I)
    if (Kept[I]) TAniFigure::PrefetchLines(Kept[I], I < Kept.size() / 2 ? 256 : 1);  // composites, then slots
}

void TCharacterResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  RebuildFreedPlane();
  if (!Layered) {
    TResource::RenderFrame(Figure, Dest);
    return;
  }
  if (Figure) RenderLayered(Figure, Dest);
}

// The layer of each slot the layer orders draw, asked of the character once a draw, all at the
// start: the character's equipment is then read at once rather than as each stack needs it.
class TCharacterResource::TWornLayers {
 public:
  explicit TWornLayers(const ICharacterState* State) {
    if (State)
      State->EquipmentLayers(Layers);
    else
      Layers.fill(nullptr);
  }
  TLayerResource* At(int32_t Slot) const { return Layers[size_t(Slot)]; }

 private:
  std::array<TLayerResource*, DrawnSlots> Layers;
};

// Each worn layer is asked once whether it lies behind the body in image Index.
TLayerStack TCharacterResource::BodyStack(TWornLayers& Worn, int32_t Index) const {
  std::array<bool, DrawnSlots> ToBack;
  for (int32_t Slot = 0; Slot < DrawnSlots; ++Slot) {
    const TLayerResource* L = Worn.At(Slot);
    ToBack[size_t(Slot)] = L && L->IsFrameToBack(Index);
  }
  // Pushed through a count of its own: the stack's count would be stored and read back with
  // every layer.
  TLayerStack Stack;
  int32_t N = 0;
  const auto Push = [&](TLayerResource* L) {
    if (L) Stack.Layers[size_t(N++)] = L;  // no overflow: the orders fit (see above)
  };
  const TLayerOrder& Order = LayerOrder(Female);
  for (int32_t Slot : Order.Back) {
    TLayerResource* L = Worn.At(Slot);
    if (!L) continue;
    if (ToBack[size_t(Slot)]) Push(L);
    Push(L->LinkedLayer);
  }
  Push(NakedLayer);
  for (int32_t Slot : Order.Front) {
    if (Slot == HeadInLayerOrder) {
      Push(HeadLayer);
      continue;
    }
    TLayerResource* L = Worn.At(Slot);
    if (L && !ToBack[size_t(Slot)]) Push(L);
  }
  Stack.Count = N;
  return Stack;
}

TLayerStack TCharacterResource::SilhouetteStack(TWornLayers& Worn) const {
  TLayerStack Stack;
  Stack.Push(NakedLayer);
  for (int32_t Slot : {slShield, slWeapon, slOuter}) Stack.Push(Worn.At(Slot));
  if (TLayerResource* Outer = Worn.At(slOuter)) Stack.Push(Outer->LinkedLayer);
  return Stack;
}

TResource::TPlanePart TCharacterResource::ComposeSilhouette(TAniFigure* Figure, const TLayerStack& Stack,
                                                            int32_t Index) {
  if (!UseLayerComposites) {
    DrawStackMono(Stack, Index, *Plane, ShadowColor);
    return WholePlane();
  }
  TCompositeKey Key;
  const TLayerComposite& Kept = KeptSilhouette(Stack, Index, Key);
  Hint(Figure, hnLightSilhouette, Kept);
  return TPlanePart{SilhouettePixels(Kept, *Plane), Kept.Box.Left, Kept.Box.Top};
}

const TLayerComposite& TCharacterResource::KeptSilhouette(const TLayerStack& Stack, int32_t Index, TCompositeKey& Key) {
  Key = CompositeKey(TCompositeKind::Silhouette, Stack, Index, *Plane, ShadowColor);
  return LayerComposites().Find(Key, [&](TLayerComposite& New) { MakeSilhouetteComposite(New, Stack, Index, *Plane, ShadowColor); });
}

// Every figure of a look stands on the same ground point of its plane and the sun falls the same
// way on all: the shadow of one silhouette is the same darkening wherever it lies.
bool TCharacterResource::DrawKeptSunShadow(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TLayerStack& Stack,
                                           int32_t Index, int32_t A, int32_t B, int32_t Direction, int32_t Length) {
  if (!UseLayerComposites || Dest.Format != Plane->Desc.Format) return false;
  TCompositeKey Key;
  const TLayerComposite& Shape = KeptSilhouette(Stack, Index, Key);
  Hint(Figure, hnSunSilhouette, Shape);
  const TPoint Ground{Figure->OffsetX, Figure->OffsetY + Figure->Z};
  const TLayerComposite& Kept = LayerComposites().Find(
      ShadowKey(Key, Ground, Direction, Length),
      [&](TLayerComposite& New) { MakeShadowComposite(New, Shape, *Plane, Ground, Direction, Length); });
  Hint(Figure, hnSunShadow, Kept);
  if (!Kept.Frame) return false;
  Kept.Frame->DrawBlend(0, Ground.X + Kept.Box.Left, Ground.Y + Kept.Box.Top, Dest, A, B);
  return true;
}

const TLayerComposite* TCharacterResource::BodyComposite(TAniFigure* Figure, const TLayerStack& Stack,
                                                         int32_t Index, const TBitPlaneDesc& Dest) {
  if (!UseLayerComposites || !Plane || Dest.Format != Plane->Desc.Format) return nullptr;
  const TLayerComposite& Kept = LayerComposites().Find(CompositeKey(TCompositeKind::Body, Stack, Index, *Plane),
                                                       [&](TLayerComposite& New) { MakeBodyComposite(New, Stack, Index, *Plane); });
  Hint(Figure, hnBody, Kept);
  return Kept.Frame ? &Kept : nullptr;
}

void TCharacterResource::DrawBody(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index, const TTint& Tint,
                                  const TBitPlaneDesc& Dest) {
  if (const TLayerComposite* Kept = BodyComposite(Figure, Stack, Index, Dest)) {
    Kept->Frame->DrawColorized(0, Kept->Box.Left, Kept->Box.Top, Dest, Tint.R, Tint.G, Tint.B, 100, 0);
    return;
  }
  for (int32_t I = 0; I < Stack.Count; ++I) DrawTinted(Stack.Layers[size_t(I)], Index, Dest, Tint);
}

// A composite is drawn where the last one was cleared away, and only its box is handed on.
TResource::TPlanePart TCharacterResource::DrawBodyOnPlane(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index,
                                                          const TTint& Tint) {
  if (const TLayerComposite* Kept = BodyComposite(Figure, Stack, Index, Plane->Desc)) {
    Plane->ClearDirty();
    Kept->Frame->DrawColorized(0, Kept->Box.Left, Kept->Box.Top, Plane->Desc, Tint.R, Tint.G, Tint.B, 100, 0);
    Plane->MarkDirty(Kept->Box);
    return TPlanePart{Plane->Part(Kept->Box), Kept->Box.Left, Kept->Box.Top};
  }
  Plane->Clear();
  DrawBody(Figure, Stack, Index, Tint, Plane->Desc);
  return WholePlane();
}

// Without a scratch plane the body is drawn straight onto Dest, unblended and without outline.
void TCharacterResource::RenderLayered(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  TWornLayers Worn(CharacterOf(Figure));
  if (PlotShadows && DynamicShadow) {
    const TLayerStack Shapes = SilhouetteStack(Worn);
    DrawShadows(
        Figure, Dest, [&](int32_t Index) { return ComposeSilhouette(Figure, Shapes, Index); },
        [&](int32_t Index, int32_t A, int32_t B, int32_t Direction, int32_t Length) {
          return DrawKeptSunShadow(Figure, Dest, Shapes, Index, A, B, Direction, Length);
        });
  }
  LightCount = 0;
  if (Figure->Frame == 0) return;  // no body: the plane would stay empty, so nothing is drawn either way
  int32_t Source = 0, Destination = 0;
  const TFigureLook Look = LookOf(Figure);
  BlendAmounts(Look, Source, Destination);
  const int32_t I = int32_t(Figure->Frame) - 1;
  const TTint Tint = Figure->UseLighting ? LightTint(Look, Figure, true) : TTint{};
  const TLayerStack Body = BodyStack(Worn, I);
  if (Figure->Highlighted && Plane) {
    DrawPlaneOutlined(DrawBodyOnPlane(Figure, Body, I, Tint), Dest, Figure->HighlightColor, Source, Destination);
  } else if ((Destination == 0 && Source == 100) || !Plane) {
    DrawBody(Figure, Body, I, Tint, Dest);
  } else {
    const TPlanePart Part = DrawBodyOnPlane(Figure, Body, I, Tint);
    if (!Part.Empty()) Plane->DrawBlend(Part.Desc, Part.X, Part.Y, Dest, Source, Destination);
  }
  // For the next figure to show image I.
  if (ImageHints.empty()) ImageHints.resize(ImageHintPlaces);
  auto& Kept = ImageHints[ImageHintPlace(I, ImageHintPlaces)];
  const auto& H = Figure->DrawHints;
  Kept = {H[hnBody], H[hnSunSilhouette], H[hnSunShadow], H[DrawHintKinds + hnBody],
          H[DrawHintKinds + hnSunSilhouette], H[DrawHintKinds + hnSunShadow]};
}

void TCharacterResource::RenderLayers(TAniFigure* Character, const TBitPlaneDesc& Dest) {
  if (!Character || Character->Frame == 0) return;
  const int32_t I = int32_t(Character->Frame) - 1;
  const TTint Tint = Character->UseLighting ? LightTint(LookOf(Character), Character, true) : TTint{};
  TWornLayers Worn(CharacterOf(Character));
  DrawBody(Character, BodyStack(Worn, I), I, Tint, Dest);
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
  if (Resource) Resource->RebuildFreedPlane();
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
