// Links between game objects that do not own each other: a character's target, the object it
// follows, the one it holds over its head, its leader; a thrown object's thrower, a projectile's
// shooter and target. Objects are freed while others still name them (the view's graveyard at the
// end of a frame, a map change, the sprite pool reusing a slot), so such a link is never a plain
// pointer: a TObjectLink<T> reads and assigns like one, and is emptied when the object it names is
// freed. Every game object keeps the links that name it in an intrusive list (TObjectLinks) and
// empties them in its destructor; a link leaves that list when it is reassigned or freed itself.
// Disabling an object does not touch its links: a disabled object is still alive, and whoever acts
// on a link asks Enabled where it matters.
#pragma once

class TGameObject;

class TObjectLinkBase {
 public:
  TObjectLinkBase() = default;
  TObjectLinkBase(const TObjectLinkBase& Other) { Attach(Other.Linked); }
  TObjectLinkBase& operator=(const TObjectLinkBase& Other) {
    if (this != &Other) Attach(Other.Linked);
    return *this;
  }
  ~TObjectLinkBase() { Attach(nullptr); }

 protected:
  // Names Object from now on (null: nothing), leaving the list of the object named before.
  void Attach(TGameObject* Object);
  TGameObject* Linked = nullptr;

 private:
  friend class TObjectLinks;
  TObjectLinkBase* Prev = nullptr;
  TObjectLinkBase* Next = nullptr;
};

// The links naming one object; the object's destructor empties them all.
class TObjectLinks {
 public:
  TObjectLinks() = default;
  TObjectLinks(const TObjectLinks&) = delete;
  TObjectLinks& operator=(const TObjectLinks&) = delete;
  ~TObjectLinks() { ClearAll(); }
  void ClearAll();
  bool Empty() const { return !Head; }

 private:
  friend class TObjectLinkBase;
  TObjectLinkBase* Head = nullptr;
};

template <class T>
class TObjectLink : public TObjectLinkBase {
 public:
  TObjectLink() = default;
  TObjectLink(T* Object) { Attach(Object); }  // NOLINT: reads like the pointer it stands for
  TObjectLink& operator=(T* Object) {
    Attach(Object);
    return *this;
  }
  T* get() const { return static_cast<T*>(Linked); }
  operator T*() const { return get(); }  // NOLINT
  T* operator->() const { return get(); }
  explicit operator bool() const { return Linked != nullptr; }
};
