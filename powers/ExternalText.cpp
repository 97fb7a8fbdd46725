/*
 * Holds an ini text in memory and answers lookups from it, giving an empty string before loading
 * and after Unload.
 */
#include "powers/ExternalText.h"

#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "platform/Profile.h"

TExternalText* ExternalText = nullptr;

namespace {
constexpr const char* DescriptionFile = "interface\\powers.dat";
}

TExternalText::TExternalText() = default;
TExternalText::~TExternalText() = default;

void TExternalText::Load() {
  // An existing object is reused, so Load can be called again.
  if (!Ini) Ini = std::make_unique<TMemIniFile>();
  LoadStringFromPAK(*Ini, InterfacePak, ArtPath, DescriptionFile);
}

void TExternalText::LoadFromText(const std::string& Text) {
  if (!Ini) Ini = std::make_unique<TMemIniFile>();
  Ini->SetText(Text);
}

void TExternalText::ReadText(const std::string& Section, const std::string& Key, std::string& Value) const {
  // Value is overwritten even on a miss, so no old text survives.
  Value = Ini ? Ini->ReadString(Section, Key, "") : std::string();
}

void TExternalText::Unload() { Ini.reset(); }
