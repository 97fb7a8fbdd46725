// The class-library stand-ins the engine is written against: streams, string lists, object lists.
// Semantics follow the classic class library the game was designed on (0-based indices, 8-bit text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event: the sender first. Copy a handler before calling it, since handlers may rebind or free
// their owner while they run.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised by the stand-ins where the class library raised; carries the library's message text.
class EPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EReadError : public EPlatformError { using EPlatformError::EPlatformError; };
class EWriteError : public EPlatformError { using EPlatformError::EPlatformError; };
class EFOpenError : public EPlatformError { using EPlatformError::EPlatformError; };
class EFCreateError : public EPlatformError { using EPlatformError::EPlatformError; };
class EStringListError : public EPlatformError { using EPlatformError::EPlatformError; };
// The silent abort: unwinds without a message (a constructor that must fail quietly).
class EAbort : public EPlatformError { using EPlatformError::EPlatformError; };

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Reads up to Count bytes, returns how many were read.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size() const = 0;
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t Position() const { return const_cast<TStream*>(this)->Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  // Exactly Count bytes or EReadError ("Stream read error"); the typed way readers stay in bounds.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);  // all Count bytes or EWriteError ("Stream write error")
  // Copies Count bytes from Source at its position (Count 0: the whole of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);

  template <class T> T ReadValue() { T v{}; ReadBuffer(&v, sizeof v); return v; }
  template <class T> void WriteValue(const T& v) { WriteBuffer(&v, sizeof v); }
};

class TMemoryStream : public TStream {
 public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override { return static_cast<int64_t>(Data.size()); }
  void SetSize(int64_t NewSize) override;
  uint8_t* Memory() { return Data.data(); }
  const uint8_t* Memory() const { return Data.data(); }
  void Clear() { Data.clear(); Pos = 0; }
  void LoadFromFile(const std::string& FileName);  // real (already resolved) path
  void SaveToFile(const std::string& FileName) const;

 private:
  std::vector<uint8_t> Data;
  int64_t Pos = 0;
};

enum TFileMode : uint32_t { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFF00 };
enum TShareMode : uint32_t { fmShareCompat = 0, fmShareExclusive = 0x10, fmShareDenyWrite = 0x20,
                             fmShareDenyNone = 0x40 };
// Open mode | share mode, without the warning C++20 gives for mixing two enumerations.
constexpr uint32_t operator|(TFileMode Mode, TShareMode Share) { return uint32_t(Mode) | uint32_t(Share); }

// A file on disk. Paths given here are real paths; game paths go through Files first.
// fmShareExclusive takes an exclusive advisory lock: a second exclusive open fails.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, uint32_t Mode);  // raises EFOpenError / EFCreateError
  ~TFileStream() override;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override;
  void SetSize(int64_t NewSize) override;
  int Handle() const { return Fd; }
  void FlushToDisk();  // FlushFileBuffers

 private:
  int Fd = -1;
};

// TStringList: strings with optional objects. Not sorted by default, duplicates accepted,
// case-insensitive finding (as the class library on Windows). An owning list frees its objects.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : OwnsObjects(OwnsObjects) {}
  ~TStringList() override;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int Count() const { return static_cast<int>(Items.size()); }
  const std::string& operator[](int Index) const { return Get(Index); }
  const std::string& Get(int Index) const;           // EStringListError "List index out of bounds (%d)"
  void Put(int Index, const std::string& S);
  TObject* Objects(int Index) const;
  void PutObject(int Index, TObject* Obj);

  int Add(const std::string& S);                      // returns the index (sorted: its place)
  int AddObject(const std::string& S, TObject* Obj);
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* Obj);
  void Delete(int Index);                             // frees the object when OwnsObjects
  void Clear();
  void Exchange(int A, int B);
  void Move(int From, int To);

  int IndexOf(const std::string& S) const;            // first match; -1 when absent
  int IndexOfName(const std::string& Name) const;     // first "Name=..." line
  int IndexOfObject(const TObject* Obj) const;
  bool Find(const std::string& S, int& Index) const;  // sorted lists: binary search, Index = place

  std::string Names(int Index) const;                 // text before the first "="
  std::string ValueFromIndex(int Index) const;        // text after the first "="
  std::string Values(const std::string& Name) const;  // "" when absent
  void SetValue(const std::string& Name, const std::string& Value);  // empty Value deletes

  // Lines joined with CR LF (each ended by CR LF); setting splits at CR LF, LF or CR, after a
  // UTF-8 byte-order mark at the start (what editors write), which is skipped.
  std::string Text() const;
  void SetText(const std::string& Text);
  // Comma text: items joined by ","; items with blanks, commas or quotes are double-quoted.
  // Setting splits at commas and at blanks outside double quotes.
  std::string CommaText() const;
  void SetCommaText(const std::string& Text);
  std::string DelimitedText(char Delimiter) const;
  void SetDelimitedText(char Delimiter, const std::string& Text);  // as SetCommaText, another delimiter

  void LoadFromFile(const std::string& FileName);     // real path; EFOpenError when missing
  void LoadFromStream(TStream& Stream);               // from the position to the end
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;
  void Assign(const TStringList& Source);             // strings and object pointers (not owned copies)
  void Sort();

  bool Sorted() const { return IsSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates = TDuplicates::dupAccept;   // only consulted while sorted
  bool CaseSensitive = false;
  bool OwnsObjects = false;

 private:
  struct Item { std::string Str; TObject* Obj = nullptr; };
  std::vector<Item> Items;
  bool IsSorted = false;
  int Compare(const std::string& A, const std::string& B) const;
  void CheckIndex(int Index) const;
};

// TList: a plain pointer list (owns nothing).
class TList : public TObject {
 public:
  int Count() const { return static_cast<int>(Items.size()); }
  void* operator[](int Index) const { return Get(Index); }
  void* Get(int Index) const;                         // EPlatformError "List index out of bounds (%d)"
  void Put(int Index, void* P);
  int Add(void* P) { Items.push_back(P); return Count() - 1; }
  void Insert(int Index, void* P);
  void Delete(int Index);
  int Remove(void* P);                                // index it had, or -1
  int IndexOf(const void* P) const;
  void Clear() { Items.clear(); }

 private:
  std::vector<void*> Items;
};
