// Reading ".pox" files: finding the bytes, the class of the type code, the header, the image.
#include <array>
#include <cstring>

#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/resources/StaticResources.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"

namespace {

// Turns a resource name into a loaded TResource: the name is normalised, the bytes are fetched
// from disk or an archive, and the type code in them picks the class that then reads its header
// and image. The Makers table links codes to classes and can be extended at run time through
// RegisterResourceClass. The stream position carries the state between the parsing steps, so they
// must run in file order: magic, four-byte prefix, header, image. A resource opened on demand
// stops after the header, and LoadImage later finds the file again by name and walks the same
// layout to reach the image.
constexpr char PoxMagic[4] = {'P', 'O', 'X', 'A'};
constexpr uint8_t ImageMarker[2] = {0x42, 0x42};

// A null Maker marks a free entry; FindMaker skips such entries and RegisterResourceClass fills
// them.
struct TMakerEntry {
  char Code[2];
  TResourceMaker Maker;
};

template <class T> TResource* Make(const std::string&, const std::string&) { return new T; }

// The classes of this unit, then room for the ones that register (constant-initialised).
std::array<TMakerEntry, 16> Makers = {{
    {{'S', 'T'}, &Make<TStaticResource>},
    {{'D', 'S'}, &Make<TDoorResource>},
    {{'T', 'T'}, &Make<TTileResource>},
    {{'P', 'R'}, &Make<TProjectileResource>},
    {{'S', 'C'}, &Make<TCastResource>},
    {{'I', 'I'}, &Make<TInventoryResource>},
    {{'S', 'P'}, &Make<TResource>},
}};

// The match is case-sensitive and needs exactly two characters, so "st" does not find the entry
// for "ST".
TMakerEntry* FindMaker(const std::string& Code) {
  if (Code.size() != 2) return nullptr;
  for (TMakerEntry& E : Makers)
    if (E.Maker && E.Code[0] == Code[0] && E.Code[1] == Code[1]) return &E;
  return nullptr;
}

void StreamFromString(const std::string& Bytes, TMemoryStream& Stream) {
  Stream.Clear();
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  // Writing leaves the position at the end; without the rewind the magic check would read nothing.
  Stream.SetPosition(0);
}

// A colon in second place counts as a drive letter, so "c:art.pox" is treated as a full name even
// without a slash.
bool IsAbsoluteName(const std::string& Name) {
  return !Name.empty() && (Name[0] == '/' || Name[0] == '\\' || (Name.size() > 1 && Name[1] == ':'));
}

// A program-made full name is read when it lies in one of the game's own folders.
bool InsideGameFolders(const std::string& Name) {
  for (const std::string* Root : {&GamePath, &ArtPath, &SaveGamePath})
    if (!Root->empty() && StaysInside(*Root, Name)) return true;
  return false;
}

bool ReadDisk(const std::string& Path, TMemoryStream& Bytes) {
  std::string Data;
  if (Path.empty() || !FileExists(Path) || !ReadFileBytes(Path, Data)) return false;
  StreamFromString(Data, Bytes);
  return true;
}

// The prefixes are lower case and compared exactly, so the name must already have gone through
// ResourceFileName. Names under "tiles" and "static" share one archive.
TPakManager* ArchiveFor(const std::string& Name) {
  if (Name.starts_with("sprite")) return SpriteLib;
  if (Name.starts_with("static")) return StaticLib;
  if (Name.starts_with("engine")) return EngineLib;
  if (Name.starts_with("tiles")) return StaticLib;
  return nullptr;
}

bool ReadArchive(const std::string& Name, TMemoryStream& Bytes) {
  TPakManager* Pak = ArchiveFor(Name);
  if (!Pak || !Pak->IsInPAK(Name)) return false;
  TPakStream Entry = Pak->ExtractImage(Name);
  bool Found = false;
  if (Entry) {
    Entry->SetPosition(0);
    Bytes.Clear();
    Bytes.CopyFrom(*Entry, 0);
    Bytes.SetPosition(0);
    Found = true;
  }
  // Runs whether or not an entry came back, to pair with the extraction above.
  Pak->ReleaseFile(Name);
  return Found;
}

bool HasMagic(TStream& Stream) {
  char Magic[4] = {};
  return Stream.Read(Magic, 4) == 4 && std::memcmp(Magic, PoxMagic, 4) == 0;
}

// The header length must leave the header inside the file.
std::string ReadHeaderText(TStream& Stream, bool ToEnd) {
  // Left is measured before the length field is read, so the check below takes off that field's 4
  // bytes: with 104 bytes left, the longest header allowed is 100.
  const int64_t Left = Stream.Size() - Stream.Position();
  int64_t Length = Left;
  if (!ToEnd) {
    Length = ReadLE32(Stream);
    if (Length > Left - 4) throw EReadError("Header length " + IntToStr(Length) + " past the end of the file");
  }
  std::string Text(size_t(Length), '\0');
  if (Length) Stream.ReadBuffer(Text.data(), Length);
  return Text;
}

void CheckImageSize(const TResource& R) {
  if (R.ImageWidth < 0 || R.ImageHeight < 0 || R.ImageWidth > MaxResourceImageSize ||
      R.ImageHeight > MaxResourceImageSize)
    throw EReadError("Image size out of range (" + IntToStr(R.ImageWidth) + " x " + IntToStr(R.ImageHeight) + ")");
}

// Returns null for a wrong magic, an unknown type code or a missing image marker, and throws for a
// header length, image size or image stream that cannot be right. The caller has to handle both
// outcomes.
std::unique_ptr<TResource> ReadPox(TStream& Stream, const std::string& FileName, bool OnDemand) {
  if (!HasMagic(Stream)) return nullptr;
  char Prefix[4];
  Stream.ReadBuffer(Prefix, 4);  // the type code and two bytes not interpreted
  const std::string Code(Prefix, 2);
  std::unique_ptr<TResource> R = CreateResourceOfType(Code, FileName);
  if (!R) return nullptr;
  const bool Layered = Code == "LC";
  {
    // The parsed header lives only in this block, so LoadData must copy whatever the resource
    // needs later; TStaticResource keeps the whole text in IniText for this reason.
    TStringIniFile Ini(ReadHeaderText(Stream, Layered));
    R->LoadData(Ini);
  }
  // Must follow LoadData, which is what fills in the sizes.
  CheckImageSize(*R);
  // A layered resource's header runs to the end of the file, so no image follows it, and it is not
  // marked OnDemand because there is nothing to fetch later. For the others Loaded becomes true
  // here while Image is still null, so drawing code has to test Image and call LoadImage.
  if (Layered || OnDemand) {
    R->OnDemand = !Layered;
    R->Loaded = true;
    R->SetReload(true);
    return R;
  }
  if (!R->ReadImage(Stream)) return nullptr;
  R->Loaded = true;
  R->SetReload(true);
  return R;
}

}  // namespace

