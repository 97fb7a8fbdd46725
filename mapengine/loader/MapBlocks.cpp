// Reading and writing the fields of map file blocks.
#include "mapengine/loader/MapBlocks.h"

#include <algorithm>

#include "platform/ByteOrder.h"

// Moves fields between the bytes of a map file block and plain values. The readers take their
// bytes through Take, which checks the bound before it advances, so a field that would pass the
// end throws before any of its bytes are used. The writer appends the same little-endian layout to
// Bytes, and the two line list functions turn a names text into entries and back.
const char* const DiamondPieceKeys[DiamondPieceCount] = {
    "Center",      "EECornerOut", "NEEdge",     "NNCornerOut", "NWEdge",     "WWCornerOut", "SWEdge",
    "SSCornerOut", "SEEdge",      "EECornerIn", "NNCornerIn",  "WWCornerIn", "SSCornerIn"};

TBlockReader::TBlockReader(std::span<const uint8_t> Bytes, size_t From, size_t To)
    : Data(Bytes), Pos(std::min(From, Bytes.size())), Limit(std::min(To, Bytes.size())) {}

const uint8_t* TBlockReader::Take(size_t Count) {
  // Pos is compared first because the subtraction is unsigned: with Pos 12 and Limit 8 it would
  // wrap to a huge number and let the read through.
  if (Pos > Limit || Count > Limit - Pos) throw EReadError("Read past end of block");
  const uint8_t* P = Data.data() + Pos;
  Pos += Count;
  return P;
}

void TBlockReader::U8(uint8_t& V) { V = *Take(1); }

void TBlockReader::U16(uint16_t& V) { V = GetLE16(Take(2)); }

void TBlockReader::U32(uint32_t& V) { V = GetLE32(Take(4)); }

void TBlockReader::I32(int32_t& V) {
  uint32_t U = 0;
  U32(U);
  V = int32_t(U);
}

void TBlockReader::Text(std::string& S) {
  uint32_t Count = 0;
  U32(Count);
  const uint8_t* P = Take(Count);
  S.assign(reinterpret_cast<const char*>(P), Count);
}

void TBlockReader::U32List(std::vector<uint32_t>& List, uint32_t Count) {
  // Multiplied in 64 bits and checked before the resize, so a damaged count cannot cause a huge
  // allocation; 0x40000000 entries times 4 would wrap to 0 in 32 bits.
  if (uint64_t(Count) * 4 > Remaining()) throw EReadError("Read past end of block");
  List.resize(Count);
  for (uint32_t& V : List) U32(V);
}

void TBlockWriter::U8(const uint8_t& V) { Bytes.push_back(char(V)); }

void TBlockWriter::U16(const uint16_t& V) { AppendLE16(Bytes, V); }

void TBlockWriter::U32(const uint32_t& V) { AppendLE32(Bytes, V); }

void TBlockWriter::I32(const int32_t& V) { U32(uint32_t(V)); }

void TBlockWriter::Text(const std::string& S) {
  U32(uint32_t(S.size()));
  Bytes += S;
}

void TBlockWriter::U32List(const std::vector<uint32_t>& List, uint32_t Count) {
  // Writes exactly Count numbers whatever the list holds: two entries with Count 3 give a third
  // number of 0.
  for (uint32_t I = 0; I < Count; ++I) U32(I < List.size() ? List[I] : 0);
}

std::vector<std::string> SplitLineList(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t Break = Text.find_first_of("\r\n", Start);
    if (Break == std::string::npos) {
      Lines.push_back(Text.substr(Start));
      break;
    }
    Lines.push_back(Text.substr(Start, Break - Start));
    Start = Break + 1;
    // CR LF counts as one break, while blank lines stay as empty entries and keep later positions
    // right: "a", CR LF, CR LF, "b" gives "a", "" and "b".
    if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n') ++Start;
  }
  return Lines;
}

std::string JoinLineList(const std::vector<std::string>& Lines) {
  std::string Text;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I) Text += "\r\n";
    Text += Lines[I];
  }
  return Text;
}
