// Writes ".ag" archives: the magic "ZARN", the directory offset, the entry data in the order given,
// then one 136-byte directory record per entry. Names are stored lower-case with "\" between
// folders, the form the archive managers look them up in.
#pragma once

#include <string>
#include <vector>

struct TPakWriterEntry {
  std::string Name;   // a relative path, "/" or "\" between folders
  std::string Bytes;  // the entry's data
};

enum class TPakNames {
  Lookup,   // lower-case with "\" (what the game can find)
  AsGiven,  // exactly as given (fixtures for names the game cannot find)
};

// The archive's bytes. Raises std::invalid_argument for a name of 128 characters or more.
std::string BuildPak(const std::vector<TPakWriterEntry>& Entries, TPakNames Names = TPakNames::Lookup);
// Writes the archive to a game path (atomically, folders created). Raises std::runtime_error.
void WritePak(const std::string& FileName, const std::vector<TPakWriterEntry>& Entries,
              TPakNames Names = TPakNames::Lookup);
// Adds Added to the archive at FileName (made when missing), replacing entries of the same lookup
// name; the rest keep their order. Raises std::runtime_error.
void AddToPak(const std::string& FileName, const std::vector<TPakWriterEntry>& Added);
// The name as an archive stores it for lookups: lower-case, "\" between folders.
std::string PakEntryName(const std::string& Name);
