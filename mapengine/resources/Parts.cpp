// The parts cache over the engine-wide resource list.
#include "mapengine/resources/Parts.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Resource.h"
#include "platform/SysUtils.h"

const char* const LayeredImagesFolder = "engine\\layeredimages\\";
TPartManager* PartManager = nullptr;

namespace {

TResource* ResourceAt(int Index) { return static_cast<TResource*>(Figures->Objects(Index)); }

// Deletes entry Index of Figures and frees its resource, whether or not the list owns it.
void DeleteFigure(int Index) {
  TObject* Object = Figures->Objects(Index);
  if (!Figures->OwnsObjects) {
    Figures->PutObject(Index, nullptr);
    delete Object;
  }
  Figures->Delete(Index);
}

}  // namespace

TPartManager::TPartManager(const std::string&, const std::string&) { RegisterCharacterResourceClasses(); }

TPartManager::~TPartManager() = default;

// Loading a layer may load its linked layer, and that one its own: the names being loaded are
// kept, so a layer that links itself (or a ring of layers) gets no link instead of loading for
// ever, and the nesting is bounded.
TResource* TPartManager::GetLayerResource(const std::string& Name) {
  TResource* Result = nullptr;
  GuardTag("Parts.GetLayerResource", [&] {
    if (!Figures) throw EPlatformError("No resource list");
    std::string Key = LayeredImagesFolder + ChangeFileExt(Name, "");
    std::replace(Key.begin(), Key.end(), '/', '\\');
    const int Found = Figures->IndexOf(Key);
    if (Found >= 0 && ResourceAt(Found)) {
      Result = ResourceAt(Found);
      Result->SetReload(true);
      return;
    }
    if (std::any_of(Loading.begin(), Loading.end(), [&](const std::string& L) { return SameText(L, Key); }))
      throw EPlatformError(Key + " links itself");
    if (int32_t(Loading.size()) >= MaxNestedLayerLoads) throw EPlatformError(Key + " is linked too deep");
    Result = Keep(Found, Key, LoadNested(Key, LayeredImagesFolder + Name));
  });
  return Result;
}

std::unique_ptr<TResource> TPartManager::LoadNested(const std::string& Key, const std::string& FileName) {
  Loading.push_back(Key);
  try {
    std::unique_ptr<TResource> R = OpenResource(FileName);
    Loading.pop_back();
    return R;
  } catch (...) {
    Loading.pop_back();
    throw;
  }
}

// A loaded resource goes into Figures under Key (into the empty entry Found when there is one).
TResource* TPartManager::Keep(int Found, const std::string& Key, std::unique_ptr<TResource> R) {
  TResource* Kept = R.get();
  if (!Kept) return nullptr;
  if (Found >= 0)
    Figures->PutObject(Found, R.release());
  else
    Figures->AddObject(Key, R.release());
  return Kept;
}

IItemMaker* ItemMaker = nullptr;

TObject* TPartManager::LoadItem(const std::string& Name, const std::string& LayerName) {
  return ItemMaker && !Name.empty() ? ItemMaker->MakeItem(Name, LayerName) : nullptr;
}

std::string TPartManager::GetImageFile(const std::string& PartName, const std::string& LayerName) {
  if (PartName.empty() || LayerName.empty()) return std::string();
  return ExtractFilePath(LayerName) + PartName;
}

int32_t TPartManager::MemSize() {
  int64_t Sum = 0;
  GuardTag("Parts.MemSize", [&] {
    if (!Figures) return;
    for (int I = 0; I < Figures->Count(); ++I)
      if (TResource* R = ResourceAt(I)) Sum += R->MemSize();
  });
  return int32_t(std::min<int64_t>(Sum, INT32_MAX));
}

void TPartManager::ClearUnusedparts() {
  Guard("Error TPartManager.ClearUnusedparts ", [&] {
    if (!Figures) return;
    for (int I = Figures->Count() - 1; I >= 0; --I) {
      TResource* R = ResourceAt(I);
      if (R && R->InUse)
        R->SetReload(false);
      else
        DeleteFigure(I);
    }
  });
}
