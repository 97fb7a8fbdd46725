// The map file's object blocks: drawn objects, objects without art, lights, grid spaces and
// static items.
#include <cmath>
#include <memory>
#include <numbers>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "base/Arithmetic.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/LoaderInternal.h"
#include "mapengine/MapObjectSeam.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/resources/StaticResources.h"
#include "platform/SysUtils.h"

// Turns object blocks into registered objects, lights, grid cell settings and static map items.
// ReadObjectBlock decodes a block, drops objects of other scenes and branches on the sign of
// ObjectIndex: positive goes to ReadStaticItem, negative to ReadDrawnObject, zero to
// ReadEditorObject. The last two first take an entry in FigureInstances under the object's GUID,
// then create the object, mostly through MakeObject and this factory, and load its properties. The
// object list must have been read before, since it fills the tables used here. Without a factory
// MakeObject gives nullptr and the entry gets no object.
IMapObjectFactory* MapObjectFactory = nullptr;

namespace {

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// 32-bit sums wrap as the map's numbers do, instead of overflowing.
int32_t Add32(int32_t A, int32_t B) { return int32_t(uint32_t(A) + uint32_t(B)); }

std::string Value(const TStringList& P, const char* Name) { return P.Values(Name); }

// Up to four 16-bit ids from the comma fields of Text; missing ones 0, more are ignored.
std::array<int16_t, 4> PopIds(const std::string& Text) {
  std::array<int16_t, 4> Ids{0, 0, 0, 0};
  for (int32_t I = 0; I < 4; ++I) {
    const std::string Field = Trim(GetToken(Text, I, ','));
    // An empty field keeps its 0: "12,,7" gives 12, 0, 7, 0.
    if (!Field.empty()) Ids[size_t(I)] = int16_t(StrToInt(Field));
  }
  return Ids;
}

// The i-th mask of a comma list; $FFFF (every sub-cell) when the list is empty.
uint16_t MaskAt(const std::string& Masks, int32_t I) {
  return Masks.empty() ? uint16_t(0xFFFF) : uint16_t(StrToInt(Trim(GetToken(Masks, I, ','))));
}

}  // namespace

// Index must come from FigureInstances->Add. The object is stored there before it is marked as
// loaded from the map, and the caller gets the same pointer to finish: resource first, properties
// after.
TObject* TMapLoader::MakeObject(int32_t Index, TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z,
                                uint16_t Frame, bool Enabled) {
  if (!MapObjectFactory) return nullptr;
  TObject* Object = MapObjectFactory->CreateObject(Class, X, Y, Z, Frame, Enabled);
  if (!Object) return nullptr;
  FigureInstances->PutObject(Index, Object);
  MapObjectFactory->SetLoadedFromMap(Object);
  return Object;
}

void TMapLoader::ReadObjectBlock(TBlockReader& In) {
  Guard("Loader.ReadObjectBlock ", [&] {
    if (!ObjectsSeen) LogLine("Reading object blocks");
    ObjectsSeen = true;
    TObjectBlock B;
    Describe(In, B);
    // -1 stands for no object and is passed over without an error.
    if (B.Resource == -1) return;
    // Negative values are refused before the cast to size_t, which would turn them into huge
    // indexes.
    if (!HaveObjectList || B.Resource < -1 || size_t(B.Resource) + 1 >= ObjectIndex.size())
      throw EReadError("Object resource out of range: " + IntToStr(B.Resource));
    if (!FigureInstances) throw EReadError("No object registry");
    const int32_t R = B.Resource + 1;
    // Stays null for an empty text. A drawn or editor object is then left out silently, while a
    // static item throws.
    std::unique_ptr<TStringList> P;
    if (!B.Properties.empty()) {
      P = std::make_unique<TStringList>();
      P->SetText(B.Properties);
    }
    if (P) {
      const std::string InScene = LowerCase(Value(*P, "InScene"));
      // The brackets make the match exact: scene "day" is found in "[day][night]" but not in
      // "[daylight]". An empty InScene means all scenes. An object dropped here takes no registry
      // entry, so it does not shift the indexes of later ones.
      if (!InScene.empty() && InScene.find("[" + Scene + "]") == std::string::npos) {
        LogLine("  Object not in scene");
        return;
      }
    }
    const int32_t Kind = ObjectIndex[size_t(R)];
    if (Kind > 0) {
      if (!P) throw EReadError("A static item without properties");
      ReadStaticItem(B, *P, R);
    } else if (P) {
      if (Kind < 0) ReadDrawnObject(B, *P, R);
      else ReadEditorObject(B, *P);
    }
  });
}

