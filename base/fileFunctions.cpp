#include "base/fileFunctions.h"

#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

bool HasWildcard(const std::string& Path) { return Path.find_first_of("*?") != std::string::npos; }

bool SameFolder(const std::string& A, const std::string& B) {
  return !A.empty() && !B.empty() && StaysInside(A, B) && StaysInside(B, A);
}

// The folders the program itself lives on: deleting one of them whole (a saved-game name that came
// in empty, for instance) would lose every file in it.
bool IsProgramFolder(const std::string& Path) {
  for (const std::string* Folder : {&GamePath, &ArtPath, &InterfacePath, &TilePath, &SoundPath, &SaveGamePath})
    if (SameFolder(*Folder, Path)) return true;
  return false;
}

// The folder a deletion may reach into: the game folder, or the saved-games folder when the
// settings put it elsewhere. Empty when Path lies strictly inside neither.
std::string DeletionRoot(const std::string& Path) {
  for (const std::string* Root : {&GamePath, &SaveGamePath})
    if (LiesStrictlyInside(*Root, Path)) return *Root;
  return std::string();
}

}  // namespace

void ClearReadOnly(const std::string& FileName) {
  if (FileExists(FileName) && IsReadOnly(FileName)) ClearReadOnlyAttr(FileName);
}

void PrepareFileForWrite(const std::string& FileName) {
  std::string Dir = ExtractFilePath(FileName);
  if (!Dir.empty() && !DirectoryExists(Dir)) ForceDirectories(Dir);
  if (FileExists(FileName)) ClearReadOnly(FileName);
}

bool DeleteFileOrFolder(const std::string& Path) {
  const bool Refused = Path.empty() || HasWildcard(Path) || IsProgramFolder(Path);
  const std::string Root = Refused ? std::string() : DeletionRoot(Path);
  if (Root.empty()) {
    if (Log) Log->LogError("DeleteFileOrFolder: refused " + Path);
    return false;
  }
  return DeleteTree(Path, Root);
}

std::string AppendPath(const std::string& Dir, const std::string& Name) {
  return Dir.empty() ? Name : IncludeTrailingBackslash(Dir) + Name;
}

int32_t ListSubfolders(const std::string& Dir, TStringList& List) {
  int32_t Added = 0;
  if (Dir.empty()) return 0;
  for (const TFoundFile& Entry : FindFiles(Dir, "*.*")) {
    if (!Entry.IsDirectory) continue;
    // The packed time travels in the object slot, as the list's callers expect it.
    List.AddObject(Entry.Name, reinterpret_cast<TObject*>(static_cast<uintptr_t>(Entry.Time)));
    ++Added;
  }
  return Added;
}

uint32_t SubfolderTime(const TStringList& List, int Index) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(List.Objects(Index)));
}

void TDirectoryScanner::SetExtension(const std::string& Ext) { Extension = LowerCase(Ext); }

void TDirectoryScanner::Scan(const std::string& AFolder) {
  Folder = AFolder;
  if (!Folder.empty() && IsPathDelimiter(Folder.back())) Folder.pop_back();
  Walk(Folder);
}

void TDirectoryScanner::Walk(const std::string& Dir) {
  for (const TFoundFile& Entry : FindFiles(Dir.empty() ? "\\" : Dir, "*")) {
    if (Entry.Name.empty() || Entry.Name[0] == '.') continue;
    std::string Path = Dir + "\\" + Entry.Name;
    if (Entry.IsSymLink && Entry.IsDirectory) continue;  // a folder link may lead back up the tree
    if (Entry.IsDirectory) Walk(Path);
    else if (Matches(Entry.Name)) Found(Path);
  }
}

bool TDirectoryScanner::Matches(const std::string& Name) const {
  if (Extension.empty()) return false;
  size_t Tail = Name.size() < 3 ? 0 : Name.size() - 3;
  return LowerCase(Name.substr(Tail)) == Extension;
}

void TDirectoryScanner::Found(const std::string& FileName) const {
  if (OnFile) {
    TFileEvent Handler = OnFile;  // the handler may rebind OnFile while it runs
    Handler(FileName);
  }
  if (OnFileProc) OnFileProc(FileName);
}
