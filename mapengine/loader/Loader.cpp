// LoadMap: finding the map file, reading it into memory and the block loop.
#include "mapengine/loader/Loader.h"

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/loader/LoaderInternal.h"
#include "base/Arithmetic.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

// Finds a map, reads it whole into memory and walks it as a chain of framed blocks. LoadMap checks
// that the name exists, has ReadMapFile fill the bytes and passes them to ReadMapBytes, which runs
// one TMapLoader over them; its Read frames the blocks and ReadBlock picks the reader by id. What
// one block leaves in the loader, such as the chosen scene, later blocks use, so their order in
// the file matters. The reason for a failure travels back from WhyNot through Problem() into the
// line LoadMap logs.
void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// The map's bytes: FileName when it is a file inside the art or game folder, else the art
// folder's "maps\" + Name, else the game archive's entry. False when none can be read. Source:
// where they were read from, as a log line names it.
bool ReadMapFile(const std::string& FileName, const std::string& Name, std::string& Bytes, std::string& Source) {
  for (const std::string& Root : {ArtPath, GamePath}) {
    if (Root.empty()) continue;
    // A leading '/' makes FileName a whole path, tested against both roots; otherwise it is put
    // below the root.
    const std::string Path = FileName.starts_with('/') ? FileName : Root + FileName;
    // Source is set before the read, so a file that exists but fails to read is still named. That
    // failure is returned at once, without trying the later places.
    if (FileExists(Path) && StaysInside(Root, Path)) return Source = "the map file " + Path, ReadFileBytes(Path, Bytes);
  }
  const std::string InFolder = ArtPath + "maps\\" + Name;
  if (FileExists(InFolder)) return Source = "the map file " + InFolder, ReadFileBytes(InFolder, Bytes);
  if (!GameLib) return false;
  Source = "the map maps\\" + Name + " in " + GameLib->FileName;
  TPakStream Entry = GameLib->ExtractImage("maps\\" + Name);
  if (!Entry) return false;
  Bytes.assign(reinterpret_cast<const char*>(Entry->Memory()), size_t(Entry->Size()));
  return true;
}

// Looks at the bare name in "maps\" and the archive, not at the folder part of LoadMap's FileName.
bool MapExists(const std::string& Name) {
  if (!IsSafeRelativeName(Name)) return false;
  return FileExists(ArtPath + "maps\\" + Name) || (GameLib && GameLib->IsInPAK("maps\\" + Name));
}

}  // namespace

std::string MapSceneName(const std::string& SceneName) {
  return SceneName.empty() || SameText(SceneName, "default") ? std::string("Default Scene") : SceneName;
}

bool LoadMap(TAniMap& Map, const std::string& FileName, const std::string& SceneName, bool MapVisited,
             bool SceneVisited, std::string* Problem) {
  LogLine("Map File=" + FileName);
  const std::string Name = ExtractFileName(FileName);
  // A missing map leaves Problem untouched; the later failures fill it through Damaged.
  if (!MapExists(Name)) {
    LogLine("Error: Map File not found");
    return false;
  }
  std::string Bytes, Source, Why;
  // Gives false so that a caller can return it directly. Source is still empty when the read
  // failed before a place was chosen; the line then falls back to the map's name.
  const auto Damaged = [&](const std::string& What) {
    const std::string Line = "*** Error: " + (Source.empty() ? "the map " + Name : Source) + " " + What;
    LogLine(Line);
    if (Problem) *Problem = Line;
    return false;
  };
  if (!GuardValue("Loader.Main", false, [&] { return ReadMapFile(FileName, Name, Bytes, Source); }))
    return Damaged("cannot be read");
  if (!ReadMapBytes(Map, std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), SceneName,
                    MapVisited, SceneVisited, &Why))
    return Damaged("is damaged: " + Why);
  return true;
}

bool ReadMapBytes(TAniMap& Map, std::span<const uint8_t> Bytes, const std::string& SceneName, bool MapVisited,
                  bool SceneVisited, std::string* Problem) {
  const std::string Scene = MapSceneName(SceneName);
  LogLine("Scene=" + Scene);
  TMapLoader Loader(Map, LowerCase(Scene), MapVisited, SceneVisited);
  const bool Read = Loader.Read(Bytes);
  if (!Read && Problem) *Problem = Loader.Problem();
  return Read;
}

