/*
 * Finds named data on disk or in an archive and hands it to bitmaps, string lists and ini objects.
 * The loaders first resolve a loose path; when that gives nothing they ask the manager, whose
 * streams come from a TPakFile by lower-case name. Their archive reads sit inside a TEntryHold,
 * which releases the entry afterwards. Errors travel as exceptions up to a guard; the manager's
 * stream getters answer null there, which the loaders turn back into an exception for their own
 * guard.
 */
#include "base/PAKControl.h"

#include "base/ErrorGuard.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {

void Warn(const std::string& Text) {
  if (Log) Log->Log(Text);
}

TPakManager& Manager(TPakManager* Pak) {
  if (!Pak) throw EPlatformError("no archive manager");
  return *Pak;
}

// Dir + Name for a name that stays inside Dir. Names come from map files and other data, so
// "..\" and absolute names are refused instead of reaching elsewhere on the disk.
std::string LooseFilePath(const std::string& Dir, const std::string& Name) {
  if (!IsSafeRelativeName(Name)) throw EPlatformError("the file name leaves its folder: " + Name);
  return Dir + Name;
}

// Releases the archive entry when the load using it ends, however it ends.
class TEntryHold {
 public:
  // Declare it before the stream: locals die in reverse order, so the stream is gone before the
  // entry is released.
  TEntryHold(TPakManager& Pak, const std::string& Name) : Pak(Pak), Name(Name) {}
  ~TEntryHold() { Pak.ReleaseFile(Name); }
  TEntryHold(const TEntryHold&) = delete;
  TEntryHold& operator=(const TEntryHold&) = delete;

 private:
  TPakManager& Pak;
  std::string Name;
};

// The lines of an archive entry; the manager has already logged a missing entry.
void ReadEntryLines(TPakManager& Pak, const std::string& Name, TStringList& Lines) {
  TEntryHold Hold(Pak, Name);
  TPakStream Data = Pak.ExtractImage(Name);
  if (!Data) throw EReadError("no archive entry " + Name);
  Lines.LoadFromStream(*Data);
}

}  // namespace

void TPakManager::SetFileName(const std::string& AFileName) {
  Guard("Error SetFileName: ", [&] {
    FileName = AFileName;
    // The new object is in place before Open runs, so after a failed Open Archive() hands out that
    // object rather than throwing.
    PakFile = std::make_unique<TPakFile>();
    PakFile->Open(FileName);
  });
}

TPakFile& TPakManager::Archive() const {
  if (!PakFile) throw EPlatformError("no archive file was given");
  return *PakFile;
}

bool TPakManager::IsInPAK(const std::string& Name) {
  return GuardValue("Error ExtractFromPAK: ", false, [&] { return Archive().Exists(LowerCase(Name)); });
}

TPakStream TPakManager::Extract(const std::string& Name) {
  TPakStream Data = Archive().GetEntryByName(LowerCase(Name));
  if (!Data) Warn("*** Warning File Not found: " + Name);
  return Data;
}

TPakStream TPakManager::ExtractImage(const std::string& Name) {
  return GuardValue<TPakStream>("Error ExtractImage: " + Name + ": ", nullptr, [&] { return Extract(Name); });
}

TPakStream TPakManager::ExtractFromPAK(const std::string& Name) {
  return GuardValue<TPakStream>("Error ExtractFromPAK: " + Name + ": ", nullptr, [&] { return Extract(Name); });
}

void TPakManager::ReleaseFile(const std::string& Name) {
  // Tests PakFile itself instead of calling Archive(), which may throw: this runs in ~TEntryHold,
  // and an exception leaving a destructor ends the program.
  if (PakFile) PakFile->FreeEntry(LowerCase(Name));
}

bool LoadBitmapFromPAK(TBitmap& Bitmap, TPakManager* Pak, const std::string& Dir, const std::string& Name) {
  if (Name.empty()) return false;
  return GuardValue("Error LoadBitmapFromPAK: ", false, [&] {
    std::string Path = LooseFilePath(Dir, Name);
    if (const std::string Real = ResolveFile(Path); !Real.empty()) {
      Bitmap.LoadFromFile(Real);
      return true;
    }
    TPakManager& Archive = Manager(Pak);
    // Asking first makes a missing entry a warning and false instead of an exception. A null Pak
    // has thrown by now, but only because the disk had no such file.
    if (Archive.IsInPAK(Name)) {
      TEntryHold Hold(Archive, Name);
      TPakStream Data = Archive.ExtractImage(Name);
      if (!Data) throw EReadError("no archive entry " + Name);
      Bitmap.LoadFromStream(*Data);
      return true;
    }
    Warn("*** Warning File Not found: " + Name);
    return false;
  });
}

void LoadStringFromPAK(TStringList& List, TPakManager* Pak, const std::string& /*Dir*/, const std::string& FileName) {
  if (FileName.empty()) return;
  Guard("Error LoadStringFromPAK: ", [&] {
    // The full path "c:\data\items.txt" falls back to the entry "database\items.txt"; a missing
    // entry throws before List is touched.
    if (const std::string Real = ResolveFile(FileName); !Real.empty()) List.LoadFromFile(Real);
    else ReadEntryLines(Manager(Pak), "database\\" + ExtractFileName(FileName), List);
    if (List.Count() == 0) Warn("*** Warning File Not found or was empty: " + FileName);
  });
}

void LoadStringFromPAK(TMemIniFile& Ini, TPakManager* Pak, const std::string& Dir, const std::string& Name) {
  if (Name.empty()) return;
  Guard("Error LoadStringFromPAK: ", [&] {
    TStringList Lines;
    std::string Path = LooseFilePath(Dir, Name);
    if (const std::string Real = ResolveFile(Path); !Real.empty()) Lines.LoadFromFile(Real);
    else ReadEntryLines(Manager(Pak), Name, Lines);
    // Lines is filled first, so a failed read leaves Ini as it was, while an empty text still
    // replaces its contents.
    Ini.SetStrings(Lines);
    if (Lines.Count() == 0) Warn("*** Warning File Not found or was empty: " + Name);
  });
}