void TMapLoader::ReadDrawnObject(TObjectBlock& B, TStringList& P, int32_t R) {
  // Height is folded into Y once, here; the position below is built on the changed Y while Z is
  // still passed on unchanged.
  B.Y = Add32(B.Y, B.Z);
  // Undoes the coding of ObjectIndex: -5 is Figures entry 4.
  const int32_t Slot = -ObjectIndex[size_t(R)] - 1;
  // Null when the entry is absent or of another type. Characters and containers are still made
  // then, at the plain position; other classes are refused.
  TResource* Res = Figures && Slot < Figures->Count() ? dynamic_cast<TResource*>(Figures->Objects(Slot)) : nullptr;
  // Taken before the class is known, so a refused object leaves its entry without an object.
  const int32_t Index = FigureInstances->Add(LowerCase(Value(P, "GUID")));
  const bool InScene = !Value(P, "InScene").empty();
  bool Enabled = true;
  // On a return visit SpriteVersion decides. The map's visit counts for objects without InScene,
  // the scene's visit for those bound to one: with MapVisited, no InScene and SpriteVersion 0, the
  // object starts disabled.
  if ((MapVisited && !InScene) || (SceneVisited && InScene)) Enabled = LeadingInt(Value(P, "SpriteVersion")) > 0;
  const int32_t FX = Res ? Add32(B.X, Res->CollisionOffset) : B.X;
  // Moves from the image's bottom edge to its top and down to the collision height: Y 300, image
  // height 120 and collision height 100 give 280.
  const int32_t FY = Res ? Add32(Add32(B.Y, -Res->ImageHeight), Res->CollisionHeight) : B.Y;
  // Frames count from 0 in the file and from 1 here, kept to 16 bits.
  const uint16_t Frame = uint16_t((B.Frame + 1) & 0xFFFF);
  const std::string Class = LowerCase(Value(P, "BaseClassAncestor"));
  auto Make = [&](TMapObjectClass C) { return MakeObject(Index, C, FX, FY, B.Z, Frame, Enabled); };
  if (Class == "character") {
    TObject* O = Make(TMapObjectClass::Character);
    if (!O) return;
    MapObjectFactory->SetDefaultAI(O);
    MapObjectFactory->SetResource(O, Res);
    // Done after SetResource and before the properties load. With OffsetX 50 and radius 20 the
    // rectangle spans X 30 to 70, from 24 down to OffsetY.
    if (TAniFigure* F = MapObjectFactory->FigureOf(O))
      F->CollisionRect = TRect{F->OffsetX - F->CollisionRadius, 24, F->OffsetX + F->CollisionRadius, F->OffsetY};
    MapObjectFactory->LoadProperties(O, P);
  } else if (Class == "container") {
    TObject* O = Make(TMapObjectClass::Container);
    if (!O) return;
    MapObjectFactory->SetResource(O, Res);
    // LoadProperties gets a container's entries in sorted order, not in file order.
    P.Sort();
    MapObjectFactory->LoadProperties(O, P);
  } else if (Class == "door") {
    // Tested before creation, so no door object exists without a door resource.
    if (!dynamic_cast<TDoorResource*>(Res)) {
      LogLine("  *** Error: Door does not have a door resource - removing instance");
      return;
    }
    TObject* O = Make(TMapObjectClass::Door);
    if (!O) return;
    MapObjectFactory->SetResource(O, Res);
    MapObjectFactory->LoadProperties(O, P);
    MapObjectFactory->Init(O);
  } else if (Res) {
    // Any other class name ends here as a plain sprite, provided it has a resource; the error
    // below is for those without.
    TObject* O = Make(TMapObjectClass::Sprite);
    if (!O) return;
    MapObjectFactory->SetResource(O, Res);
    MapObjectFactory->LoadProperties(O, P);
  } else {
    LogLine("  *** Error: Unknown base class (" + Class + ")");
  }
}