// A code that is already known gets its maker replaced, which lets a later registration override a
// built-in class. A new code takes the first free entry; the table holds 16, of which 7 are filled
// at the start, and once it is full a new code is not stored.
void RegisterResourceClass(const std::string& TypeCode, TResourceMaker Maker) {
  if (TypeCode.size() != 2) return;
  if (TMakerEntry* E = FindMaker(TypeCode)) {
    E->Maker = Maker;
    return;
  }
  for (TMakerEntry& E : Makers)
    if (!E.Maker) {
      E = TMakerEntry{{TypeCode[0], TypeCode[1]}, Maker};
      return;
    }
}

TResourceMaker ResourceClassMaker(const std::string& TypeCode) {
  const TMakerEntry* E = FindMaker(TypeCode);
  return E ? E->Maker : nullptr;
}

// The maker hands over a plain new object, and the unique_ptr takes ownership of it here. An
// unknown code gives null.
std::unique_ptr<TResource> CreateResourceOfType(const std::string& TypeCode, const std::string& FileName) {
  const TMakerEntry* E = FindMaker(TypeCode);
  return std::unique_ptr<TResource>(E ? E->Maker(TypeCode, FileName) : nullptr);
}

std::string ResourceFileName(const std::string& FileName) {
  std::string Name = FileName;
  // An extension other than ".pox" is replaced, not appended to: "Static/Wall.TGA" becomes
  // "static/wall.pox", and "door.v2" becomes "door.pox".
  if (LowerCase(ExtractFileExt(Name)) != ".pox") Name = ChangeFileExt(Name, ".pox");
  return LowerCase(Name);
}

