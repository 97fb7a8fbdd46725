// The ".lvl" writer.
#include "tools/writers/LvlWriter.h"

#include "platform/ByteOrder.h"
#include "platform/Files.h"

TLvlWriter::TLvlWriter() {
  AppendLE32(Out, MapFileMagic);
  AppendLE32(Out, 0);
}

// Every block passes through here, so the framing of id, length, payload and end marker is defined
// once.
TLvlWriter& TLvlWriter::Raw(uint32_t Id, const std::string& Payload, int64_t Length, uint32_t Marker) {
  AppendLE32(Out, Id);
  // The length counts the block's header and payload but not the end marker. A negative Length
  // means "work it out"; 0 is written as given.
  AppendLE32(Out, uint32_t(Length >= 0 ? Length : int64_t(Payload.size()) + MapBlockHeaderSize));
  Out += Payload;
  AppendLE32(Out, Marker);
  return *this;
}

TLvlWriter& TLvlWriter::Header(uint32_t TileSize) {
  THeaderBlock B{TileSize};
  return Block(mbHeader, B);
}

TLvlWriter& TLvlWriter::MapHeader(const TMapHeaderBlock& B) {
  // Block takes a reference it may modify, so a const argument is copied first.
  TMapHeaderBlock Copy = B;
  return Block(mbMapHeader, Copy);
}

// The order of Names matters: objects refer to their resource by its position in a list.
TLvlWriter& TLvlWriter::RectList(const std::vector<std::string>& Names, uint32_t Id) {
  TResourceListBlock B{JoinLineList(Names)};
  return Block(Id, B);
}

TLvlWriter& TLvlWriter::DiamondList(const std::vector<std::string>& Names, uint32_t Id) { return RectList(Names, Id); }

TLvlWriter& TLvlWriter::ObjectList(const std::vector<std::string>& Names, uint32_t Id) { return RectList(Names, Id); }

TLvlWriter& TLvlWriter::Layer(int32_t Layer, const std::vector<TLayerRecord>& Records) {
  TBlockWriter W;
  // Records follow one another with no count in front. Each is copied because it is const in the
  // vector.
  for (TLayerRecord R : Records) Describe(W, R);
  return Raw(Layer == 0 ? mbLayer0 : mbLayer1, W.Bytes);
}

TLvlWriter& TLvlWriter::Diamonds(const std::vector<TDiamondRecord>& Records) {
  TBlockWriter W;
  for (TDiamondRecord R : Records) Describe(W, R);
  return Raw(mbDiamonds, W.Bytes);
}

TLvlWriter& TLvlWriter::Object(TObjectBlock B) { return Block(mbObject, B); }

TLvlWriter& TLvlWriter::Object(int32_t X, int32_t Y, int32_t Z, int32_t Resource, int32_t Frame,
                               const std::vector<std::pair<std::string, std::string>>& Properties) {
  return Object(TObjectBlock{X, Y, Z, Resource, Frame, PropertyLines(Properties)});
}

TLvlWriter& TLvlWriter::Scene(const TSceneBlock& B) {
  TSceneBlock Copy = B;
  return Block(mbScene, Copy);
}

TLvlWriter& TLvlWriter::Zones(const std::vector<std::pair<std::string, uint32_t>>& Zones) {
  TZonesBlock B;
  std::vector<std::string> Names;
  for (const auto& [Name, Zone] : Zones) {
    Names.push_back(Name);
    B.Zones.push_back(Zone);
  }
  B.Count = uint32_t(Zones.size());
  B.Names = JoinLineList(Names);
  return Block(mbZones, B);
}

TLvlWriter& TLvlWriter::MapKnown(const std::vector<uint32_t>& Values) {
  TMapKnownBlock B{Values};
  return Block(mbMapKnown, B);
}

TLvlWriter& TLvlWriter::Theme(uint32_t SceneIndex, const std::string& Name, const std::vector<std::string>& Songs) {
  TThemeBlock B{SceneIndex, Name, JoinLineList(Songs)};
  return Block(mbTheme, B);
}

// Adding more blocks after a save is possible: the bytes stay in Out, and the next save writes
// them all again.
bool TLvlWriter::SaveToFile(const std::string& Path) const { return WriteFileAtomic(Path, Out); }

// Order and repeated names are kept as given, and nothing is escaped.
std::string PropertyLines(const std::vector<std::pair<std::string, std::string>>& Properties) {
  std::vector<std::string> Lines;
  for (const auto& [Name, Value] : Properties) Lines.push_back(Name + "=" + Value);
  return JoinLineList(Lines);
}