void TMapLoader::ReadEditorObject(TObjectBlock& B, TStringList& P) {
  B.Y = Add32(B.Y, B.Z);
  const int32_t Index = FigureInstances->Add(LowerCase(Value(P, "GUID")));
  const std::string Class = LowerCase(Value(P, "BaseClassAncestor"));
  auto Make = [&](TMapObjectClass C) {
    TObject* O = MakeObject(Index, C, B.X, B.Y, B.Z, 0, true);
    if (O) MapObjectFactory->LoadProperties(O, P);
    return O;
  };
  if (Class == "pathcorner") {
    Make(TMapObjectClass::PathCorner);
  } else if (Class == "item") {
    // An item of the item database lying at its place; without one the entry stays empty.
    TObject* Item = PartManager ? PartManager->LoadItem(Value(P, "ItemName"), "") : nullptr;
    // This object comes from PartManager, not from the factory, so the storing and marking that
    // MakeObject does are repeated here by hand.
    if (!Item) return;
    FigureInstances->PutObject(Index, Item);
    MapObjectFactory->SetLoadedFromMap(Item);
    if (auto* F = MapObjectFactory->FigureOf(Item)) F->SetPos(B.X, B.Y, B.Z);
    MapObjectFactory->LoadProperties(Item, P);
  } else if (Class == "light") {
    // A light goes into the map's light list; its registry entry gets no object.
    AddLightObject(B, P);
  } else if (Class == "soundplayer" || Class == "eventtimer") {
    TObject* O = MakeObject(Index, Class == "soundplayer" ? TMapObjectClass::SoundPlayer : TMapObjectClass::EventTimer,
                            B.X, B.Y, B.Z, 0, true);
    if (!O) return;
    // Timers join this list as well as sound players.
    if (Sounds) Sounds->Add(O);
    MapObjectFactory->LoadProperties(O, P);
  } else if (Class == "gridspace" || Class == "gscollision" || Class == "gsfilterid" || Class == "gsontrigger") {
    ReadGridSpace(B, P, Index);
  } else {
    Make(TMapObjectClass::Abstract);
  }
}

void TMapLoader::AddLightObject(const TObjectBlock& B, TStringList& P) {
  Guard("Loader.Addlight", [&] {
    const int32_t Intensity = StrToIntDef(Trim(Value(P, "Intensity")), 100);
    const int32_t Color = StrToIntDef(Trim(Value(P, "Color")), 0xFFFFFF);
    int32_t Radius = LeadingInt(Value(P, "Radius"));
    // Covers a missing radius as well as a written 0.
    if (Radius == 0) Radius = 128;
    // Y already includes Z, added by ReadEditorObject.
    Map.AddLight(TColor(uint32_t(Color)), Intensity, Radius, 0, B.X, B.Y, B.Z);
  });
}

void TMapLoader::ReadGridSpace(const TObjectBlock& B, TStringList& P, int32_t Index) {
  int32_t TriggerId = 0;
  if (!Value(P, "OnTrigger").empty()) {
    // Cells keep trigger ids in 16 signed bits.
    if (Index + 1 > INT16_MAX) throw EReadError("Too many objects for a trigger");
    if (TObject* O = MakeObject(Index, TMapObjectClass::Trigger, B.X, B.Y, B.Z, 0, true))
      MapObjectFactory->LoadProperties(O, P);
    // One above the registry index, so that 0 can mean no trigger: entry 0 becomes trigger 1.
    TriggerId = Index + 1;
  }
  const int32_t FilterId = LeadingInt(Value(P, "FilterID"));
  const std::string CollisionMasks = Value(P, "CollisionMasks"), FilterMasks = Value(P, "FilterMasks"),
                    TriggerMasks = Value(P, "TriggerMasks"), Tiles = Value(P, "ListOfTiles");
  const std::array<int16_t, 4> PopOff = PopIds(Value(P, "PopOffList")), PopOn = PopIds(Value(P, "PopOnList"));
  for (int32_t I = 0;; ++I) {
    const std::string Entry = GetToken(Tiles, I, ' ');
    if (Entry.empty()) break;
    std::string PX = GetToken(Entry, 0, ','), PY = GetToken(Entry, 1, ',');
    // An entry such as "(64,32)" splits into "(64" and "32)"; the bracket is cut from each. With
    // tiles of 16 by 16 these pixels are cell 4, 2.
    if (!PX.empty()) PX.erase(0, 1);
    if (!PY.empty()) PY.pop_back();
    const int32_t CX = StrToInt(PX) / Map.TileWidth, CY = StrToInt(PY) / Map.TileHeight;
    if (TriggerId != 0) Map.SetTrigger(CX, CY, int16_t(TriggerId), MaskAt(TriggerMasks, I));
    if (FilterId != 0) Map.SetFilter(CX, CY, int16_t(FilterId), MaskAt(FilterMasks, I));
    if (!CollisionMasks.empty()) Map.SetCollisionMask(CX, CY, MaskAt(CollisionMasks, I));
    // Unlike the settings above, both lists are written for each tile even when they hold just
    // zeros, replacing what the cell had.
    Map.SetPopOffList(CX, CY, PopOff);
    Map.SetPopOnList(CX, CY, PopOn);
  }
}

