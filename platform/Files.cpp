// The path resolver and the file and folder operations built on it.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

// Splits at both separators; empty components (doubled separators) are dropped.
std::vector<std::string> SplitPath(const std::string& Path) {
  // A leading separator leaves no trace: "/a//b/" and "a/b" both give a, b. Callers that need to
  // tell them apart look at the first character themselves.
  std::vector<std::string> Parts;
  std::string Part;
  for (char C : Path) {
    if (IsPathDelimiter(C)) {
      if (!Part.empty()) Parts.push_back(std::move(Part));
      // A moved-from string has unspecified contents, so it must be cleared before it is filled
      // again.
      Part.clear();
    } else {
      Part += C;
    }
  }
  if (!Part.empty()) Parts.push_back(std::move(Part));
  return Parts;
}

std::string CurrentFolder() {
  char Buf[PATH_MAX];
  // When the current folder cannot be read, relative paths start at the root.
  return ::getcwd(Buf, sizeof Buf) ? std::string(Buf) : std::string("/");
}

// "" stands for the root while a path is built component by component.
std::string AsFolder(const std::string& Built) { return Built.empty() ? "/" : Built; }

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", "/" gives itself and a bare "a"
// gives ".".
std::string ParentOf(const std::string& RealPath) {
  std::string P = RealPath;
  while (P.size() > 1 && P.back() == '/') P.pop_back();
  size_t Slash = P.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : P.substr(0, Slash);
}

// "/a/b/" gives "b"; the root has no last component and gives "".
std::string LastComponent(const std::string& RealPath) {
  std::string P = RealPath;
  while (P.size() > 1 && P.back() == '/') P.pop_back();
  size_t Slash = P.rfind('/');
  return Slash == std::string::npos ? P : P.substr(Slash + 1);
}

// ---- The listing cache ----

struct TListing {
  // lower-cased name -> the real names that differ only in case, sorted
  std::unordered_map<std::string, std::vector<std::string>> ByLower;
  timespec FolderTime{};  // the folder's modification time when it was read
  // Taken from the real-time clock, so it can be compared with the folder's time.
  timespec ReadAt{};      // when it was read
};

// There is no ageing of single entries: at this count the whole cache is emptied.
constexpr size_t MaxCachedFolders = 512;
// Folder times are coarse on some file systems: a listing taken this soon after the folder's last
// change may miss an entry made in the same tick, so a miss re-reads it.
constexpr time_t RacyWindowSeconds = 2;

// Guards the map behind Cache(). It is not recursive, so a function that holds it must not call
// LookupEntry, ForgetFolder, ForgetTree or FlushPathCache.
std::mutex CacheMutex;

std::unordered_map<std::string, TListing>& Cache() {
  static std::unordered_map<std::string, TListing> Listings;
  return Listings;
}

