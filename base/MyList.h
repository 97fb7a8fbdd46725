// A list of objects that owns them: Blank frees the items from the last to the first.
#pragma once

#include <vector>

#include "platform/Classes.h"

class TMyList : public TObject {
 public:
  TMyList() = default;
  ~TMyList() override;
  TMyList(const TMyList&) = delete;
  TMyList& operator=(const TMyList&) = delete;

  int Count() const { return static_cast<int>(Items.size()); }
  TObject* operator[](int Index) const { return Get(Index); }
  TObject* Get(int Index) const;  // EPlatformError "List index out of bounds (%d)"
  // Replaces the slot without freeing what it held (the caller frees it first when it must).
  void Put(int Index, TObject* Item);
  int Add(TObject* Item);
  void Delete(int Index);  // removes the slot without freeing its item
  // Frees and removes every item, last first. An error while freeing is logged as
  // "*** Error TMyList.Blank " + message and ends the blanking (the remaining items stay).
  void Blank();

 private:
  std::vector<TObject*> Items;
  void CheckIndex(int Index) const;
};
