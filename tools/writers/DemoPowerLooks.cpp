// Draws and writes the power looks.
#include "tools/writers/DemoPowerLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "base/VRX.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/ArtKitRaster.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoEffects.h"
#include "tools/writers/PakWriter.h"

namespace {

// Frames in each ring look. RingPicture's climb and fade, the header's FramesPerFacing and the
// frame list all follow it, so a change here alters how high the ring gets as well as how long it
// plays.
constexpr int32_t RingFrames = 8;

std::string Line(const std::string& Key, const std::string& Value) { return Key + "=" + Value + "\r\n"; }
std::string Line(const std::string& Key, int32_t Value) { return Line(Key, IntToStr(Value)); }

// The clamp comes before the cast because converting a double outside the range of uint8_t is
// undefined. The cast drops the fraction, so 179.9 becomes 179.
uint8_t Channel(double V) { return uint8_t(std::clamp(V, 0.0, 255.0)); }

// Frame K of a ring of Color round the humanoid's feet climbing to its head and fading.
TKitPicture RingPicture(int32_t K, TColor Color, bool Falling) {
  TKitPicture P(HumanoidWidth, HumanoidHeight);
  // A falling ring takes the same heights in reverse: frame 0 gets step 7, 63 pixels above the
  // foot line, and frame 7 gets step 0, at the feet.
  const int32_t Step = Falling ? RingFrames - 1 - K : K;
  // Fade goes by K and not by Step, so both directions dim as they play: from 1 in frame 0 down to
  // 1 - 7/9, about 0.22, in frame 7. That is still above the 0.08 cut below, so the last frame
  // shows a ring.
  const double Rise = HumanoidFootY - Step * 9.0, Fade = 1 - K / double(RingFrames + 1);
  for (int32_t Y = 0; Y < HumanoidHeight; ++Y)
    for (int32_t X = 0; X < HumanoidWidth; ++X) {
      // Measures the pixel's centre from the ring's centre in units of the ellipse's radii, 30
      // across and 9 down, so that a distance of exactly 1 lies on the ring and the flat ellipse
      // looks like a circle seen at a slant.
      const double Px = (X + 0.5 - HumanoidFootX) / 30.0, Py = (Y + 0.5 - Rise) / 9.0;
      // Full on the ellipse and falling evenly to nothing at 1/3.5, about 0.29 radii, to either
      // side. That makes the band about 8.6 pixels deep each way at the left and right, but only
      // about 2.6 at the front and back.
      const double Glow = std::max(0.0, 1 - std::fabs(std::sqrt(Px * Px + Py * Py) - 1) * 3.5) * Fade;
      // Pixels fainter than this are not written and keep the picture's starting colour.
      if (Glow > 0.08)
        P.At(X, Y) = artkit::NotKey(RGB(Channel(GetRValue(Color) * Glow), Channel(GetGValue(Color) * Glow),
                                Channel(GetBValue(Color) * Glow)));
    }
  return P;
}

// A ring look: the actions Default, Cast and cast all show it (a receive look falls on the target
// from above, the others rise round the user).
TArtResource RingLook(const std::string& Name, TColor Color, bool Falling = false) {
  std::vector<TKitPicture> Pictures;
  std::string Frames;
  for (int32_t K = 0; K < RingFrames; ++K) {
    Pictures.push_back(RingPicture(K, Color, Falling));
    // Frame numbers in the list count from 1, and each brings its own comma, so the finished value
    // reads "1,2,3,4,5,6,7,8,end".
    Frames += IntToStr(K + 1) + ",";
  }
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "SP";
  R.Header = "[Header]\r\n" + Line("ImageWidth", HumanoidWidth) + Line("ImageHeight", HumanoidHeight) +
             Line("Blend", "add") + Line("Shadow", "no") + Line("UseLighting", "none") +
             Line("FramesPerFacing", RingFrames) + Line("FrameMultiplier", 2) + Line("Actions", "Default,Cast,cast");
  // These names must match the header's Actions entry. The sections differ only in their name,
  // since each lists the same frames.
  for (const char* Action : {"Default", "Cast", "cast"})
    R.Header += std::string("[Action ") + Action + "]\r\n" + Line("Frames", Frames + "end");
  R.Frames = KitFrames(Pictures);
  return R;
}

// The creature of a shape shift: the humanoid armoured, in beast colours.
TArtResource Creature(const std::string& Name, TColor Tint, bool Great) {
  static constexpr std::array<THumanoidLayer, 3> Beast{THumanoidLayer::Tunic, THumanoidLayer::Boots,
                                                       THumanoidLayer::Shield};
  static constexpr std::array<THumanoidLayer, 4> GreatBeast{THumanoidLayer::Tunic, THumanoidLayer::Boots,
                                                            THumanoidLayer::Shield, THumanoidLayer::Cloak};
  // The two layer lists are arrays of different lengths and so of different types, which is why
  // the choice is made between two calls and not between two arguments.
  return Great ? KitDressedCharacter(Name, GreatBeast, Tint) : KitDressedCharacter(Name, Beast, Tint);
}

// A look's resource name and the function that draws it. Filling the table draws nothing; the work
// happens when Make is called, and the name is handed in then.
struct TLookMaker {
  const char* Name;
  std::function<TArtResource(const std::string&)> Make;
};

// Captures by value, because the returned function runs long after Color and Falling have gone out
// of scope.
std::function<TArtResource(const std::string&)> Ring(TColor Color, bool Falling = false) {
  return [=](const std::string& Name) { return RingLook(Name, Color, Falling); };
}

// The one table behind the name list, the loose files and the archive, so a look added here turns
// up in all three, in this order. It is built on the first call and kept. A true after the colour
// marks a look that falls on the target.
const std::vector<TLookMaker>& Makers() {
  static const std::vector<TLookMaker> List = {
      // the targeted attack powers
      {"engine\\fx\\telekinesis.pox", Ring(RGB(180, 120, 255))},
      {"engine\\fx\\forcehandactivate.pox", Ring(RGB(120, 200, 255))},
      {"engine\\fx\\forcehandcast.pox", Ring(RGB(90, 160, 255))},
      {"engine\\fx\\forcehandreceive.pox", Ring(RGB(90, 160, 255), true)},
      {"engine\\fx\\electricshockactivate.pox", Ring(RGB(255, 255, 140))},
      {"engine\\fx\\electricshockcast.pox", Ring(RGB(255, 255, 90))},
      {"engine\\fx\\electricshockreceive.pox", Ring(RGB(255, 255, 200), true)},
      {"engine\\fx\\windblastcast.pox", Ring(RGB(220, 235, 240))},
      {"engine\\fx\\windblastreceive.pox", Ring(RGB(200, 220, 230), true)},
      {"engine\\fx\\knockoutgascast.pox", Ring(RGB(150, 255, 120))},
      {"engine\\fx\\knockoutgas.pox", Ring(RGB(120, 230, 90), true)},
      {"engine\\fx\\psychicblastcast.pox", Ring(RGB(255, 120, 220))},
      {"engine\\fx\\psychicblastreceive.pox", Ring(RGB(255, 90, 200), true)},
      {"engine\\fx\\energydrainactivate.pox", Ring(RGB(255, 160, 60))},
      {"engine\\fx\\repulsecast.pox", Ring(RGB(255, 200, 120))},
      {"engine\\fx\\wirlwindcast.pox", Ring(RGB(200, 255, 255))},
      {"engine\\fx\\wirlwindrecv.pox", Ring(RGB(170, 240, 255), true)},
      // the mind powers
      {"engine\\fx\\confusioncast.pox", Ring(RGB(255, 140, 255))},
      {"engine\\fx\\confusionreceive.pox", Ring(RGB(230, 110, 255), true)},
      {"engine\\fx\\mindcontrolactivate.pox", Ring(RGB(140, 255, 200))},
      {"engine\\fx\\mindcontrol.pox", Ring(RGB(110, 240, 180), true)},
      {"engine\\fx\\copypowercast.pox", Ring(RGB(255, 230, 160))},
      {"engine\\fx\\copypowerreceive.pox", Ring(RGB(255, 210, 120), true)},
      {"engine\\fx\\mimicactivate.pox", Ring(RGB(210, 210, 255))},
      // the area and time powers
      {"engine\\fx\\quake.pox", Ring(RGB(200, 150, 90))},
      {"engine\\fx\\sonicboom.pox", Ring(RGB(160, 200, 255))},
      {"engine\\fx\\timestop.pox", Ring(RGB(255, 255, 255))},
      {"engine\\fx\\timeslow.pox", Ring(RGB(150, 150, 255))},
      // the multiply powers
      {"engine\\fx\\multiply.pox", Ring(RGB(255, 255, 120))},
      {"engine\\fx\\multiplyreceive.pox", Ring(RGB(255, 240, 160), true)},
      // the transformations
      {"engine\\fx\\Shapeshift.pox", Ring(RGB(160, 255, 140))},
      {"engine\\fx\\maleshapeshift1.pox", [](const std::string& N) { return Creature(N, RGB(70, 110, 60), false); }},
      {"engine\\fx\\femaleshapeshift1.pox", [](const std::string& N) { return Creature(N, RGB(90, 120, 70), false); }},
      {"engine\\fx\\maleshapeshift2.pox", [](const std::string& N) { return Creature(N, RGB(120, 60, 50), true); }},
      {"engine\\fx\\femaleshapeshift2.pox", [](const std::string& N) { return Creature(N, RGB(130, 70, 60), true); }},
  };
  return List;
}

// The look of that name: a power look, else one of the effect art (the flame bodies).
TArtResource MakeLook(const std::string& Name) {
  // Make gets the table's spelling and not the caller's, so the resource and the file named after
  // it do not depend on how the request was written. Power looks are searched first and win over
  // effect art of the same name.
  for (const TLookMaker& M : Makers())
    if (SameText(M.Name, Name)) return M.Make(M.Name);
  for (TArtResource& R : DemoEffectArt())
    if (SameText(R.Name, Name)) return std::move(R);
  throw std::runtime_error("no power look " + Name);
}

// Resource names use backslashes, so the whole path is turned to forward slashes, the folder part
// included: "game" and "engine\fx\quake.pox" give "game/engine/fx/quake.pox".
std::string Loose(const std::string& Folder, const std::string& Name) {
  std::string Path = IncludeTrailingBackslash(Folder) + Name;
  std::replace(Path.begin(), Path.end(), '\\', '/');
  return Path;
}

}  // namespace

