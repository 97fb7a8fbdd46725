/*
 * Packs named byte strings into one archive image and can merge new entries into an archive on
 * disk. The image is built wholly in memory, with data and directory growing side by side and
 * joined at the end. Adding entries reads the old archive back in full, merges by lookup name and
 * writes everything anew. Failures are reported as exceptions.
 */
#include "tools/writers/PakWriter.h"

#include <cstdint>
#include <stdexcept>

#include "base/dtPakFile.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

// Writes the low 32 bits, least significant byte first: 0x1234 becomes 34 12 00 00.
void AppendInt32(std::string& Out, int64_t Value) {
  uint32_t V = static_cast<uint32_t>(Value);
  for (int Shift = 0; Shift < 32; Shift += 8) Out += static_cast<char>((V >> Shift) & 0xFF);
}

std::string DirectoryRecord(const std::string& Name, int64_t Offset, int64_t Size) {
  // The name must be shorter than its field, so that at least one zero byte follows it after
  // padding.
  if (Name.size() >= static_cast<size_t>(PakNameSize))
    throw std::invalid_argument("archive entry name too long: " + Name);
  std::string Record = Name;
  Record.resize(PakNameSize, '\0');
  AppendInt32(Record, Offset);
  AppendInt32(Record, Size);
  return Record;
}

// The entries of the archive at Path (none when there is no file).
std::vector<TPakWriterEntry> ReadPakEntries(const std::string& Path) {
  std::vector<TPakWriterEntry> Entries;
  TPakFile Pak;
  Pak.Open(Path);
  for (int I = 0; I < Pak.Count(); ++I) {
    const std::string Name = Pak.Entry(I)->Name;
    TPakStream Data = Pak.GetEntryByName(Name);
    // Throwing here stops AddToPak before it writes, so an unreadable entry is not silently
    // dropped from the archive.
    if (!Data) throw std::runtime_error("cannot read " + Name + " of " + Path);
    std::string Bytes(size_t(Data->Size()), '\0');
    if (!Bytes.empty()) Data->ReadBuffer(Bytes.data(), int64_t(Bytes.size()));
    Entries.push_back({Name, std::move(Bytes)});
  }
  return Entries;
}

}  // namespace

std::string PakEntryName(const std::string& Name) {
  std::string S = LowerCase(Name);
  for (char& C : S)
    if (C == '/') C = '\\';
  return S;
}

std::string BuildPak(const std::vector<TPakWriterEntry>& Entries, TPakNames Names) {
  std::string Data, Directory;
  for (const TPakWriterEntry& E : Entries) {
    std::string Name = Names == TPakNames::Lookup ? PakEntryName(E.Name) : E.Name;
    // The offset is taken before the bytes are appended and counts from the start of the file:
    // after a first entry of 10 bytes, the second starts at PakHeaderSize + 10.
    Directory += DirectoryRecord(Name, PakHeaderSize + int64_t(Data.size()), int64_t(E.Bytes.size()));
    Data += E.Bytes;
  }
  std::string Out(PakMagic, sizeof PakMagic);
  AppendInt32(Out, PakHeaderSize + int64_t(Data.size()));
  return Out + Data + Directory;
}

void WritePak(const std::string& FileName, const std::vector<TPakWriterEntry>& Entries, TPakNames Names) {
  if (!WriteFileAtomic(FileName, BuildPak(Entries, Names)))
    throw std::runtime_error("cannot write the archive " + FileName);
}


void AddToPak(const std::string& Path, const std::vector<TPakWriterEntry>& Added) {
  std::vector<TPakWriterEntry> Entries = ReadPakEntries(Path);
  for (const TPakWriterEntry& E : Added) {
    const std::string Name = PakEntryName(E.Name);
    bool Replaced = false;
    // Both names are compared in lookup form, so "A/b" matches "a\b". Entries appended earlier in
    // this call are searched too, so of two additions with the same name the later one wins.
    for (TPakWriterEntry& Old : Entries)
      if (PakEntryName(Old.Name) == Name) {
        Old.Bytes = E.Bytes;
        Replaced = true;
      }
    if (!Replaced) Entries.push_back(E);
  }
  WritePak(Path, Entries);
}