// The file itself (a relative name inside the game folder, or a full name inside one of the
// game's folders), then under the art folder, then the archive of the name's first letters. A
// name that would leave its folder is found nowhere.
bool FindResourceBytes(const std::string& Name, TMemoryStream& Bytes) {
  if (IsAbsoluteName(Name)) return InsideGameFolders(Name) && ReadDisk(Name, Bytes);
  if (!IsSafeRelativeName(Name)) return false;
  // Loose files are tried before the archive, so a file in the game or art folder takes the place
  // of the packed one with the same name.
  if (!GamePath.empty() && ReadDisk(SafeJoin(GamePath, Name), Bytes)) return true;
  if (!ArtPath.empty() && ReadDisk(SafeJoin(ArtPath, Name), Bytes)) return true;
  return ReadArchive(Name, Bytes);
}

// A missing or empty file is logged and gives null, while an exception is logged and passed on.
// The maker receives the name as the caller wrote it, not the normalised one used for the search.
std::unique_ptr<TResource> LoadResource(const std::string& FileName, bool OnDemand) {
  const std::string Name = ResourceFileName(FileName);
  try {
    TMemoryStream Bytes;
    if (!FindResourceBytes(Name, Bytes) || Bytes.Size() == 0) {
      if (Log) Log->Log("*** Error File Not Found: " + Name);
      return nullptr;
    }
    return ReadPox(Bytes, FileName, OnDemand);
  } catch (const std::exception& E) {
    if (Log) Log->LogErrorFmt("Resource.LoadResource", "Failure during %s -- %s", {FileName, std::string(E.what())});
    throw;
  }
}

std::unique_ptr<TResource> OpenResourceEx(const std::string& FileName, bool OnDemand) {
  std::unique_ptr<TResource> R = LoadResource(FileName, OnDemand);
  // LoadImage searches by this name and does nothing when it is empty, so a resource opened on
  // demand depends on this assignment. ReadResource skips this step.
  if (R) R->FileName = FileName;
  return R;
}

std::unique_ptr<TResource> OpenResource(const std::string& FileName) { return OpenResourceEx(FileName, false); }

std::unique_ptr<TResource> ReadResource(const std::string& FileName) { return LoadResource(FileName, false); }

// Expects the stream to stand right behind the header. The sprite is decoded into a new object and
// swapped in only when complete, so a damaged stream leaves the current Image untouched.
bool TResource::ReadImage(TStream& Stream) {
  uint8_t Marker[2] = {};
  if (Stream.Read(Marker, 2) != 2 || std::memcmp(Marker, ImageMarker, 2) != 0) return false;
  auto NewImage = std::make_unique<TRLESprite>();
  if (!NewImage->LoadFromStream(Stream)) throw EReadError("Damaged run-length stream");
  Image = std::move(NewImage);
  return true;
}

// The recorded name gets the loader's extension rule too, so a resource opened without ".pox"
// finds its image.
void TResource::LoadImage() {
  // An image that is already there is kept, so drawing code may call this repeatedly.
  if (Image) return;
  GuardTag("TResource.LoadImage", [&] {
    FileName = LowerCase(FileName);
    TMemoryStream Bytes;
    if (FileName.empty() || !FindResourceBytes(ResourceFileName(FileName), Bytes)) return;
    if (!HasMagic(Bytes)) return;
    char Prefix[4];
    Bytes.ReadBuffer(Prefix, 4);
    if (std::string(Prefix, 2) == "LC") return;  // layered: no image of its own
    // The text is thrown away; the call is needed to move the stream past the header to the image
    // marker.
    ReadHeaderText(Bytes, false);
    ReadImage(Bytes);
  });
}
