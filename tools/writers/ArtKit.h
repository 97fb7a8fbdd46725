// A small procedural art kit: every kind of art resource the game reads, drawn by code as simple
// shaded shapes, ready to be written with the ".pox" writer.
//
//   floor tiles        "TT", 64 x 32 (tile size 4): stone flags laid in an isometric diamond
//                      pattern, grass and dirt, a few variants each
//   diamond tiles      "TT", 64 x 32 diamonds with the [ImageList] of the thirteen piece kinds
//   walls and items    "ST": a wall along each diagonal, a pillar and a crate, with collision and
//                      line-of-sight masks and depth anchors
//   door               "DS": a door in a frame along either diagonal, opening in four frames
//   projectile         "PR": a fireball flying in eight facings and its explosion
//   humanoid           "LL" layers (body, head, tunic, trousers, boots, sword, shield, cloak and
//                      its linked back) in the eight facings of the stand, walk, run, attack,
//                      pain, death and cast actions (and fall and get-up), an "LC" character made
//                      of them and a "CC" one with all its parts drawn into one image
//
// Frames are built by the selected effects driver (VRXInit first). Everything is deterministic:
// the same call gives the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/RLESprite.h"
#include "mapengine/Facings.h"
#include "platform/Types.h"
#include "tools/writers/PoxWriter.h"

// One resource of the kit: its name below the art folder (with ".pox"), its type code, header text
// and frames.
struct TArtResource {
  std::string Name;
  std::string TypeCode;
  std::string Header;
  std::unique_ptr<TRLESprite> Frames;  // nullptr for "LC"

  TPoxFile Pox() const { return TPoxFile{TypeCode, Header, Frames.get()}; }
};

// ---- the humanoid ----

constexpr int32_t HumanoidWidth = 96, HumanoidHeight = 100;
constexpr int32_t HumanoidFootX = 48, HumanoidFootY = 90;  // the foot point in every frame

// An action of the humanoid: its frames per facing, frame delay and how its scripts end.
struct TKitAction {
  const char* Name;
  int32_t Frames;
  int32_t Multiplier;
  const char* End;  // "loop" or "end"
};
// Stand, Walk, Run, Attack1, Pain, Death, Cast, Fall, GetUp. Fall and GetUp show the frames of
// Death, GetUp backwards.
std::span<const TKitAction> HumanoidActions();
// The kit draws facing F (0 .. 7) turned F x 45 degrees from the viewer: the F-th facing of
// ScriptFacingOrder (SS SE EE NE NN NW WW SW). Its name ("SS" for 0).
const char* KitFacingName(int32_t F);
// Images of every layer: the drawn actions (all but Fall and GetUp) times eight facings.
int32_t HumanoidImageCount();
// The 0-based image of frame Frame (0-based) of action Action (index into HumanoidActions) in
// facing Facing (a place in ScriptFacingOrder).
int32_t HumanoidImage(int32_t Action, int32_t Facing, int32_t Frame);
// The header of every humanoid resource: frame size, foot point, speeds, the actions with all
// their scripts and trigger frames. HeaderKeys are more [Header] lines, Sections more sections
// (CR LF lines).
std::string HumanoidHeader(const std::string& HeaderKeys = std::string(), const std::string& Sections = std::string());

// The layers of the humanoid. Body and head are what a character is made of; the others are
// equipment: tunic (chest1), trousers (leg1), boots (boot), sword (weapon), shield (shield) and
// cloak (outer), whose linked layer "cloakback" is drawn behind the body.
enum class THumanoidLayer { Body, Head, Tunic, Trousers, Boots, Sword, Shield, Cloak, CloakBack };
constexpr int32_t HumanoidLayerCount = 9;
// The file name of a layer ("body", "head", "tunic", ...).
const char* HumanoidLayerName(THumanoidLayer Layer);
// Every layer as an "LL" resource named "engine\layeredimages\" + Folder + "\" + its name.
std::vector<TArtResource> KitHumanoidLayers(const std::string& Folder);
// The grey that the colour swatches of the character creation are drawn on, and in which the
// player's clothes are drawn: tinted by a swatch's numbers, they come out in the swatch's colour.
constexpr TColor KitTintableGrey = RGB(128, 128, 128);
// The tunic's blue of the kit's other people (and the player's before his clothes took colours).
constexpr TColor KitTunicBlue = RGB(52, 84, 170);
// A player's look layers below Folder: "body" and "head", the costumes "costume1" (tunic),
// "costume2" (cloak, with its "cloakback") and "costume3" (trousers), the accents "Accent1"..3,
// the "Hair" and the accessories "Acces1"..3, each one of the kit's layers. The clothes (tunic,
// cloak, trousers, boots) and the shield's face are drawn in KitTintableGrey.
std::vector<TArtResource> KitPlayerLayers(const std::string& Folder);
// A layered character ("LC") named Name whose naked and head layers are Folder's body and head.
// LayerKeys are more [Layers] lines (default equipment), Sections more sections ([Properties]).
TArtResource KitLayeredCharacter(const std::string& Name, const std::string& Folder,
                                 const std::string& LayerKeys = std::string(), const std::string& Sections = std::string());
