// File helpers: preparing a file for writing, deleting saved-game folders, listing subfolders and
// walking folder trees for files of one extension. Paths are game paths ("\" or "/", any case):
// they reach the disk only through platform/Files.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Classes.h"

// Clears the read-only attribute of an existing file.
void ClearReadOnly(const std::string& FileName);
// Creates the folder part of FileName with all missing parents and makes an existing file writable.
void PrepareFileForWrite(const std::string& FileName);
// Deletes a file, or a folder with everything in it. Refused (false, and a log line) for anything
// that does not lie strictly inside the game folder (GamePath) or the saved-games folder
// (SaveGamePath, which the settings may put elsewhere), for wildcards, and for the program's own
// folders (SaveGamePath, ArtPath, ...) themselves. Links are removed, never followed.
bool DeleteFileOrFolder(const std::string& Path);
// Dir + Name with exactly one separator between them ("\" added when Dir ends in neither "\" nor
// "/"). An empty Dir gives Name.
std::string AppendPath(const std::string& Dir, const std::string& Name);
// Adds every subfolder of Dir to List, its packed DOS date/time as the item's object (read it back
// with SubfolderTime); returns the number added.
int32_t ListSubfolders(const std::string& Dir, TStringList& List);
uint32_t SubfolderTime(const TStringList& List, int Index);

// Recursive search for the files of one extension (compared with the last three characters of each
// name, lower-cased). Names beginning with "." are skipped, files and folders alike. Folders reached
// through symbolic links are not entered, so a link cycle cannot make the walk endless.
class TDirectoryScanner : public TObject {
 public:
  using TFileEvent = std::function<void(const std::string& FileName)>;  // an object's handler
  using TFileProc = void (*)(const std::string& FileName);              // a plain routine

  TFileEvent OnFile;
  TFileProc OnFileProc = nullptr;
  std::string Extension;
  std::string Folder;  // the folder of the last scan, without a trailing separator

  TDirectoryScanner() = default;
  void SetExtension(const std::string& Ext);
  void Scan(const std::string& AFolder);

 private:
  void Walk(const std::string& Dir);
  bool Matches(const std::string& Name) const;
  void Found(const std::string& FileName) const;
};
