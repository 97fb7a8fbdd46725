// Game objects: everything that lives on a map, drawn or not, with its text properties.
//
// Every property is a name and a text value. A few names map onto fields; all others live in the
// object's PropertyList ("name=value" lines, looked up ignoring case). Map files, saved games,
// scripts and conversations configure and query objects only through these properties.
#pragma once

#include <cstdint>
#include <string>

#include "mapengine/figures/AniFigure.h"
#include "objects/character/ObjectLink.h"
#include "platform/Classes.h"

class TGameObject : public TAniFigure {
 public:
  TGameObject(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TGameObject() override;

  TStringList PropertyList;    // every property without a field of its own; unsorted
  bool Loading = false;        // true while LoadProperties runs
  std::string GUID;            // key in FigureInstances (lower case when it came from a map)
  std::string GroupName;       // scripts address groups of objects by it
  std::string OnLoad;          // script run once after the map and its saved state were loaded
  bool LoadedFromMap = false;  // made by the map reader
  bool IgnoreSave = false;     // left out of the map's saved state
  // Written in full as the player is (every property, the art, the statistics): a companion kept in
  // a saved game, away from the map that made it.
  bool SaveWholeForm = false;
  TObjectLinks Links;          // the links naming this object; emptied when it is freed

  // ---- virtual operations, in this order after the figure's ----
  // Value of Name (ignoring case); errors leave Value unchanged.
  virtual void GetProperty(const std::string& Name, std::string& Value);
  // Name compared exactly: callers pass it in lower case.
  virtual void SetProperty(const std::string& Name, const std::string& Value);
  // Replaces PropertyList and applies every "name=value" line, lower-cased, with the symbol
  // references ("#section.key#") of the values resolved from "maps\symbols.ini".
  virtual void LoadProperties(const TStringList& Lines);
  // Appends the object's save lines.
  virtual void SaveProperties(TStringList& Lines);
  // Finishes the set-up after the properties were loaded; nothing here.
  virtual void Init();

  bool PropertyExists(const std::string& Name);
  // Runs OnLoad with the object as the sender.
  void DoLoad();
  // GetProperty as a value: "" when the property has none.
  std::string Property(const std::string& Name);

 protected:
  // "position" fields parsed leniently: 0 for a field that cannot be taken.
  static void ParsePosition(const std::string& Value, int32_t& PX, int32_t& PY, int32_t& PZ);
  // The base lines of the save form ("position=" and the "local" lines).
  void SaveGameObjectLines(TStringList& Lines);
};

// An object without art: made at a point, frame 0, disabled, so the view never animates or draws it.
class TAbstractObject : public TGameObject {
 public:
  TAbstractObject(int32_t X, int32_t Y, int32_t Z);
};
