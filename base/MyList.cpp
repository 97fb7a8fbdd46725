/*
 * Keeps raw object pointers in a vector; indexed access goes through CheckIndex, and destruction
 * frees what is left through Blank.
 */
#include "base/MyList.h"

#include "base/ErrorGuard.h"
#include "platform/SysUtils.h"

TMyList::~TMyList() { Blank(); }

void TMyList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EPlatformError(Format("List index out of bounds (%d)", {int64_t(Index)}));
}

TObject* TMyList::Get(int Index) const {
  CheckIndex(Index);
  return Items[static_cast<size_t>(Index)];
}

void TMyList::Put(int Index, TObject* Item) {
  CheckIndex(Index);
  Items[static_cast<size_t>(Index)] = Item;
}

int TMyList::Add(TObject* Item) {
  Items.push_back(Item);
  return Count() - 1;
}

void TMyList::Delete(int Index) {
  CheckIndex(Index);
  // Later items move down: deleting slot 1 of 3 puts old slot 2 at 1.
  Items.erase(Items.begin() + Index);
}

void TMyList::Blank() {
  Guard("*** Error TMyList.Blank ", [&] {
    while (!Items.empty()) {
      TObject* Item = Items.back();
      // The item still counts in the list while its destructor runs.
      delete Item;
      Items.pop_back();
    }
  });
}