// The listing is built in a local and moved to Out at the end, so a failure leaves Out as it was.
bool ReadListing(const std::string& Folder, TListing& Out) {
  struct stat St {};
  if (::stat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return false;
  DIR* D = ::opendir(Folder.c_str());
  if (!D) return false;
  TListing L;
  // This time was read before the entries. A change made during the reading then gives the folder
  // a newer time than the stored one, and the next miss notices it.
  L.FolderTime = St.st_mtim;
  ::clock_gettime(CLOCK_REALTIME, &L.ReadAt);
  while (dirent* E = ::readdir(D)) {
    std::string Name = E->d_name;
    if (Name == "." || Name == "..") continue;
    L.ByLower[LowerCase(Name)].push_back(Name);
  }
  ::closedir(D);
  // Sorting makes the choice among names that differ only in case independent of the order the
  // folder returns them in.
  for (auto& [Key, Names] : L.ByLower) std::sort(Names.begin(), Names.end());
  Out = std::move(L);
  return true;
}

bool FolderMayHaveChanged(const std::string& Folder, const TListing& L) {
  struct stat St {};
  // Counting a failed stat as a change makes the caller re-read the folder, fail and drop the
  // stale listing.
  if (::stat(Folder.c_str(), &St) != 0) return true;
  if (St.st_mtim.tv_sec != L.FolderTime.tv_sec || St.st_mtim.tv_nsec != L.FolderTime.tv_nsec) return true;
  // A folder changed at second 100 and read at 101 is still doubtful (1 < 2); read at 105 it is
  // trusted until its time moves.
  return L.ReadAt.tv_sec - L.FolderTime.tv_sec < RacyWindowSeconds;
}

bool FindInListing(const TListing& L, const std::string& Name, std::string& Real) {
  auto It = L.ByLower.find(LowerCase(Name));
  if (It == L.ByLower.end()) return false;
  const std::vector<std::string>& Names = It->second;
  // The exact spelling wins; otherwise the first in byte order, where capitals come first. With
  // "SAVE" and "save" present, "Save" finds "SAVE".
  Real = std::find(Names.begin(), Names.end(), Name) != Names.end() ? Name : Names.front();
  return true;
}

// Looks Name up in Folder. Fresh: read the folder now whatever the cache holds.
bool LookupEntry(const std::string& Folder, const std::string& Name, bool Fresh, std::string& Real) {
  // Held through the folder reads as well, since It must stay valid until the end.
  std::lock_guard<std::mutex> Lock(CacheMutex);
  auto& C = Cache();
  auto It = C.find(Folder);
  bool JustRead = false;
  if (It == C.end() || Fresh) {
    TListing L;
    if (!ReadListing(Folder, L)) {
      if (It != C.end()) C.erase(It);
      return false;
    }
    // Clearing invalidates It, which the insertion then sets anew.
    if (C.size() >= MaxCachedFolders) C.clear();
    It = C.insert_or_assign(Folder, std::move(L)).first;
    JustRead = true;
  }
  // A hit is returned without checking the folder again, so the name may have vanished since.
  // ResolveExisting catches that when its stat fails.
  if (FindInListing(It->second, Name, Real)) return true;
  // A miss from a listing read a moment ago is final; an older listing is checked against the
  // folder first.
  if (JustRead || !FolderMayHaveChanged(Folder, It->second)) return false;
  if (!ReadListing(Folder, It->second)) {
    C.erase(It);
    return false;
  }
  return FindInListing(It->second, Name, Real);
}

// Folder must be spelled as Resolve builds it, without a trailing separator, or nothing is erased.
void ForgetFolder(const std::string& Folder) {
  std::lock_guard<std::mutex> Lock(CacheMutex);
  Cache().erase(Folder);
}

// Forgets Folder and every folder below it (after a folder was deleted or renamed).
void ForgetTree(const std::string& Folder) {
  std::lock_guard<std::mutex> Lock(CacheMutex);
  auto& C = Cache();
  // The added separator keeps "/a/bc" in the cache when "/a/b" is forgotten.
  const std::string Prefix = Folder == "/" ? "/" : Folder + "/";
  for (auto It = C.begin(); It != C.end();)
    It = (It->first == Folder || It->first.compare(0, Prefix.size(), Prefix) == 0) ? C.erase(It) : std::next(It);
}

void ForgetParentOf(const std::string& RealPath) { ForgetFolder(ParentOf(RealPath)); }

// ---- Resolution ----

struct TResolved {
  std::string Real;
  bool AllFound = false;  // every component was found in a listing
};

TResolved Resolve(const std::string& Path, bool Fresh) {
  TResolved R;
  if (Path.empty()) return R;
  std::string Built = IsPathDelimiter(Path[0]) ? std::string() : CurrentFolder();
  // Each component is added with its own "/" in front, so the root must be empty here to avoid
  // "//name".
  if (Built == "/") Built.clear();
  bool Found = true;
  for (const std::string& Part : SplitPath(Path)) {
    if (Part == ".") continue;
    if (Part == "..") {  // left to the kernel, which knows where a linked folder's parent is
      Built += "/..";
      continue;
    }
    std::string Real;
    if (Found && LookupEntry(AsFolder(Built), Part, Fresh, Real)) {
      Built += "/" + Real;
    } else {
      // Below a missing component there is nothing to look up, so the rest is kept as written.
      // With only /data/Maps on disk, "/DATA/maps/New/x" gives "/data/Maps/New/x".
      Found = false;
      Built += "/" + Part;
    }
  }
  R.Real = AsFolder(Built);
  // A trailing separator matters to the kernel: it demands a folder and makes lstat follow a link,
  // so it is kept.
  if (IsPathDelimiter(Path.back()) && R.Real != "/") R.Real += "/";
  R.AllFound = Found;
  return R;
}

// Resolves an existing path and stats it (following links unless NoFollow). A cached name that
// has vanished (renamed or deleted by others) is looked up once more from fresh listings.
bool ResolveExisting(const std::string& Path, std::string& Real, struct stat& St, bool NoFollow = false) {
  auto StatIt = [&](const std::string& P) {
    return (NoFollow ? ::lstat(P.c_str(), &St) : ::stat(P.c_str(), &St)) == 0;
  };
  TResolved R = Resolve(Path, false);
  Real = R.Real;
  if (Real.empty()) return false;
  if (StatIt(Real)) return true;
  // A component that was not found already had its folder checked for changes, so only a path made
  // up of cached hits is worth a fresh look.
  if (!R.AllFound) return false;
  Real = Resolve(Path, true).Real;
  return StatIt(Real);
}

// ---- Canonical paths for the containment checks ----

// The absolute path with case resolved, "." and ".." removed and every symbolic link of the
// existing part replaced by its target (the last component's link kept when KeepLastLink).
// False when a link cannot be followed (dangling or looping): its target is unknown.
bool CanonicalPath(const std::string& Path, std::string& Out, bool KeepLastLink) {
  // Resolve fixes the case but leaves ".." and links in place; the loop below removes those from
  // the root down.
  std::string Resolved = Resolve(Path, false).Real;
  if (Resolved.empty()) return false;
  std::vector<std::string> Parts = SplitPath(Resolved);
  std::string Cur;
  for (size_t I = 0; I < Parts.size(); ++I) {
    const std::string& Part = Parts[I];
    if (Part == ".") continue;
    if (Part == "..") {
      // Cur holds no links at this point, so cutting its last component gives the real parent. At
      // the root it stays empty, and further ".." have no effect.
      size_t Slash = Cur.rfind('/');
      Cur = Slash == std::string::npos ? std::string() : Cur.substr(0, Slash);
      continue;
    }
    std::string Next = Cur + "/" + Part;
    struct stat St {};
    // A component that does not exist fails lstat and is kept as text, so paths yet to be created
    // work too.
    if (::lstat(Next.c_str(), &St) == 0 && S_ISLNK(St.st_mode) && !(KeepLastLink && I + 1 == Parts.size())) {
      char Buf[PATH_MAX];
      if (!::realpath(Next.c_str(), Buf)) return false;
      Next = Buf;
      if (Next == "/") Next.clear();
    }
    Cur = Next;
  }
  Out = AsFolder(Cur);
  return true;
}

// Compares text, so both paths must come from CanonicalPath. With root "/a/b", "/a/b/c" passes,
// while "/a/bc/d" fails at the separator and "/a/b" itself is too short.
bool IsStrictlyInside(const std::string& Root, const std::string& Path) {
  if (Root == "/") return Path != "/";
  return Path.size() > Root.size() + 1 && Path.compare(0, Root.size(), Root) == 0 && Path[Root.size()] == '/';
}

// Removes Name in DirFd with everything below it; links are removed, never followed.
bool RemoveEntryAt(int DirFd, const std::string& Name, int Depth) {
  constexpr int MaxDepth = 256;
  struct stat St {};
  // An entry that is already gone counts as removed, here and at the unlink calls below.
  if (::fstatat(DirFd, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(St.st_mode)) return ::unlinkat(DirFd, Name.c_str(), 0) == 0 || errno == ENOENT;
  if (Depth >= MaxDepth) return false;
  // Opening relative to DirFd keeps the walk in the folder already open, even if a folder above it
  // is renamed. O_NOFOLLOW makes the open fail if a link has taken the name since the check.
  int Fd = ::openat(DirFd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) return false;
  // On success D takes over Fd and closedir closes it, so Fd is closed by hand only when this
  // fails.
  DIR* D = ::fdopendir(Fd);
  if (!D) {
    ::close(Fd);
    return false;
  }
  // Names are collected before anything is removed, because readdir may or may not report entries
  // that change while it runs.
  std::vector<std::string> Names;
  while (dirent* E = ::readdir(D)) {
    std::string N = E->d_name;
    if (N != "." && N != "..") Names.push_back(N);
  }
  bool Ok = true;
  // The call stands left of &&, so one failure does not stop the remaining entries from being
  // removed.
  for (const std::string& N : Names) Ok = RemoveEntryAt(::dirfd(D), N, Depth + 1) && Ok;
  ::closedir(D);
  return Ok && (::unlinkat(DirFd, Name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// On a mismatch the last star takes one more character and matching resumes after it. For "aab"
// and "*ab" the first try fails at the second "a"; the star then takes one "a" and "ab" matches.
bool Glob(const char* Name, const char* Mask) {
  const char* StarMask = nullptr;
  const char* StarName = nullptr;
  // Folds ASCII letters only. Matching goes byte by byte, so "?" stands for one byte, not for a
  // whole UTF-8 character.
  auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? char(C + 32) : C; };
  while (*Name) {
    if (*Mask == '*') {
      StarMask = ++Mask;
      StarName = Name;
    } else if (*Mask == '?' || (*Mask && Lower(*Mask) == Lower(*Name))) {
      ++Mask;
      ++Name;
    } else if (StarMask) {
      Mask = StarMask;
      Name = ++StarName;
    } else {
      return false;
    }
  }
  while (*Mask == '*') ++Mask;
  // Mask text left over after the trailing stars means the name was too short.
  return *Mask == '\0';
}

// Together with the process id this keeps temporary names apart between threads and between
// running processes.
std::atomic<unsigned> TempCounter{0};

}  // namespace

// A link in the last place is not followed, so a dangling one still counts as existing. For a path
// that does not exist yet, the existing part gets its real case and the rest stays as written.
std::string ResolvePath(const std::string& Path) {
  std::string Real;
  struct stat St {};
  if (ResolveExisting(Path, Real, St, true)) return Real;
  return Resolve(Path, false).Real;
}

bool FileExists(const std::string& Path) {
  std::string Real;
  struct stat St {};
  // Links are followed, so a dangling link does not exist here. Pipes and devices do count as
  // files.
  return ResolveExisting(Path, Real, St) && !S_ISDIR(St.st_mode);
}

std::string ResolveFile(const std::string& Path) {
  std::string Real;
  struct stat St {};
  return ResolveExisting(Path, Real, St) && !S_ISDIR(St.st_mode) ? Real : std::string();
}

bool DirectoryExists(const std::string& Path) {
  std::string Real;
  struct stat St {};
  return ResolveExisting(Path, Real, St) && S_ISDIR(St.st_mode);
}

bool ForceDirectories(const std::string& Path) {
  if (Path.empty()) return false;
  if (DirectoryExists(Path)) return true;
  std::string Real = ResolvePath(Path);
  std::string Built;
  for (const std::string& Part : SplitPath(Real)) {
    Built += "/" + Part;
    // Failures are ignored, since most often the folder is simply there already. The stat at the
    // end decides, which also covers a folder made by another process meanwhile.
    if (::mkdir(Built.c_str(), 0777) == 0) ForgetParentOf(Built);
  }
  struct stat St {};
  return ::stat(Real.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool CreateDir(const std::string& Path) {
  std::string Real = ResolvePath(Path);
  if (Real.empty() || ::mkdir(Real.c_str(), 0777) != 0) return false;
  ForgetParentOf(Real);
  return true;
}

bool DeleteFile(const std::string& Path) {
  std::string Real;
  struct stat St {};
  // The link itself is examined, so a link to a folder is deleted like a file and its target
  // stays.
  if (!ResolveExisting(Path, Real, St, true) || S_ISDIR(St.st_mode)) return false;
  bool Ok = ::unlink(Real.c_str()) == 0;
  // Done after a failure too, since the entry may have failed to go because it was already gone.
  ForgetParentOf(Real);
  return Ok;
}

bool RemoveDir(const std::string& Path) {
  std::string Real;
  struct stat St {};
  // A link to a folder is refused here; rmdir in turn refuses a folder that is not empty.
  if (!ResolveExisting(Path, Real, St, true) || !S_ISDIR(St.st_mode)) return false;
  bool Ok = ::rmdir(Real.c_str()) == 0;
  ForgetTree(Real);
  ForgetParentOf(Real);
  return Ok;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  std::string OldReal;
  struct stat OldSt {};
  if (!ResolveExisting(OldName, OldReal, OldSt, true)) return false;
  std::string NewReal = ResolvePath(NewName);
  if (NewReal.empty()) return false;
  struct stat NewSt {};
  // Resolving ignores case, so renaming "save.dat" to "Save.dat" finds the old file under the new
  // name. Device and inode tell that case from a different entry, which is never overwritten by
  // this path.
  if (::lstat(NewReal.c_str(), &NewSt) == 0) {
    bool SameEntry = NewSt.st_dev == OldSt.st_dev && NewSt.st_ino == OldSt.st_ino;
    if (!SameEntry) return false;
    // Only the case changes: the new name is taken as written.
    std::vector<std::string> Parts = SplitPath(NewName);
    if (Parts.empty()) return false;
    NewReal = ParentOf(NewReal) + "/" + Parts.back();
  }
  // The flag makes the kernel refuse a target that appeared after the check above. EINVAL is the
  // answer of a file system that lacks the flag, and a plain rename follows.
  bool Ok = ::renameat2(AT_FDCWD, OldReal.c_str(), AT_FDCWD, NewReal.c_str(), RENAME_NOREPLACE) == 0;
  if (!Ok && errno == EINVAL) Ok = ::rename(OldReal.c_str(), NewReal.c_str()) == 0;
  ForgetParentOf(OldReal);
  ForgetParentOf(NewReal);
  if (S_ISDIR(OldSt.st_mode)) ForgetTree(OldReal);
  return Ok;
}

bool IsReadOnly(const std::string& Path) {
  std::string Real;
  struct stat St {};
  // Tests the owner's write bit, not whether this process may write.
  return ResolveExisting(Path, Real, St) && (St.st_mode & S_IWUSR) == 0;
}

bool ClearReadOnlyAttr(const std::string& Path) {
  std::string Real;
  struct stat St {};
  if (!ResolveExisting(Path, Real, St)) return false;
  if (St.st_mode & S_IWUSR) return true;
  // The mask drops the file type bits and keeps the permissions. Only the owner's bit returns, so
  // 0664 made read-only is 0444 and then becomes 0644.
  return ::chmod(Real.c_str(), (St.st_mode & 07777) | S_IWUSR) == 0;
}

bool SetReadOnlyAttr(const std::string& Path) {
  std::string Real;
  struct stat St {};
  if (!ResolveExisting(Path, Real, St)) return false;
  return ::chmod(Real.c_str(), St.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

uint32_t PackDosDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  // Fields run from the year down to two-second steps, so packed values compare in time order.
  // 2000-01-02 03:04:06 gives 0x28221883, and 03:04:07 gives the same. The year must lie in 1980
  // to 2107 or it spills out of its seven bits.
  return (uint32_t(Year - 1980) << 25) | (uint32_t(Month) << 21) | (uint32_t(Day) << 16) |
         (uint32_t(Hour) << 11) | (uint32_t(Minute) << 5) | uint32_t(Second / 2);
}

// Times outside what the packed form holds (1980 to 2107) are clamped to its ends.
uint32_t DosDateTimeFromUnix(int64_t UnixSeconds) {
  time_t T = static_cast<time_t>(UnixSeconds);
  struct tm L {};
  // The packed form holds local time, so the same file gives another value in another time zone.
  if (!::localtime_r(&T, &L) || L.tm_year + 1900 < 1980) return PackDosDateTime(1980, 1, 1, 0, 0, 0);
  if (L.tm_year + 1900 > 2107) return PackDosDateTime(2107, 12, 31, 23, 59, 58);
  return PackDosDateTime(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min, L.tm_sec);
}

// The wide return type leaves room for -1 beside the full unsigned 32-bit range.
int64_t FileAge(const std::string& Path) {
  std::string Real;
  struct stat St {};
  if (!ResolveExisting(Path, Real, St)) return -1;
  return DosDateTimeFromUnix(St.st_mtim.tv_sec);
}

int64_t FileSize(const std::string& Path) {
  std::string Real;
  struct stat St {};
  if (!ResolveExisting(Path, Real, St)) return -1;
  return St.st_size;
}

bool MatchesMask(const std::string& Name, const std::string& Mask) {
  // "*.*" has to be handled before Glob, which would demand a dot in the name.
  if (Mask == "*" || Mask == "*.*") return true;
  if (Glob(Name.c_str(), Mask.c_str())) return true;
  // "name.*" also matches a name without any extension
  if (Mask.size() >= 2 && Mask.compare(Mask.size() - 2, 2, ".*") == 0 && Name.find('.') == std::string::npos)
    return Glob(Name.c_str(), Mask.substr(0, Mask.size() - 2).c_str());
  return false;
}

std::vector<TFoundFile> FindFiles(const std::string& Folder, const std::string& Pattern) {
  std::vector<TFoundFile> Found;
  std::string Real;
  struct stat St {};
  if (!ResolveExisting(Folder, Real, St) || !S_ISDIR(St.st_mode)) return Found;
  DIR* D = ::opendir(Real.c_str());
  if (!D) return Found;
  while (dirent* E = ::readdir(D)) {
    std::string Name = E->d_name;
    if (Name == "." || Name == ".." || !MatchesMask(Name, Pattern)) continue;
    struct stat LinkSt {}, TargetSt {};
    // The entry may have vanished since it was listed; then it is left out.
    if (::fstatat(::dirfd(D), Name.c_str(), &LinkSt, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The target supplies type, time and size. Without one the link's own data stands in, so a
    // dangling link is listed as a file.
    if (::fstatat(::dirfd(D), Name.c_str(), &TargetSt, 0) != 0) TargetSt = LinkSt;  // a dangling link
    TFoundFile F;
    F.Name = Name;
    F.IsSymLink = S_ISLNK(LinkSt.st_mode);
    F.IsDirectory = S_ISDIR(TargetSt.st_mode);
    F.Time = DosDateTimeFromUnix(TargetSt.st_mtim.tv_sec);
    F.Size = F.IsDirectory ? 0 : static_cast<int64_t>(TargetSt.st_size);
    Found.push_back(std::move(F));
  }
  ::closedir(D);
  std::sort(Found.begin(), Found.end(), [](const TFoundFile& A, const TFoundFile& B) {
    int C = CompareText(A.Name, B.Name);
    // Names that differ only in case compare equal at first; the exact comparison gives them a
    // fixed order.
    return C != 0 ? C < 0 : A.Name < B.Name;
  });
  return Found;
}

bool DeleteTree(const std::string& Path, const std::string& Root) {
  std::string RealRoot, Target;
  if (Path.empty() || Root.empty()) return false;
  // Root is followed to its real place, but a link at the end of Path is kept, so the link is
  // removed and not what it points to.
  if (!CanonicalPath(Root, RealRoot, false) || !CanonicalPath(Path, Target, true)) return false;
  struct stat St {};
  if (::stat(RealRoot.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return false;
  // Refuses Root itself as well as everything outside it.
  if (!IsStrictlyInside(RealRoot, Target)) return false;
  if (::lstat(Target.c_str(), &St) != 0) return false;
  int ParentFd = ::open(ParentOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ParentFd < 0) return false;
  bool Ok = RemoveEntryAt(ParentFd, LastComponent(Target), 0);
  ::close(ParentFd);
  ForgetTree(Target);
  ForgetParentOf(Target);
  FlushPathCache();  // the same folders may be cached under other spellings ("..", links)
  return Ok;
}

bool IsSafeRelativeName(const std::string& Name) {
  if (Name.empty() || IsPathDelimiter(Name[0])) return false;
  for (char C : Name) {
    unsigned char U = static_cast<unsigned char>(C);
    // The colon rules out drive prefixes such as "C:x".
    if (U < 0x20 || C == ':' || C == '*' || C == '?') return false;
  }
  bool NamesSomething = false;
  for (const std::string& Part : SplitPath(Name)) {
    // Refused wherever it stands, so "a/../b" fails although it would end up inside.
    if (Part == "..") return false;
    if (Part != ".") NamesSomething = true;
  }
  // "." and "./" consist of permitted parts but name nothing, so they fail.
  return NamesSomething;
}

bool StaysInside(const std::string& Root, const std::string& Path) {
  std::string RealRoot, Real;
  if (Root.empty() || Path.empty()) return false;
  if (!CanonicalPath(Root, RealRoot, false) || !CanonicalPath(Path, Real, false)) return false;
  // Root itself passes, and a link in the last place is judged by its target. LiesStrictlyInside
  // differs on both points.
  return Real == RealRoot || IsStrictlyInside(RealRoot, Real);
}

bool LiesStrictlyInside(const std::string& Root, const std::string& Path) {
  std::string RealRoot, Real;
  if (Root.empty() || Path.empty()) return false;
  if (!CanonicalPath(Root, RealRoot, false) || !CanonicalPath(Path, Real, true)) return false;
  return IsStrictlyInside(RealRoot, Real);
}

std::string SafeJoin(const std::string& Root, const std::string& Name) {
  if (Root.empty() || !IsSafeRelativeName(Name)) return std::string();
  std::string Joined = IsPathDelimiter(Root.back()) ? Root + Name : Root + "/" + Name;
  // The check of the name cannot see links: "sub/x" passes it even when sub is a link leading out
  // of Root, and fails here. The result keeps the case as given.
  return StaysInside(Root, Joined) ? Joined : std::string();
}

bool ReadFileBytes(const std::string& Path, std::string& Bytes) {
  std::string Real;
  struct stat St {};
  // Regular files only: reading a pipe or a device whole could block or never end.
  if (!ResolveExisting(Path, Real, St) || !S_ISREG(St.st_mode)) return false;
  try {
    TFileStream File(Real, fmOpenRead | fmShareDenyNone);
    std::string Out(static_cast<size_t>(File.Size()), '\0');
    // If the file shrank after its size was taken, this raises and the caller gets false. Bytes is
    // assigned after the read, so it is unchanged then.
    File.ReadBuffer(Out.data(), static_cast<int64_t>(Out.size()));
    Bytes = std::move(Out);
    return true;
  } catch (const EPlatformError&) {
    return false;
  }
}

bool WriteFileAtomic(const std::string& Path, const std::string& Bytes) {
  std::string Real = ResolvePath(Path);
  if (Real.empty() || Real.back() == '/') return false;
  std::string Folder = ParentOf(Real);
  if (!ForceDirectories(Folder)) return false;
  // The temporary file lies in the target's own folder because a rename cannot cross file systems.
  std::string Temp = Folder + "/." + LastComponent(Real) + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(TempCounter++);
  bool Ok = false;
  try {
    TFileStream File(Temp, fmCreate);
    struct stat Old {};
    if (::stat(Real.c_str(), &Old) == 0) ::fchmod(File.Handle(), Old.st_mode & 07777);  // keep its permissions
    File.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    Ok = ::fsync(File.Handle()) == 0;
  } catch (const EPlatformError&) {
    Ok = false;
  }
  // The stream is closed by now, at the end of the try block. The rename swaps the file in one
  // step, so readers see the old contents or the new.
  if (Ok) Ok = ::rename(Temp.c_str(), Real.c_str()) == 0;
  if (!Ok) ::unlink(Temp.c_str());
  int FolderFd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FolderFd >= 0) {
    ::fsync(FolderFd);  // makes the rename itself durable
    ::close(FolderFd);
  }
  ForgetFolder(Folder);
  return Ok;
}

bool ReplaceFolder(const std::string& Written, const std::string& Target) {
  std::string NewReal, TargetReal;
  struct stat St {};
  if (!ResolveExisting(Written, NewReal, St, true) || !S_ISDIR(St.st_mode)) return false;
  TargetReal = ResolvePath(Target);
  while (TargetReal.size() > 1 && TargetReal.back() == '/') TargetReal.pop_back();
  if (TargetReal.empty() || TargetReal == "/") return false;
  bool Ok;
  if (::lstat(TargetReal.c_str(), &St) != 0) {
    Ok = ::renameat2(AT_FDCWD, NewReal.c_str(), AT_FDCWD, TargetReal.c_str(), RENAME_NOREPLACE) == 0;
  } else if (!S_ISDIR(St.st_mode)) {
    // A file or a link in the target's place is not replaced.
    Ok = false;
  } else if (::renameat2(AT_FDCWD, NewReal.c_str(), AT_FDCWD, TargetReal.c_str(), RENAME_EXCHANGE) == 0) {
    Ok = true;  // NewReal now holds the old folder
  } else {
    // No exchange on this file system: move the old folder aside first.
    std::string Aside = ParentOf(TargetReal) + "/." + LastComponent(TargetReal) + ".old-" + std::to_string(::getpid()) +
                        "-" + std::to_string(TempCounter++);
    Ok = ::rename(TargetReal.c_str(), Aside.c_str()) == 0;
    // If the new folder cannot take the place, the old one is moved back.
    if (Ok && ::rename(NewReal.c_str(), TargetReal.c_str()) != 0) {
      ::rename(Aside.c_str(), TargetReal.c_str());
      Ok = false;
    }
    // NewReal must name the old folder from here on, as after an exchange, because the cleanup
    // below deletes it.
    if (Ok) NewReal = Aside;
  }
  // Whole trees have changed names, and DeleteTree resolves its paths through the cache, so the
  // flush must come first.
  FlushPathCache();
  // The result of the cleanup is not reported: the replacement has succeeded even if remains of
  // the old folder stay. With no earlier target NewReal is gone and there is nothing to delete.
  if (Ok && ::lstat(NewReal.c_str(), &St) == 0) DeleteTree(NewReal, ParentOf(NewReal));
  return Ok;
}

std::string CreateUniqueFolder(const std::string& Parent, const std::string& Prefix) {
  std::string Real = ResolvePath(Parent);
  if (Real.empty() || !ForceDirectories(Real)) return std::string();
  if (Real.back() != '/') Real += '/';
  std::string Template = Real + Prefix + "XXXXXX";
  // mkdtemp writes the chosen letters over the six X's in place, so Template then holds the new
  // folder's name.
  if (!::mkdtemp(Template.data())) return std::string();
  ForgetParentOf(Template);
  return Template;
}

void FlushPathCache() {
  std::lock_guard<std::mutex> Lock(CacheMutex);
  Cache().clear();
}
