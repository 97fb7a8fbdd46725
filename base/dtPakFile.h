// The ".ag" archive reader. Layout (little-endian, no compression):
//   0  "ZARN"                 magic; anything else is an archive with no entries
//   4  int32 DirOffset        where the directory starts
//   8  entry data             stored as they are, where the directory says
//   DirOffset  136-byte records back to back up to the end of the file:
//              0 name (up to the first NUL, NUL-padded, 128 bytes), 128 int32 Offset, 132 int32 Size
// The directory is read once; an entry's data is read at its first use and cached as a memory stream
// until it is released. The file is never held open.
//
// A damaged archive never reads outside the file: a directory offset outside it, a record cut short,
// a name without its NUL, a negative size or an entry reaching past the end are logged and leave out
// what is bad (the whole directory, or the one record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/MyList.h"
#include "platform/Classes.h"

constexpr char PakMagic[4] = {'Z', 'A', 'R', 'N'};
constexpr int32_t PakHeaderSize = 8;
constexpr int32_t PakNameSize = 128;
constexpr int32_t PakRecordSize = 136;

// A hold on an entry's cached data. Holders share the one stream: releasing the entry drops only
// the archive's hold, so a reader that keeps a TPakStream keeps the data alive. It converts to a
// plain pointer for a read that ends before the entry is released.
class TPakStream {
 public:
  TPakStream() = default;
  TPakStream(std::nullptr_t) {}
  explicit TPakStream(std::shared_ptr<TMemoryStream> Stream) : Shared(std::move(Stream)) {}
  TMemoryStream* get() const { return Shared.get(); }
  operator TMemoryStream*() const { return Shared.get(); }
  TMemoryStream* operator->() const { return Shared.get(); }
  TMemoryStream& operator*() const { return *Shared; }

 private:
  std::shared_ptr<TMemoryStream> Shared;
};

class TPakDirEntry : public TObject {
 public:
  std::string Name;
  int32_t Offset = -1;
  int32_t Size = -1;
  bool Loaded = false;
};

class TPakFile : public TObject {
 public:
  std::string FileName;
  std::string RealPath;  // FileName as found on disk when it was opened
  // The first line logged about a damaged directory by the last Open; empty when it read whole.
  std::string Problem;
  std::vector<std::shared_ptr<TMemoryStream>> Streams;  // parallel to Entries: the cached data of entry i, or null
  TMyList Entries;                  // TPakDirEntry, in directory order

  TPakFile() = default;
  // Reads the directory. When the file does not exist nothing changes at all.
  void Open(const std::string& AFileName);
  // The first entry whose name equals Name exactly (case-sensitive); -1 when none.
  int IndexOf(const std::string& Name) const;
  bool Exists(const std::string& Name) const { return IndexOf(Name) != -1; }
  int Count() const { return Entries.Count(); }
  TPakDirEntry* Entry(int Index) const { return static_cast<TPakDirEntry*>(Entries[Index]); }
  // Reads and caches the data of entry Index. A failure logs "EnsureLoaded :" + Index and leaves the
  // entry unloaded.
  void EnsureLoaded(int Index);
  // The cached stream of the entry (loaded on first use) at position 0; null when there is no such
  // entry or its data cannot be read (logged "Error TPakFile.GetEntryByName: " + Name + ": ...").
  TPakStream GetEntryByName(const std::string& Name);
  // Drops the cached data of the entry; the next access reads it from the file again.
  void FreeEntry(const std::string& Name);

 private:
  void ReadDirectory();
  void LogBadRecord(int Record, const std::string& What);
  // Logs "Error TPakFile.Open: " + FileName + ": " + What and keeps the first such line.
  void Report(const std::string& What);
};