bool TMapLoader::Read(std::span<const uint8_t> Bytes) {
  bool Result = true;
  // A quarter more than the file's size: 1000 bytes give a maximum of 1250, so the bar stands at
  // 80% when the last byte is read.
  const int32_t BarMax = arith::RoundInt(double(Bytes.size()) * 1.25);
  LoadingBarMax(BarMax);
  uint32_t BlockCount = 0;
  Guard("Loader.Main", [&] {
    TBlockReader File(Bytes, 0, Bytes.size());
    uint32_t Magic = 0, Reserved = 0;
    File.U32(Magic);
    if (Magic != MapFileMagic) {
      WhyNot = "it does not begin with the mark of a map file";
      Result = false;
      return;
    }
    File.U32(Reserved);
    TileCounter = 1;
    while (!File.AtEnd()) {
      uint32_t Id = 0, Length = 0;
      File.U32(Id);
      File.U32(Length);
      // Start is the payload's first byte, and Length counts the header too. With an 8-byte
      // header, a block at byte 8 of Length 20 has Start 16, payload up to 28, its end mark at 28
      // and the next block at 32.
      const uint64_t Start = File.Position();
      // A length below the block header would make the payload negative: it cannot be framed.
      const auto Block = [&] {
        return "block " + IntToStr(int64_t(BlockCount) + 1) + " (at byte " + IntToStr(int64_t(Start - MapBlockHeaderSize)) +
               ")";
      };
      // The short-length test must come first: the subtraction is unsigned and would wrap to a
      // huge payload. The sum is made in 64 bits, so a large Length cannot wrap it.
      if (Length < MapBlockHeaderSize || Start + (Length - MapBlockHeaderSize) > Bytes.size()) {
        WhyNot = Block() + (Length < MapBlockHeaderSize ? " is shorter than its own header" : " reaches past the end of the file");
        LogLine("*** Error: Read past EOF");
        Result = false;
        return;
      }
      const size_t End = size_t(Start + (Length - MapBlockHeaderSize));
      TBlockReader Payload(Bytes, size_t(Start), End);
      // The block takes effect before its end mark is checked, so a missing mark stops the loop
      // but does not undo it.
      ReadBlock(Id, Payload);
      TBlockReader Marker(Bytes, End, Bytes.size());
      uint32_t EndOfBlock = 0;
      if (Marker.Remaining() >= 4) Marker.U32(EndOfBlock);
      if (EndOfBlock != MapEndOfBlock) {
        WhyNot = Block() + " lacks its end mark";
        LogLine("*** Error: EOB not found");
        Result = false;
        return;
      }
      // The next position comes from the frame, not from how far the block reader got; a reader
      // may therefore stop early or skip its payload.
      File = TBlockReader(Bytes, End + 4, Bytes.size());
      if (BlockCount % 64 == 0) {
        LoadingBarColor(TColor(0x00FFFF));
        LoadingBarMax(BarMax);
        LoadingBar(int32_t(File.Position()));
      }
      ++BlockCount;
    }
  });
  if (Log) Log->LogFmt("Loader.Main", " TIME TEST LoadCount = %d, MapSize = %d", {int32_t(BlockCount), int32_t(Bytes.size())});
  return Result;
}

void TMapLoader::ReadBlock(uint32_t Id, TBlockReader& In) {
  // The low byte alone selects the reader: 0x0102 is handled as 2. An unknown id is logged and
  // passed over, and does not make the map fail.
  switch (Id & 255) {
    case mbHeader: ReadHeaderBlock(In); break;
    case mbMapHeader: ReadMapHeaderBlock(In); break;
    case mbRectList:
    case mbRectList16: LoadRectResources(In); break;
    case mbDiamondList:
    case mbDiamondList17: LoadDiamondResources(In); break;
    case mbObjectList:
    case mbObjectList15: LoadObjectResources(In); break;
    case mbLayer0: ReadLayerBlock(In, 0); break;
    case mbLayer1: ReadLayerBlock(In, 1); break;
    case mbDiamonds: ReadDiamondBlock(In); break;
    case mbObject: ReadObjectBlock(In); break;
    case mbScene: ReadSceneBlock(In); break;
    case mbZones: ReadZonesBlock(In); break;
    case mbMapKnown: ReadMapKnownBlock(In); break;
    case mbTheme: ReadThemeBlock(In); break;
    case mbIgnored14:
    case mbIgnored18:
    case mbIgnored19: break;
    default: LogLine("*** Error: Unknown block: " + IntToStr(int64_t(Id))); break;
  }
}

void LoadingBarMax(int32_t Value) {
  if (ScreenSeam) ScreenSeam->SetLoadingBarMax(Value);
}
void LoadingBar(int32_t Value) {
  if (ScreenSeam) ScreenSeam->SetLoadingBar(Value);
}
void LoadingBarColor(TColor Color) {
  if (ScreenSeam) ScreenSeam->SetLoadingBarColor(Color);
}