// A plain character ("CC") named Name: the body, head and the given equipment drawn into one
// image, tinted by Tint (per cent of red, green and blue, 100 each: as drawn).
TArtResource KitDressedCharacter(const std::string& Name, std::span<const THumanoidLayer> Equipment,
                                 TColor Tint = RGB(100, 100, 100), const std::string& Sections = std::string());

// ---- the map ----

constexpr int32_t KitTileWidth = 64, KitTileHeight = 32;

enum class TKitFloor { Stone, Grass, Dirt };
// Variants plain floor tiles of the material ("TT"), each a full 64 x 32 cell.
TArtResource KitFloorTiles(const std::string& Name, TKitFloor Floor, int32_t Variants = 4);
// Diamond grass pieces ("TT"): two centre pieces and one of each edge and corner, listed in
// [ImageList] under the piece kinds' keys.
TArtResource KitDiamondTiles(const std::string& Name);

// "/", "\" and a post for the ends; the low ones are knee-high (for the near sides of a room,
// which then hide nobody behind them).
enum class TKitWall { AlongNE, AlongNW, Pillar, LowAlongNE, LowAlongNW, LowPillar };
// A stone wall piece one cell long, or a pillar ("ST"), with its masks and depth anchors.
TArtResource KitWall(const std::string& Name, TKitWall Kind);
// A wooden crate that blocks the ground it stands on ("ST").
TArtResource KitCrate(const std::string& Name);
// A low chest of dark oak bound in iron, a brass lock on its front ("ST").
TArtResource KitStrongbox(const std::string& Name);
// A door in its frame along "/" (along "\" when AlongNW), with the actions Open and Close ("DS").
TArtResource KitDoor(const std::string& Name, bool AlongNW = false);
// A fireball: the action Default in eight facings and Explode ("PR"), drawn additively.
TArtResource KitProjectile(const std::string& Name);
// The flash shown on a character when a power is switched on: a ring of light that rises round a
// humanoid and fades, the action Default of eight frames ("SP"), drawn additively.
TArtResource KitActivationEffect(const std::string& Name);

// ---- pixels ----

// A picture of the kit: Width x Height colours, magenta where transparent.
struct TKitPicture {
  int32_t Width = 0, Height = 0;
  std::vector<TColor> Pixels;
  TKitPicture() = default;
  TKitPicture(int32_t W, int32_t H);
  TColor& At(int32_t X, int32_t Y) { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  TColor At(int32_t X, int32_t Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};
// The pictures of every layer (in THumanoidLayer order), one per image, and the images in which
// each is drawn behind the body.
struct TKitLayerArt {
  std::vector<TKitPicture> Pictures;
  std::vector<int32_t> ToBack;
};
std::vector<TKitLayerArt> HumanoidLayerArt();
// The pictures of the body and head wearing Equipment, drawn as one, one per image.
std::vector<TKitPicture> DressedHumanoidPictures(std::span<const THumanoidLayer> Equipment,
                                                 TColor Tint = RGB(100, 100, 100));
// The first frame of the stand in facing Facing (a place in ScriptFacingOrder) of the body and
// head wearing Equipment: the picture DressedHumanoidPictures gives for that image.
TKitPicture DressedHumanoidStanding(std::span<const THumanoidLayer> Equipment, TColor Tint, int32_t Facing);
// Frames of the pictures (all of one size), built by the driver.
std::unique_ptr<TRLESprite> KitFrames(const std::vector<TKitPicture>& Pictures);
