// Starting maps for map_fuzz, written with the map writer: every block kind, objects of every
// class, and a few damaged framings.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/LvlWriter.h"

namespace {

// Opens the two full maps, cells.lvl and objects.lvl, with the same header, zones and tile lists;
// main then chains cell or object blocks onto its own copy. The art names match those map_fuzz
// writes with WriteArt, so a name changed on one side leaves the tiles or objects on the other
// without art.
TLvlWriter Start() {
  TLvlWriter W;
  W.Header(4).Zones({{"staticobject\\box", 3}, {"sprites\\door", 4}}).RectList({"floor", "stone"});
  W.DiamondList({"edge"}).MapHeader(TMapHeaderBlock{12, 10, 99, 0, 3});
  return W;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  FuzzWriteSeed(Dir, "empty.lvl", TLvlWriter().Bytes());
  TLvlWriter Cells = Start();
  Cells.Layer(0, {{5, 0, 0, 1}, {6, 1, 0, 2}, {7, 0, 1, 1}}).Layer(1, {{8, 1, 0, 1}});
  Cells.Diamonds({{9, {{1, 0, 0, 1}, {2, 0, 2, 1}, {3, 0, 9, 2}, {4, 0, 12, 1}}}, {10, {{1, 0, 0, 0}}}});
  Cells.Scene({0x808080, 80, 1, "Default Scene"}).Scene({0x402020, 40, 2, "Night"});
  // map_fuzz reads its maps for the scene "night", the name the first theme carries; 0xFFFFFFFF is
  // -1 when taken as a signed 32-bit number.
  Cells.Theme(1, "night", {"a.ogg", "b.ogg"}).Theme(0xFFFFFFFF, "none", {"c.ogg"}).MapKnown({1, 2});
  FuzzWriteSeed(Dir, "cells.lvl", Cells.Bytes());

  TLvlWriter Objects = Start();
  // The fourth number of an Object counts into this list from 0, so 1 is sprites\man and 3 is
  // editor\light. A name added anywhere but at the end shifts the objects below.
  Objects.ObjectList({"staticobject\\box", "sprites\\man", "sprites\\door", "editor\\light", "editor\\gs",
                      "editor\\sound", "editor\\corner"});
  Objects.Object(64, 200, 0, 0, 0, {{"ini.XRayable", "45"}, {"XRayID", "3"}, {"FilterID", "2"}, {"Collidable", "false"}});
  Objects.Object(100, 200, 10, 1, 0, {{"BaseClassAncestor", "character"}, {"GUID", "bob"}, {"InScene", "[night]"}});
  Objects.Object(10, 20, 0, 1, 0, {{"BaseClassAncestor", "container"}, {"GUID", "chest"}, {"SpriteVersion", "$2"}});
  Objects.Object(30, 40, 0, 2, 1, {{"BaseClassAncestor", "door"}, {"GUID", "door"}});
  Objects.Object(100, 90, 10, 3, 0, {{"BaseClassAncestor", "light"}, {"Color", "$FF8040"}, {"Radius", "96"}, {"Intensity", "70"}});
  Objects.Object(0, 0, 0, 4, 0,
                 {{"BaseClassAncestor", "gridspace"}, {"OnTrigger", "x;"}, {"TriggerMasks", "1,$8000"}, {"FilterID", "5"},
                  {"CollisionMasks", "15,240"}, {"ListOfTiles", "(0,0) (64,32)"}, {"PopOffList", "4,5"}, {"PopOnList", "6"}});
  Objects.Object(5, 6, 0, 5, 0, {{"BaseClassAncestor", "soundplayer"}, {"GUID", "fountain"}});
  Objects.Object(5, 6, 0, 5, 0, {{"BaseClassAncestor", "eventtimer"}, {"GUID", "timer"}});
  Objects.Object(7, 8, 0, 6, 0, {{"BaseClassAncestor", "pathcorner"}, {"GUID", "c1"}});
  Objects.Object(7, 8, 0, 6, 0, {{"BaseClassAncestor", "item"}, {"ItemName", "sword"}});
  // Its -1 names no entry of the list, and its property text is empty.
  Objects.Object(TObjectBlock{1, 2, 3, -1, 0, ""});
  FuzzWriteSeed(Dir, "objects.lvl", Objects.Bytes());

  // The explicit length 4 keeps the three zero bytes; built from the literal alone, the string
  // would end after its first byte.
  FuzzWriteSeed(Dir, "unknown.lvl", TLvlWriter().Raw(8, "abc").Raw(0x100, std::string("\4\0\0\0", 4)).Bytes());
  FuzzWriteSeed(Dir, "no_marker.lvl", TLvlWriter().Raw(0, std::string("\4\0\0\0", 4), -1, 7).Bytes());
  return 0;
}
