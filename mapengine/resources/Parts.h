// The parts cache: hands out the layer images of characters and equipment ("parts") and keeps
// every loaded art resource shared in the engine-wide list Figures (name -> resource, owned by the
// list), which the map file reader fills as well.
//
// Whatever is loaded or handed out again is marked in use; after a new map has been read the
// program sweeps the list, unmarking what is marked and freeing what is not. A character marks its
// naked and head layers with itself, a layer its linked layer, so they live and die together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"

class TResource;

// Where layer images live below the art folder.
extern const char* const LayeredImagesFolder;  // "engine\layeredimages\"
// Nested layer loads (a layer whose linked layer links another ...) followed at most.
constexpr int32_t MaxNestedLayerLoads = 8;

class TPartManager : public TObject {
 public:
  // The names of the item databases are not used: nothing is read.
  TPartManager(const std::string& ItemDBFile, const std::string& XRefDBFile);
  ~TPartManager() override;

  // The layer resource Name below the layered images folder, shared through Figures; nullptr when
  // it cannot be loaded (or while it is being loaded: a layer that links itself gets no link).
  TResource* GetLayerResource(const std::string& Name);
  // A new item of the item database (ItemMaker) dressed for a body drawn with the layer LayerName
  // (may be empty), owned by the caller; nullptr without a maker or for a name it does not know.
  TObject* LoadItem(const std::string& Name, const std::string& LayerName);
  // The layered image a part shows on a body drawn with the layer LayerName: the part's layer
  // beside that body layer. Empty when either name is.
  std::string GetImageFile(const std::string& PartName, const std::string& LayerName);
  // The image data of every resource in Figures, in bytes.
  int32_t MemSize();
  // The sweep, from the last entry to the first: an entry without resource is deleted, a resource
  // marked in use is unmarked and kept, any other is freed with its entry.
  void ClearUnusedparts();

 private:
  std::vector<std::string> Loading;  // layer names being loaded, innermost last

  std::unique_ptr<TResource> LoadNested(const std::string& Key, const std::string& FileName);
  TResource* Keep(int Found, const std::string& Key, std::unique_ptr<TResource> R);
};

// The item database behind LoadItem, implemented by the game objects.
class IItemMaker {
 public:
  virtual ~IItemMaker() = default;
  virtual TObject* MakeItem(const std::string& Name, const std::string& LayerName) = 0;
};
extern IItemMaker* ItemMaker;  // null: no items

// The one parts cache, created with the engine-wide objects at start-up; nullptr before.
extern TPartManager* PartManager;