void TMapLoader::ReadStaticItem(const TObjectBlock& B, TStringList& P, int32_t R) {
  const bool Collidable = LowerCase(Value(P, "Collidable")) != "false";
  const bool Visible = LowerCase(Value(P, "Visible")) != "false";
  const int32_t FilterId = LeadingInt(Value(P, "FilterID"));
  // A frame past the resource's own would place another resource's definition.
  if (B.Frame < 0 || B.Frame >= ObjectFrames[size_t(R)]) throw EReadError("Frame out of range: " + IntToStr(B.Frame));
  // The frame selects the definition: first definition 50 and frame 2 give 52. The result is the
  // first of the item's strips.
  TMapItem* First = Map.AddItem(ObjectZone[size_t(R)], uint16_t(ObjectIndex[size_t(R)] + B.Frame), B.X, B.Y,
                                int16_t(B.Z), int16_t(-FilterId), Collidable, Visible);
  if (!First) return;
  // The first strip's values are the starting point; they stay unless ini.XRayable says otherwise.
  bool XRayable = First->XRayable;
  float Slope = First->XRaySlope;
  int16_t XRayId = First->XRayId;
  const std::string XRay = LowerCase(Value(P, "ini.XRayable"));
  if (XRay == "no") {
    XRayable = false;
    XRayId = 0;
    Slope = 0;
  } else if (!XRay.empty()) {
    Guard("", [&] {
      const double A = double(float(UnFormatFP(XRay))) * std::numbers::pi / 180;
      // Angles whose tangent is infinite (90 degrees and the like) keep the resource's values.
      if (std::abs(std::cos(A)) < 1e-6) return;
      // The angle is in degrees: 45 gives a slope of -0.5.
      Slope = float(std::tan(-A) / 2);
      XRayable = true;
    });
    // Looked up even when the angle was rejected, but not when ini.XRayable is empty or "no".
    const std::string Id = Trim(Value(P, "XRayID"));
    if (!Id.empty()) XRayId = int16_t(StrToInt(Id));
  }
  const int32_t FirstIndex = Map.ItemIndex(First);
  int32_t Root = FirstIndex;
  int64_t RootDepth = INT64_MAX;
  int32_t Last = FirstIndex;
  // The strips of one item follow each other from First up to the one marked LastStrip. This pass
  // applies the x-ray values and looks for the root.
  for (int32_t I = FirstIndex; I <= Map.ItemCount; ++I) {
    TMapItem* S = Map.Item(I);
    S->XRayable = XRayable;
    if (XRayable) S->XRaySlope = Slope;
    S->XRayId = XRayId;
    if (S->DepthAnchor != 0) {
      // Depth is Y corrected along the slope: with First at X 100 and slope -0.5, a strip at X
      // 140, Y 200 has depth 220. The smallest depth wins, and on a tie the earlier strip stays
      // root.
      const int64_t Depth = int64_t(S->Y) - arith::RoundInt64(double(int64_t(S->X) - First->X) * Slope);
      if (Depth < RootDepth) {
        RootDepth = Depth;
        Root = I;
      }
    }
    Last = I;
    if (S->LastStrip) break;
  }
  // A second pass, because the root is known only after all strips were compared. Without an
  // anchored strip the first one is the root.
  for (int32_t I = FirstIndex; I <= Last; ++I) Map.Item(I)->RootStrip = uint16_t(Root);
}
