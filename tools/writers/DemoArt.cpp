// Writes the art kit's pieces into the demo game's archives.
#include "tools/writers/DemoArt.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "base/VRX.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/DemoItems.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/PakWriter.h"

// Most of these names lack the ".pox" ending, which Pox adds; the floor names also lack their
// folder, which Tiles adds. The first letters of the finished name choose the archive in
// ArchiveOf, so renaming a folder here can move a piece or make it fail there.
const char* const DemoStoneTiles = "stone";
const char* const DemoGrassTiles = "grass";
const char* const DemoDirtTiles = "dirt";
const char* const DemoGrassDiamonds = "grassedge";
const char* const DemoWallNE = "staticobject\\wallne";
const char* const DemoWallNW = "staticobject\\wallnw";
const char* const DemoPillar = "staticobject\\pillar";
const char* const DemoCrate = "staticobject\\crate";
const char* const DemoLowWallNE = "staticobject\\lowwallne";
const char* const DemoLowWallNW = "staticobject\\lowwallnw";
const char* const DemoLowPillar = "staticobject\\lowpillar";
const char* const DemoDoor = "sprites\\doors\\door";
const char* const DemoGate = "sprites\\doors\\gate";
const char* const DemoFireball = "sprites\\projectiles\\fireball";
const char* const DemoChest = "sprites\\containers\\chest";
const char* const DemoStrongbox = "sprites\\containers\\strongbox";
// Already has its ending, so it is used without Pox.
const char* const DemoActivationEffect = "engine\\fx\\genericactivate.pox";
const char* const DemoPeasant = "sprites\\characters\\peasant";
const char* const DemoKnight = "sprites\\characters\\knight";
const char* const DemoGuard = "sprites\\characters\\guard";
const char* const DemoHero = "sprites\\characters\\hero";
const char* const DemoThug = "sprites\\characters\\thug";
const char* const DemoCompanion = "sprites\\characters\\companion";
const char* const DemoTownsman = "sprites\\characters\\townsman";
const char* const DemoTownswoman = "sprites\\characters\\townswoman";
const char* const DemoHumanoidLayers = "humanoid";
// Files relative to the game folder, not archive entries.
const char* const DemoPlayerGallery[3] = {"playergallery\\Hero.pox", "playergallery\\zarnik.pox",
                                          "playergallery\\zarnika.pox"};

namespace {

std::string Pox(const std::string& Name) { return Name + ".pox"; }

using L = THumanoidLayer;
// The people drawn in one piece: their kit and tint.
struct TDressed {
  const char* Sprite;
  std::vector<THumanoidLayer> Kit;
  TColor Tint;
};
// Built on the first call and shared from then on. Both the archive art and DemoStandingFigure
// read this table, so a person's kit and tint agree in the two.
const std::vector<TDressed>& DressedPeople() {
  static const std::vector<TDressed> People = {
      {DemoGuard, {L::Tunic, L::Trousers, L::Boots, L::Sword, L::Shield, L::Cloak}, RGB(135, 62, 52)},
      {DemoHero, {L::Tunic, L::Trousers, L::Boots, L::Sword, L::Cloak}, RGB(80, 115, 215)},
      {DemoThug, {L::Tunic, L::Trousers, L::Boots, L::Sword}, RGB(70, 95, 55)},
      {DemoCompanion, {L::Tunic, L::Trousers, L::Boots}, RGB(150, 90, 165)},
      {DemoTownsman, {L::Tunic, L::Trousers, L::Boots}, RGB(140, 112, 78)},
      {DemoTownswoman, {L::Tunic, L::Boots, L::Cloak}, RGB(175, 150, 90)},
  };
  return People;
}
std::string Tiles(const std::string& Name) { return "tiles\\" + Pox(Name); }

std::vector<TArtResource> DemoResources() {
  std::vector<TArtResource> Art = KitHumanoidLayers(DemoHumanoidLayers);
  Art.push_back(KitLayeredCharacter(Pox(DemoPeasant), DemoHumanoidLayers));
  // The extra text pairs a name with a humanoid layer on each line, with lines ended by CR LF. The
  // peasant above is made without it.
  Art.push_back(KitLayeredCharacter(Pox(DemoKnight), DemoHumanoidLayers,
                                    "chest1=tunic\r\nleg1=trousers\r\nboot=boots\r\nweapon=sword\r\nshield=shield\r\n"
                                    "outer=cloak\r\n"));
  for (const TDressed& D : DressedPeople()) Art.push_back(KitDressedCharacter(Pox(D.Sprite), D.Kit, D.Tint));
  Art.push_back(KitFloorTiles(Tiles(DemoStoneTiles), TKitFloor::Stone));
  Art.push_back(KitFloorTiles(Tiles(DemoGrassTiles), TKitFloor::Grass));
  Art.push_back(KitFloorTiles(Tiles(DemoDirtTiles), TKitFloor::Dirt));
  Art.push_back(KitDiamondTiles(Tiles(DemoGrassDiamonds)));
  Art.push_back(KitWall(Pox(DemoWallNE), TKitWall::AlongNE));
  Art.push_back(KitWall(Pox(DemoWallNW), TKitWall::AlongNW));
  Art.push_back(KitWall(Pox(DemoPillar), TKitWall::Pillar));
  Art.push_back(KitWall(Pox(DemoLowWallNE), TKitWall::LowAlongNE));
  Art.push_back(KitWall(Pox(DemoLowWallNW), TKitWall::LowAlongNW));
  Art.push_back(KitWall(Pox(DemoLowPillar), TKitWall::LowPillar));
  Art.push_back(KitCrate(Pox(DemoCrate)));
  // The containers are sprites: a chest that looks like the crates and the iron-bound strongbox.
  Art.push_back(KitCrate(Pox(DemoChest)));
  Art.push_back(KitStrongbox(Pox(DemoStrongbox)));
  // Retypes the last two entries, which are the chest and the strongbox only as long as nothing is
  // added between their pushes and this loop. The crate made earlier by the same KitCrate keeps
  // its own type.
  for (size_t I = Art.size() - 2; I < Art.size(); ++I) Art[I].TypeCode = "SP";
  Art.push_back(KitDoor(Pox(DemoDoor)));
  Art.push_back(KitDoor(Pox(DemoGate), true));
  Art.push_back(KitProjectile(Pox(DemoFireball)));
  Art.push_back(KitActivationEffect(DemoActivationEffect));
  // Comes after the loop above, so the item art keeps the types it was given.
  AddDemoItemArt(Art);
  return Art;
}

// The archive of the demo's six that the resource loader asks for a name (by its first letters).
int ArchiveOf(const std::string& Name) {
  // Lower case first, so "Sprites\\" and "sprites\\" go to the same archive.
  const std::string N = LowerCase(Name);
  if (N.starts_with("sprite")) return 0;
  if (N.starts_with("static") || N.starts_with("tiles")) return 1;
  if (N.starts_with("engine")) return 2;
  // A name with any other beginning, item art included, stops the whole run instead of landing in
  // a wrong archive. The results index ByArchive and DemoArchiveNames in WriteDemoArt, so a new
  // number needs room there.
  throw std::runtime_error("no archive for " + Name);
}

// Runs Body with an effects driver, starting the game folder's for the while when none runs.
template <class F> void WithDriver(const std::string& GameDir, F&& Body) {
  // A driver that is already running belongs to the caller and is left running; only one started
  // here is shut down.
  if (DriverHandle) {
    Body();
    return;
  }
  if (!VRXInit(GameDir)) throw std::runtime_error("no effects driver in " + GameDir);
  try {
    Body();
  } catch (...) {
    // Without this a Body that throws would leave the driver running, and the next call would take
    // it for the caller's.
    VRXShutDown();
    throw;
  }
  VRXShutDown();
}

}  // namespace