// Lists the table only. The effect art that MakeLook also finds is left out, so
// WritePowerLookFiles writes it only when asked for it by name.
std::vector<std::string> DemoPowerLookNames() {
  std::vector<std::string> Names;
  for (const TLookMaker& M : Makers()) Names.push_back(M.Name);
  return Names;
}

void WritePowerLookFiles(const std::string& Folder, const std::vector<std::string>& Names) {
  for (const std::string& Name : Names.empty() ? DemoPowerLookNames() : Names) {
    // Each look is written before the next is made, so an unknown name raises after the files of
    // the names before it are already on disk.
    const TArtResource R = MakeLook(Name);
    const std::string Path = Loose(Folder, R.Name);
    ForceDirectories(ExtractFilePath(Path));
    WritePoxFile(Path, R.Pox());
  }
}

void WriteDemoPowerLooks(const std::string& GameDir) {
  // Noted before the driver is started, so that only a driver started here is shut down here; one
  // the caller already had running is left alone.
  const bool OwnDriver = !DriverHandle;
  if (OwnDriver && !VRXInit(GameDir)) throw std::runtime_error("no effects driver in " + GameDir);
  // Every look is drawn and packed in memory before the archive is touched, so a failure while
  // drawing leaves the archive as it was.
  std::vector<TPakWriterEntry> Entries;
  try {
    for (const TLookMaker& M : Makers()) {
      const TArtResource R = M.Make(M.Name);
      Entries.push_back({R.Name, PoxBytes(R.Pox())});
    }
  } catch (...) {
    if (OwnDriver) VRXShutDown();
    throw;
  }
  // By now the entries hold finished bytes, so the driver can go before the archive is written,
  // and an error from AddToPak does not leave it running.
  if (OwnDriver) VRXShutDown();
  AddToPak(IncludeTrailingBackslash(GameDir) + DemoArchiveNames[2], Entries);
}
