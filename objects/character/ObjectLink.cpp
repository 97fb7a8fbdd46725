// The links between game objects that are emptied when the object they name is freed.
#include "objects/character/ObjectLink.h"

#include "objects/character/GameObject.h"

void TObjectLinkBase::Attach(TGameObject* Object) {
  if (Object == Linked) return;
  if (Linked) {
    TObjectLinks& Old = Linked->Links;
    if (Prev) Prev->Next = Next;
    else Old.Head = Next;
    if (Next) Next->Prev = Prev;
    Prev = Next = nullptr;
  }
  Linked = Object;
  if (!Object) return;
  TObjectLinks& New = Object->Links;
  Next = New.Head;
  if (Next) Next->Prev = this;
  New.Head = this;
}

void TObjectLinks::ClearAll() {
  while (Head) {
    TObjectLinkBase* Link = Head;
    Head = Link->Next;
    if (Head) Head->Prev = nullptr;
    Link->Prev = Link->Next = nullptr;
    Link->Linked = nullptr;
  }
}
