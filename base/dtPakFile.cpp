/*
 * Reads an archive's directory into Entries and hands out entry data as shared memory streams.
 * Open resolves the name, clears the old state and has ReadDirectory fill Entries and Streams in
 * step, so one index serves both. GetEntryByName finds that index, lets EnsureLoaded fill the
 * empty slot from disk and returns a hold on it; FreeEntry empties the slot again. Archive reads
 * open the file anew through RealPath.
 */
#include "base/dtPakFile.h"

#include <cstring>

#include "base/ErrorGuard.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

std::string OpenErrorPrefix(const std::string& FileName) { return "Error TPakFile.Open: " + FileName + ": "; }

}  // namespace

void TPakFile::Open(const std::string& AFileName) {
  const std::string Real = ResolveFile(AFileName);
  if (Real.empty()) return;
  FileName = AFileName;
  RealPath = Real;
  Entries.Blank();
  Streams.clear();
  Problem.clear();
  try {
    ReadDirectory();
  } catch (...) {
    Report(guard_detail::CurrentMessage());
    Entries.Blank();  // a directory that cannot be trusted as a whole gives an archive with no entries
    Streams.clear();
  }
}

void TPakFile::ReadDirectory() {
  TFileStream File(RealPath, fmOpenRead | fmShareDenyNone);
  const int64_t FileSize = File.Size();
  char Magic[sizeof PakMagic] = {};
  if (File.Read(Magic, sizeof Magic) != sizeof Magic || std::memcmp(Magic, PakMagic, sizeof Magic) != 0)
    return;  // not an archive: no entries, silently
  // Four matching bytes are enough to get here, so a file of 4 to 7 bytes is stopped before its
  // offset is read.
  if (FileSize < PakHeaderSize) throw EReadError("the header is cut short");
  const int32_t DirOffset = int32_t(ReadLE32(File));
  if (DirOffset < PakHeaderSize || DirOffset > FileSize)
    throw EReadError(Format("the directory offset %d lies outside the file (%d bytes)",
                            {int64_t(DirOffset), FileSize}));
  File.SetPosition(DirOffset);
  uint8_t Record[PakRecordSize];
  for (int Index = 0; File.Position() < FileSize; ++Index) {
    const int64_t Left = FileSize - File.Position();
    if (Left < PakRecordSize) {
      LogBadRecord(Index, Format("cut short (%d of %d bytes); ignored", {Left, int64_t(PakRecordSize)}));
      break;
    }
    File.ReadBuffer(Record, PakRecordSize);
    const void* Nul = std::memchr(Record, 0, PakNameSize);
    const int32_t Offset = int32_t(GetLE32(Record + PakNameSize));
    const int32_t Size = int32_t(GetLE32(Record + PakNameSize + 4));
    if (!Nul) {
      // ReadBuffer has already moved past this record, so the next round starts on the next one;
      // Index counts skipped records too and can run ahead of Entries.
      LogBadRecord(Index, "the name has no end; ignored");
      continue;
    }
    // Added in 64 bits: 2000000000 + 2000000000 would overflow int32_t and could slip through; an
    // entry ending exactly at FileSize is accepted.
    if (Offset < 0 || Size < 0 || int64_t(Offset) + Size > FileSize) {
      LogBadRecord(Index, Format("offset %d and size %d lie outside the file; ignored", {int64_t(Offset), int64_t(Size)}));
      continue;
    }
    auto* Entry = new TPakDirEntry;
    Entry->Name.assign(reinterpret_cast<const char*>(Record), static_cast<const uint8_t*>(Nul) - Record);
    Entry->Offset = Offset;
    Entry->Size = Size;
    Entries.Add(Entry);
    Streams.emplace_back();
  }
}

void TPakFile::LogBadRecord(int Record, const std::string& What) {
  Report("directory record " + IntToStr(Record) + " " + What);
}

void TPakFile::Report(const std::string& What) {
  const std::string Line = OpenErrorPrefix(FileName) + What;
  if (Problem.empty()) Problem = Line;
  if (Log) Log->Log(Line);
}

int TPakFile::IndexOf(const std::string& Name) const {
  for (int I = 0; I < Entries.Count(); ++I)
    if (Entry(I)->Name == Name) return I;
  return -1;
}

void TPakFile::EnsureLoaded(int Index) {
  if (Index < 0 || Index >= Count() || Entry(Index)->Loaded) return;
  TPakDirEntry* E = Entry(Index);
  try {
    TFileStream File(RealPath, fmOpenRead | fmShareDenyNone);
    File.SetPosition(E->Offset);
    auto Data = std::make_shared<TMemoryStream>();
    Data->SetSize(E->Size);
    File.ReadBuffer(Data->Memory(), E->Size);
    // The slot and Loaded change only after the read has returned, so a throw leaves the entry as
    // it was; an entry of size 0 still gets a non-null stream.
    Streams[static_cast<size_t>(Index)] = std::move(Data);
    E->Loaded = true;
  } catch (const std::exception&) {
    // The engine shows no dialog of its own (it could hide behind a full-screen picture): the log
    // gets the line, and the caller logs its own error.
    if (Log) Log->Log("EnsureLoaded :" + IntToStr(Index));
  }
}

TPakStream TPakFile::GetEntryByName(const std::string& Name) {
  return GuardValue<TPakStream>("Error TPakFile.GetEntryByName: " + Name + ": ", nullptr, [&]() -> TPakStream {
    int Index = IndexOf(Name);
    if (Index < 0) return nullptr;
    EnsureLoaded(Index);
    const std::shared_ptr<TMemoryStream>& Data = Streams[static_cast<size_t>(Index)];
    if (!Data) throw EReadError("the entry's data could not be read");
    // The position belongs to the shared stream, so asking for a name again also rewinds it for
    // earlier holders.
    Data->SetPosition(0);
    return TPakStream(Data);
  });
}

void TPakFile::FreeEntry(const std::string& Name) {
  int Index = IndexOf(Name);
  if (Index < 0) return;
  Streams[static_cast<size_t>(Index)].reset();
  // Must go with the reset: if Loaded stayed true, EnsureLoaded would return early and
  // GetEntryByName would find a null stream.
  Entry(Index)->Loaded = false;
}
