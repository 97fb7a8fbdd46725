// The player's art file, written when a new character starts: the template text with the
// player's gender, then the player's frames. Everything is read before the file is touched, and
// the file is written beside and renamed into place, so a failure never leaves it short.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/RLESprite.h"
#include "base/globalDeclare.h"
#include "control/saves/SavedGames.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* PlayerTemplate = "engine\\playerdata\\playertemplate.dat";

// The template's lines with "Gender=" + Gender as the third, each ended with CR LF.
std::string PlayerText(const std::string& Gender) {
  std::string Bytes;
  if (!FileExists(ArtPath + PlayerTemplate) || !ReadFileBytes(ArtPath + PlayerTemplate, Bytes))
    throw EFOpenError("Cannot open file \"" + ArtPath + PlayerTemplate + "\"");
  TStringList Lines;
  Lines.SetText(Bytes);
  if (Lines.Count() < 2) throw EReadError("List index out of bounds (2)");
  Lines.Insert(2, "Gender=" + Gender);
  std::string Text;
  for (int I = 0; I < Lines.Count(); ++I) Text += Lines[I] + "\r\n";
  return Text;
}

void WritePox(const std::string& FileName, const std::string& Text, const TRLESprite& Sprite) {
  TMemoryStream Frames;
  Sprite.SaveToStream(Frames);
  std::string Bytes = "POXACC\r\n";
  AppendLE32(Bytes, uint32_t(Text.size()));
  Bytes += Text + "BB";
  Bytes.append(reinterpret_cast<const char*>(Frames.Memory()), size_t(Frames.Size()));
  Bytes += "BB";
  if (FileExists(FileName)) ClearReadOnlyAttr(FileName);
  if (!WriteFileAtomic(FileName, Bytes)) throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

TCharacter& ThePlayer() {
  if (!::Player) throw EPlatformError("no player");
  return *::Player;
}

}  // namespace

void WritePoxToDisk(const std::string& FileName) {
  TCharacter& P = ThePlayer();
  const std::string Text = PlayerText(P.Gender);
  auto* Art = dynamic_cast<TResource*>(P.Resource);
  if (!Art) throw EPlatformError("the player has no art");
  Art->LoadImage();
  if (!Art->Image) throw EPlatformError("the player's art has no frames");
  WritePox(FileName, Text, *Art->Image);
}

void WriteLayeredPoxToDisk(const std::string& FileName) {
  Guard("Error: WriteLayeredPoxToDisk: ", [&] {
    TCharacter& P = ThePlayer();
    const std::string Text = PlayerText(P.Gender);
    std::unique_ptr<TRLESprite> Sprite = BuildLayeredSprite(dynamic_cast<TCharacterResource*>(P.Resource), &P);
    if (!Sprite) throw EPlatformError("the player's layers gave no frames");
    WritePox(FileName, Text, *Sprite);
  });
}
