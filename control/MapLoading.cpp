// Loading a map file into the game and clearing it again.
#include "control/MapLoading.h"

#include <cstdio>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/Loader.h"
#include "mapengine/MapObjectSeam.h"
#include "mapengine/resources/Parts.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/character/GameObject.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// The registered objects, each once, in registry order.
std::vector<TObject*> RegisteredObjects() {
  // The result is a snapshot of plain pointers: an object registered while a caller loops over it
  // is not visited, and entries whose object was taken out are skipped. A missing registry gives
  // an empty vector.
  std::vector<TObject*> Objects;
  for (int I = 0; FigureInstances && I < FigureInstances->Count(); ++I)
    if (TObject* O = FigureInstances->Objects(I)) Objects.push_back(O);
  return Objects;
}

// Works in two passes with RestoreState between them, so that every object is set up before stored
// state is laid over it, and each load script sees the restored state of the others. Without a
// MapObjectFactory nothing happens, the restore included.
void InitObjects(TAniView& View, const TMapFileRequest& Request) {
  if (!MapObjectFactory) return;
  for (TObject* O : RegisteredObjects()) {
    if (!MapObjectFactory->IsDoor(O)) MapObjectFactory->Init(O);
    TAniFigure* Figure = MapObjectFactory->FigureOf(O);
    // The unique_ptr passes ownership to the view. The test of View keeps out a figure that a view
    // already holds, which would otherwise get a second owner.
    if (Figure && !Figure->View) View.AddFigure(std::unique_ptr<TAniFigure>(Figure));
  }
  if (Request.RestoreState) Request.RestoreState();
  // The registry is read again here, so objects that Init or RestoreState registered get their
  // load script too; those registered by a load script in this loop do not.
  for (TObject* O : RegisteredObjects()) MapObjectFactory->DoLoad(O);
}

// The objects registered before the map was read keep their GUIDs: a map object of the same GUID
// is freed, its entry kept empty (the entries' places are the cells' trigger ids).
void DropObjectsRegisteredBefore(int Before) {
  // Before is the registry's size from before the map was read, so entries below it are the older
  // ones. With Before 1 and "player" at 0, a map object "player" at 5 is freed and entry 5 stays
  // without an object; entry 6 is still entry 6.
  if (!FigureInstances || !MapObjectFactory) return;
  for (int I = Before; I < FigureInstances->Count(); ++I) {
    TObject* O = FigureInstances->Objects(I);
    if (!O) continue;
    // An older entry without an object does not count as a holder of the GUID, so the map's object
    // stays in that case.
    for (int K = 0; K < Before; ++K)
      if (FigureInstances->Objects(K) && (*FigureInstances)[K] == (*FigureInstances)[I]) {
        // The entry is emptied before the object is freed, so the registry does not point at a
        // deleted object while FreeObject runs.
        FigureInstances->PutObject(I, nullptr);
        MapObjectFactory->FreeObject(O);
        break;
      }
  }
}

// The cache is built in memory first and then written in one go. A write that returns false is
// only logged: the map in memory does not depend on the file, so loading goes on.
void WriteZoneCache(TAniMap& Map, const std::string& FileName) {
  TMemoryStream Stream;
  Map.SaveZoneCache(Stream);
  const std::string Path = ZoneCacheFileName(FileName);
  ForceDirectories(ExtractFilePath(Path));
  // A read-only file left from before could keep the new one from taking its place.
  if (FileExists(Path)) ClearReadOnlyAttr(Path);
  if (!WriteFileAtomic(Path, std::string(reinterpret_cast<const char*>(Stream.Memory()), size_t(Stream.Size()))))
    LogLine("*** Error: could not write " + Path);
}

void LogMemoryUsage(const TAniMap& Map) {
  LogLine("Memory usage");
  // The cast widens the product before it is formed: a map of 10000 by 10000 cells gives
  // 5000000000, more than 32 bits hold.
  LogLine("  Map: " + IntToStr(int64_t(Map.Width) * Map.Height * 50));
  LogLine("  Sprites: " + IntToStr(PartManager ? PartManager->MemSize() : 0));
  int64_t Total = 0;
  for (int32_t I = 0; I < Map.GetZoneCount(); ++I) {
    const int64_t Size = Map.GetZoneSize(I);
    LogLine("  Zone " + IntToStr(I) + ": " + IntToStr(Size));
    Total += Size;
  }
  LogLine("  Total all zones: " + IntToStr(Total));
  LogLine("Map item count=" + IntToStr(Map.ItemCount));
}

// The zones go in two rounds, the light zones last: with zone 1 a light zone and zones 0 and 2
// not, the order is 0, 2, 1. The second round starts at index 1.
void MoveZonesToVideo(TAniMap& Map) {
  for (int32_t I = 0; I < Map.GetZoneCount(); ++I)
    if (!Map.Zone(I)->IsLightZone()) Map.MoveZoneToVideo(I);
  for (int32_t I = 1; I < Map.GetZoneCount(); ++I)
    if (Map.Zone(I)->IsLightZone()) Map.MoveZoneToVideo(I);
}

// The first theme's songs; a theme without songs leaves the music that plays.
void StartThemeMusic() {
  if (!Themes || Themes->Count() == 0 || !SoundControl) return;
  const std::string Songs = Themes->ValueFromIndex(0);
  if (Songs.empty()) return;
  SoundControl->SetCurrentSongList(Songs);
  SoundControl->PlayCurrentSongList();
  SoundControl->FadeInMusic();
}

}  // namespace

