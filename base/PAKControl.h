// The archive managers and the loaders that try a loose file on disk first and an archive second.
//
// A manager lower-cases every name before it asks its archive, which compares exactly: archive
// names are stored lower-case with "\" between folders. Disk paths go through the case-insensitive
// path resolver. A name that would leave its folder ("..", an absolute path) is refused.
#pragma once

#include <memory>
#include <string>

#include "base/dtPakFile.h"
#include "platform/Classes.h"

class TBitmap;
class TMemIniFile;

class TPakManager : public TObject {
 public:
  std::unique_ptr<TPakFile> PakFile;  // null until SetFileName
  std::string FileName;

  TPakManager() = default;
  // Keeps the name and opens the archive ("Error SetFileName: " + message on failure).
  void SetFileName(const std::string& AFileName);
  // The entry exists ("Error ExtractFromPAK: " + message on failure, then false).
  bool IsInPAK(const std::string& Name);
  // The entry's stream at position 0, or null with "*** Warning File Not found: " + Name.
  // Failures: "Error ExtractImage: " + Name + ": " + message.
  TPakStream ExtractImage(const std::string& Name);
  // The same for sound samples; failures: "Error ExtractFromPAK: " + Name + ": " + message.
  TPakStream ExtractFromPAK(const std::string& Name);
  // Drops the cached data of the entry (nothing for a name that is not in the archive).
  void ReleaseFile(const std::string& Name);

 private:
  TPakFile& Archive() const;
  TPakStream Extract(const std::string& Name);
};

// Dir + Name from disk, else entry Name of Pak. An empty Name does nothing. Logs
// "*** Warning File Not found: " + Name when neither has it, "Error LoadBitmapFromPAK: " + message
// on failure; true when the bitmap was loaded.
bool LoadBitmapFromPAK(TBitmap& Bitmap, TPakManager* Pak, const std::string& Dir, const std::string& Name);
// Text tables: FileName itself (a full path; Dir is not used) from disk, else the archive entry
// "database\" + the file part of FileName. An empty list afterwards logs
// "*** Warning File Not found or was empty: " + FileName; errors "Error LoadStringFromPAK: ".
void LoadStringFromPAK(TStringList& List, TPakManager* Pak, const std::string& Dir, const std::string& FileName);
// Ini texts: Dir + Name from disk, else entry Name; the text replaces the contents of Ini. No lines
// logs "*** Warning File Not found or was empty: " + Name; errors "Error LoadStringFromPAK: ".
void LoadStringFromPAK(TMemIniFile& Ini, TPakManager* Pak, const std::string& Dir, const std::string& Name);