// Sprite is compared as text with the names above, so it must come without ".pox". Any name not in
// the table, the peasant and the knight among them, gets the plain figure.
TKitPicture DemoStandingFigure(const std::string& Sprite, int32_t Facing) {
  for (const TDressed& D : DressedPeople())
    if (Sprite == D.Sprite) return DressedHumanoidStanding(D.Kit, D.Tint, Facing);
  // The layered people wear nothing but their body and head.
  return DressedHumanoidStanding({}, RGB(100, 100, 100), Facing);
}

void DrawDemoFigure(TBitmap& Picture, const std::string& Sprite, int32_t Facing, int32_t Left, int32_t Top,
                    int32_t Scale) {
  const TKitPicture F = DemoStandingFigure(Sprite, Facing);
  // Walks the enlarged figure and divides back, so a source pixel becomes a block of Scale by
  // Scale: at Scale 3, X = 7 reads column 2. A Scale of 0 or less draws nothing, as the loops
  // never start and the division is not reached.
  for (int32_t Y = 0; Y < F.Height * Scale; ++Y)
    for (int32_t X = 0; X < F.Width * Scale; ++X) {
      const TColor C = F.At(X / Scale, Y / Scale);
      const int32_t PX = Left + X, PY = Top + Y;
      // Key pixels are skipped so the background shows through, and parts outside the picture are
      // cut off, so Left and Top may be negative.
      if (C != clFuchsia && PX >= 0 && PY >= 0 && PX < Picture.Width() && PY < Picture.Height()) Picture.SetPixel(PX, PY, C);
    }
}

void WriteDemoArt(const std::string& GameDir) {
  WithDriver(GameDir, [&] {
    // Entries are gathered first, and the archives are written only after the loop. If drawing a
    // piece or finding its archive raises, no archive has been touched, though gallery files may
    // already be written.
    std::vector<TPakWriterEntry> ByArchive[3];
    for (const TArtResource& R : DemoResources()) {
      // Packed once; the hero's gallery copies reuse the same bytes as its archive entry.
      const std::string Bytes = PoxBytes(R.Pox());
      ByArchive[ArchiveOf(R.Name)].push_back({R.Name, Bytes});
      // The hero is the player's gallery character, and the default art of both genders.
      if (R.Name == Pox(DemoHero))
        for (const char* Gallery : DemoPlayerGallery)
          if (!WriteFileAtomic(IncludeTrailingBackslash(GameDir) + Gallery, Bytes))
            throw std::runtime_error(std::string("cannot write ") + Gallery);
    }
    // Each archive is updated with one call that takes all its entries. A failure at a later
    // archive leaves the earlier calls done.
    for (int I = 0; I < 3; ++I) AddToPak(IncludeTrailingBackslash(GameDir) + DemoArchiveNames[I], ByArchive[I]);
  });
}