TAniFigure* RegisteredFigure(const std::string& Guid) {
  if (!FigureInstances || !MapObjectFactory) return nullptr;
  // The registry's keys are in lower case, hence the conversion before the search. An entry whose
  // object was dropped counts as not found.
  const int I = FigureInstances->IndexOf(LowerCase(Guid));
  return I < 0 || !FigureInstances->Objects(I) ? nullptr : MapObjectFactory->FigureOf(FigureInstances->Objects(I));
}

std::string ZoneCacheFileName(const std::string& MapFileName) {
  // Any folder in the map's name is dropped, so maps of the same base name share one cache file.
  return ArtPath + "Maps\\" + ChangeFileExt(ExtractFileName(MapFileName), ".zit");
}

bool LoadMapFile(TAniView& View, TAniMap& Map, const TMapFileRequest& Request) {
  const auto Bar = [&](int32_t Percent) {
    if (Request.Progress) Request.Progress(Percent);
  };
  bool Unreadable = false;
  // An exception in any step ends the load with false. Unreadable lives outside the lambda to tell
  // the two failures apart, so that only a failure after the reading logs the closing line below.
  const bool Loaded = GuardTagValue("Main.LoadMapFile", false, [&] {
    // Has to be taken before LoadMap, which adds the map's objects to the same list.
    const int Before = FigureInstances ? FigureInstances->Count() : 0;
    std::string Problem;
    if (!LoadMap(Map, Request.FileName, Request.Scene, Request.MapVisited, Request.SceneVisited, &Problem)) {
      LogLine("Error in load");
      LogLine("Map could not be loaded");
      Unreadable = true;
      // The game ends: the terminal hears which file is damaged, as it does of a damaged archive.
      if (!Problem.empty()) std::fprintf(stderr, "%s\n", Problem.c_str());
      return false;
    }
    LogLine("Map load complete");
    for (int32_t Percent : {81, 87, 88}) Bar(Percent);
    Randomize();
    // Comes before InitObjects: a duplicate that had been initialised would already belong to the
    // view when it is freed here.
    DropObjectsRegisteredBefore(Before);
    InitObjects(View, Request);
    Bar(86);
    LogLine("Freeing unused parts");
    if (PartManager) PartManager->ClearUnusedparts();
    Bar(89);
    LogLine("Freeing unused resources");
    Map.FreeDefinitions();
    Bar(91);
    LogLine("Sorting");
    Map.SortItems();
    Bar(92);
    LogLine("Rendering light sources");
    Map.RenderMap();
    Bar(98);
    WriteZoneCache(Map, Request.FileName);
    LogMemoryUsage(Map);
    LogLine("Assigning map to game environment");
    // The view gets the map only once it is sorted and rendered; a failure in an earlier step
    // leaves SetMap uncalled.
    View.SetMap(&Map);
    View.SetFilterID(0);
    if (Request.ZonesToVideo) MoveZonesToVideo(Map);
    StartThemeMusic();
    return true;
  });
  // A map that was read but could not be brought to life says so under its exception's line.
  if (!Loaded && !Unreadable) LogLine("Could not start game because of error");
  return Loaded;
}

bool ClearMapResources(TAniView& View, TAniMap& Map, bool KeepResources) {
  // Each step logs its own failure and the next one still runs.
  bool Cleared = Guard("*** Error: FigureInstances.Free", [&] {
    // Runs first, while the view's figures still exist, because it reads each figure's View to
    // find the owner. From here until the registry is cleared below, its entries may point at
    // freed objects, so no step between may follow them.
    for (TObject* O : RegisteredObjects()) {
      TAniFigure* Figure = MapObjectFactory ? MapObjectFactory->FigureOf(O) : nullptr;
      if (Figure && Figure->View) continue;  // the view frees its figures
      if (MapObjectFactory) MapObjectFactory->FreeObject(O);
    }
  });
  // The list owns the art: emptying it frees every resource.
  if (!KeepResources) Cleared &= Guard("*** Error: Figures.Free", [&] { if (Figures) Figures->Clear(); });
  // The &= operator evaluates its right side even when Cleared is already false, which lets every
  // step run; && would skip the steps after a failure.
  Cleared &= Guard("*** Error: Game.FreeResources", [&] { View.FreeResource(); });
  Cleared &= Guard("*** Error: GameMap.Clear", [&] { Map.Clear(); });
  const auto Empty = [&Cleared](const char* Text, auto* List) {
    Cleared &= Guard(Text, [&] { if (List) List->Clear(); });
  };
  Empty("*** Error: FigureInstances.Clear", FigureInstances);
  Empty("*** Error: Sounds.Clear", Sounds);
  Empty("*** Error: ActiveTriggers.Clear", ActiveTriggers);
  Empty("*** Error: SayList.Clear", SayList);
  Empty("*** Error: Themes.Clear", Themes);
  return Cleared;
}

std::vector<TAniFigure*> StartPointCorners(const std::string& Group) {
  std::vector<TAniFigure*> Corners;
  for (TObject* O : RegisteredObjects()) {
    // Objects that are not a TGameObject are passed over. An empty Group matches the objects
    // without a group name.
    auto* Object = dynamic_cast<TGameObject*>(O);
    if (Object && SameText(Object->GroupName, Group)) Corners.push_back(Object);
  }
  return Corners;
}
