// Files and folders: the one place where the game's backslash paths become real files.
//
// A path string may mix "\" and "/". Each component is matched case-insensitively against the real
// directory entries (an exact match is preferred when several differ only in case). Directory
// listings are cached per folder; the cache is invalidated by every create, delete and rename made
// through these functions. A name missing from a cached listing re-reads the folder once when the
// folder may have changed since (its modification time moved, or lies too close to the listing),
// and a cached name that has vanished is looked up afresh, so files made by others are found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The real path of an existing file or folder; for a path that does not exist yet, the best real
// path to create it at: the existing prefix resolved, the rest as given, joined with "/".
// A leading separator makes the path absolute; otherwise it is taken from the working folder.
// The result is always absolute; a trailing separator is kept; "" for an empty Path.
std::string ResolvePath(const std::string& Path);

bool FileExists(const std::string& Path);       // an existing file (not a folder)
// The real path of an existing file (not a folder), resolved once; "" when there is none. For a
// file that is opened when it exists: one lookup instead of FileExists and then ResolvePath.
std::string ResolveFile(const std::string& Path);
bool DirectoryExists(const std::string& Path);  // an existing folder
bool ForceDirectories(const std::string& Path); // creates the folder with all its parents; true when it exists after
bool CreateDir(const std::string& Path);        // one level; false when it exists or fails
bool DeleteFile(const std::string& Path);       // a file only; false when missing
bool RemoveDir(const std::string& Path);        // an empty folder only
// False when OldName is missing or NewName names another existing entry (a rename that only
// changes the case of a name is allowed).
bool RenameFile(const std::string& OldName, const std::string& NewName);

// Read-only = the owner write permission bit is clear.
bool IsReadOnly(const std::string& Path);
bool ClearReadOnlyAttr(const std::string& Path);  // adds owner write; true when done (or already writable)
bool SetReadOnlyAttr(const std::string& Path);    // removes the write bits (tests, tools)

// Packed DOS date/time: (y-1980)<<25 | m<<21 | d<<16 | h<<11 | min<<5 | s/2, in local time.
uint32_t PackDosDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
uint32_t DosDateTimeFromUnix(int64_t UnixSeconds);
// The modification time of a file or folder as packed DOS time; -1 when it does not exist.
int64_t FileAge(const std::string& Path);
int64_t FileSize(const std::string& Path);  // -1 when missing

struct TFoundFile {
  std::string Name;          // the entry's real name (no folder)
  bool IsDirectory = false;  // a folder, or a link to one
  bool IsSymLink = false;    // the entry itself is a symbolic link (walkers should not descend)
  uint32_t Time = 0;         // packed DOS date/time of the modification
  int64_t Size = 0;
};

// Case-insensitive "*" / "?" match of a whole name ("*.*" matches every name, also names without ".").
bool MatchesMask(const std::string& Name, const std::string& Mask);
// The entries of Folder whose names match Pattern, without "." and "..", sorted by name
// (case-insensitive, then exact). An empty list when the folder does not exist.
std::vector<TFoundFile> FindFiles(const std::string& Folder, const std::string& Pattern = "*");

// Deletes Path with everything below it, but only when it lies strictly inside Root once both
// are resolved (case, "..", symbolic links). Links inside the tree are removed, never followed.
// Returns false when refused or when something could not be deleted.
bool DeleteTree(const std::string& Path, const std::string& Root);

// Names from players, maps or scripts: one component or a relative path that stays inside its
// folder. Refuses empty names, absolute paths, drive letters and any ":", ".." components,
// control characters (NUL, line breaks), the wildcards "*" and "?", and names of the folder itself (".").
bool IsSafeRelativeName(const std::string& Name);
// True when Path, resolved (case, "..", symbolic links of the existing part), is Root itself or
// lies inside it.
bool StaysInside(const std::string& Root, const std::string& Path);
// True when Path names something strictly inside Root, a link as the path to the link itself
// (what DeleteTree would remove there).
bool LiesStrictlyInside(const std::string& Root, const std::string& Path);
// Root + Name when Name is a safe relative name and the result stays inside Root; "" otherwise.
std::string SafeJoin(const std::string& Root, const std::string& Name);

// Reading and writing whole files (resolved paths through ResolvePath). Reading takes regular
// files only (not pipes or devices).
bool ReadFileBytes(const std::string& Path, std::string& Bytes);
// Writes Bytes to a temporary name beside Path, flushes it and renames it into place, so a failure
// mid-write leaves the old file as it was. Creates the folder when missing.
bool WriteFileAtomic(const std::string& Path, const std::string& Bytes);

// Puts the folder Written (made beside Target, e.g. with CreateUniqueFolder in Target's parent) in
// Target's place in one step, then deletes the old Target. A failure leaves Target as it was.
bool ReplaceFolder(const std::string& Written, const std::string& Target);

// Makes a new folder with a unique name (Prefix + random letters) inside Parent and returns its
// real path ("" on failure). For scratch folders: tests, a folder written beside and swapped in.
std::string CreateUniqueFolder(const std::string& Parent, const std::string& Prefix);

// Forgets every cached folder listing (tests; after bulk changes made by other means).
void FlushPathCache();
