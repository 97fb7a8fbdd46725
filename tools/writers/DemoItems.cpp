#include "tools/writers/DemoItems.h"

#include <cmath>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoTalk.h"

const char* const DemoHouseKey = "house key";
const char* const DemoKeyBox = "strongbox";
const char* const DemoEmptyChestWord = "player.say([hero.empty]);";

namespace {

// One record: the name, then its fields, joined by "|".
std::string Row(const std::string& Name, const std::vector<std::string>& Fields) {
  std::string Line = Name;
  for (const std::string& F : Fields) Line += "|" + F;
  return Line + "\r\n";
}

// A piece of the humanoid's equipment: worn in Slot, drawn by the layer of the same name.
std::string Equipment(const std::string& Name, const std::string& Display, const std::string& Slot, int32_t W,
                      int32_t H, const std::string& More = std::string()) {
  std::vector<std::string> Fields = {"displayname=" + Display, "partname=" + Name, "slot=[" + Slot + "]",
                                     "invw=" + IntToStr(W), "invh=" + IntToStr(H),
                                     "layeredimage=" + std::string(DemoHumanoidLayers) + "\\" + Name};
  if (!More.empty()) Fields.insert(Fields.begin(), More);
  return Row(Name, Fields);
}

// A brass key lying flat, seen from above at an angle.
TKitPicture KeyPicture() {
  constexpr TColor Clear = RGB(255, 0, 255), Brass = RGB(214, 170, 60), Dark = RGB(120, 86, 24);
  TKitPicture P(24, 14);
  for (TColor& C : P.Pixels) C = Clear;
  for (int32_t Y = 0; Y < 14; ++Y)
    for (int32_t X = 0; X < 24; ++X) {
      const double Dx = (X - 5.5) / 5.0, Dy = (Y - 7.0) / 3.5, R = std::sqrt(Dx * Dx + Dy * Dy);
      const bool Bow = R <= 1.0 && R >= 0.45;
      const bool Shaft = X >= 10 && X <= 22 && Y >= 6 && Y <= 8;
      const bool Bit = (X == 18 || X == 21) && Y >= 8 && Y <= 11;
      if (Bow || Shaft || Bit) P.At(X, Y) = (Y >= 8 && !Bow) || R > 0.85 ? Dark : Brass;
    }
  return P;
}

}  // namespace

std::string DemoItemTable() {
  return Equipment("tunic", "Tunic", "chest1", 2, 3) + Equipment("trousers", "Trousers", "leg1", 2, 3) +
         Equipment("boots", "Boots", "boot", 2, 2) + Equipment("cloak", "Cloak", "outer", 2, 3) +
         Equipment("shield", "Shield", "shield", 2, 2) +
         Equipment("sword", "Sword", "weapon", 1, 3, "class=weapon") +
         Row(DemoHouseKey, {"displayname=House Key", "iteminfo=Opens the house by the square.", "slot=[misc1]",
                            "invw=1", "invh=1", "layeredimage=items\\key"});
}

void WriteDemoItems(const std::string& GameDir) {
  const std::string Path = IncludeTrailingBackslash(GameDir) + "items.db";
  if (!WriteFileAtomic(Path, DemoItemTable())) throw std::runtime_error("cannot write " + Path);
}

void AddDemoItemArt(std::vector<TArtResource>& Art) {
  TArtResource Key;
  Key.Name = "engine\\layeredimages\\items\\key.pox";
  Key.TypeCode = "LL";
  Key.Header = "[Header]\r\nImageWidth=24\r\nImageHeight=14\r\nCollisionOffset=12\r\nCollisionHeight=11\r\n"
               "CollisionRadius=8\r\nHighlightable=yes\r\nGameImageFrame=0\r\n";
  Key.Frames = KitFrames({KeyPicture()});
  Art.push_back(std::move(Key));
}

std::vector<std::pair<std::string, std::string>> DemoItemProperties(const std::string& Guid) {
  if (Guid == "towndoor") return {{"KeyName", DemoHouseKey}};
  // The house key lies in a strongbox by the crates: opened, it hands the key to the player.
  if (Guid == DemoKeyBox)
    return {{"GridWidth", "2"}, {"GridHeight", "2"}, {"inventory.listofitems", DemoHouseKey},
            {"OnOpen", std::string(DemoKeyBox) + ".giveitem(" + DemoHouseKey + ",player);player.say([" +
                           DemoHeroHouseKeyLine + "]);"}};
  // The other chests hold nothing for the hero, and he says so when he opens one.
  if (Guid == "cratechest") return {{"GridWidth", "3"}, {"GridHeight", "3"}, {"OnOpen", DemoEmptyChestWord}};
  if (Guid == "housechest") return {{"GridWidth", "4"}, {"GridHeight", "3"}, {"OnOpen", DemoEmptyChestWord}};
  return {};
}

std::vector<TDemoLooseItem> DemoLooseItems(const std::string& MapName) {
  (void)MapName;  // none lie loose now: the town's house key is in its strongbox
  return {};
}
