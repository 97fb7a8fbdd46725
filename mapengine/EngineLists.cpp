// The engine-wide lists of the current map.
#include "mapengine/EngineLists.h"

#include "mapengine/resources/Resource.h"

TStringList* FigureInstances = nullptr;
TList* Sounds = nullptr;
TList* ActiveTriggers = nullptr;
TList* SayList = nullptr;
TStringList* Themes = nullptr;

void CreateEngineLists() {
  // A list already made is kept with its contents, so a repeated call changes nothing.
  if (!Figures) Figures = new TStringList(true);
  if (!FigureInstances) FigureInstances = new TStringList(false);
  if (!Sounds) Sounds = new TList;
  if (!ActiveTriggers) ActiveTriggers = new TList;
  if (!SayList) SayList = new TList;
  if (!Themes) {
    Themes = new TStringList(false);
    // Duplicates are ignored only while the list is sorted.
    Themes->SetSorted(true);
    Themes->Duplicates = TDuplicates::dupIgnore;
  }
}

// Nulling the caller's pointer turns a second free into a no-op and lets CreateEngineLists make
// the list anew.
template <class T> static void FreeList(T*& List) {
  delete List;
  List = nullptr;
}

void FreeEngineLists() {
  FreeList(Themes);
  FreeList(SayList);
  FreeList(ActiveTriggers);
  FreeList(Sounds);
  FreeList(FigureInstances);
  FreeList(Figures);
}

// The null checks allow a call before the lists are made or after they are freed.
void EmptyMapLists() {
  if (FigureInstances) FigureInstances->Clear();
  if (Sounds) Sounds->Clear();
  if (ActiveTriggers) ActiveTriggers->Clear();
  if (SayList) SayList->Clear();
  if (Themes) Themes->Clear();
}
