// The demo game's art, drawn by the art kit and written into the demo's archives: layer images
// into "engine.ag" (below "engine\layeredimages\"), tiles and static items into "static.ag"
// ("tiles\", "staticobject\"), characters, the door and the fireball into "sprite.ag" ("sprites\").
//
// Map files name their art without the ".pox" extension: rect and diamond tiles below "tiles\"
// (the list holds "stone"), objects by their whole name ("staticobject\wallne").
#pragma once

#include <cstdint>
#include <string>

#include "tools/writers/ArtKit.h"

class TBitmap;

// Rect floor tiles below "tiles\", four variants each.
extern const char* const DemoStoneTiles;    // "stone"
extern const char* const DemoGrassTiles;    // "grass"
extern const char* const DemoDirtTiles;     // "dirt"
// Diamond grass pieces below "tiles\", with the [ImageList] of the thirteen piece kinds.
extern const char* const DemoGrassDiamonds;  // "grassedge"
// Static items: walls along "/" and "\", a pillar and a crate.
extern const char* const DemoWallNE;  // "staticobject\wallne"
extern const char* const DemoWallNW;  // "staticobject\wallnw"
extern const char* const DemoPillar;  // "staticobject\pillar"
extern const char* const DemoCrate;   // "staticobject\crate"
// Knee-high walls and their post, for the sides of a room nearest the viewer.
extern const char* const DemoLowWallNE;  // "staticobject\lowwallne"
extern const char* const DemoLowWallNW;  // "staticobject\lowwallnw"
extern const char* const DemoLowPillar;  // "staticobject\lowpillar"
// Drawn objects.
extern const char* const DemoDoor;      // "sprites\doors\door"
extern const char* const DemoGate;      // "sprites\doors\gate": the door along "\"
extern const char* const DemoFireball;  // "sprites\projectiles\fireball"
// The flash every power may show when it is switched on, in the engine archive.
extern const char* const DemoActivationEffect;  // "engine\fx\genericactivate.pox"
// A chest: the crate's picture as a drawn object, for containers; and a strongbox, iron-bound.
extern const char* const DemoChest;      // "sprites\containers\chest"
extern const char* const DemoStrongbox;  // "sprites\containers\strongbox"
// Characters: a layered peasant (body and head only), a layered knight whose [Layers] name his
// default equipment, and a guard of the watch drawn in one piece with tunic, trousers, boots,
// sword, shield and cloak, in the watch's dark red.
extern const char* const DemoPeasant;  // "sprites\characters\peasant"
extern const char* const DemoKnight;   // "sprites\characters\knight"
extern const char* const DemoGuard;    // "sprites\characters\guard"
// The player's hero, drawn in one piece in a bright blue: tunic, trousers, boots, sword and cloak,
// no shield.
extern const char* const DemoHero;     // "sprites\characters\hero"
// The town's other people, each in one piece in a costume of its own, told apart at a glance: the
// thug in dark olive with a sword and no cloak, the companion in purple without a sword, the
// townsman in brown working clothes, the townswoman in an ochre cloak.
extern const char* const DemoThug;         // "sprites\characters\thug"
extern const char* const DemoCompanion;    // "sprites\characters\companion"
extern const char* const DemoTownsman;     // "sprites\characters\townsman"
extern const char* const DemoTownswoman;   // "sprites\characters\townswoman"
// The player's art files, loose in the game folder: the hero's gallery file (the demo's player is
// named "Hero") and the default art of a male and a female player, all the hero's picture.
extern const char* const DemoPlayerGallery[3];
// The folder of the humanoid's layers below "engine\layeredimages\".
extern const char* const DemoHumanoidLayers;  // "humanoid"

// The first frame of the stand of a character sprite of the demo (DemoHero, DemoThug, ...; the
// layered ones as body and head) in facing Facing (0 faces the viewer), magenta where empty: for
// the pictures that show the demo's people.
TKitPicture DemoStandingFigure(const std::string& Sprite, int32_t Facing);
// Draws that figure into Picture with its top-left corner at (Left, Top), each pixel Scale x Scale.
void DrawDemoFigure(TBitmap& Picture, const std::string& Sprite, int32_t Facing, int32_t Left, int32_t Top,
                    int32_t Scale);

// Writes the art into the archives of the game folder GameDir (written first by WriteDemoBase;
// entries already there are kept, those of the same name replaced). Starts the effects driver of
// GameDir for building the frames when none is running. Raises std::runtime_error when the driver
// cannot be started or an archive cannot be written.
void WriteDemoArt(const std::string& GameDir);
