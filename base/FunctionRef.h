// A callable passed down without owning it: a pointer to the caller's function object and one to
// a function that calls it. Nothing is copied or allocated, so it is for parameters only: the
// object it is made from must outlive every call (a lambda written in the call's argument list
// does; one bound to a TFunctionRef variable does not).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class TFunctionRef;

template <class R, class... Args>
class TFunctionRef<R(Args...)> {
 public:
  TFunctionRef() = default;
  TFunctionRef(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TFunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
  TFunctionRef(F&& Callable)  // NOLINT: made from any callable, as a std::function is
      : Object(const_cast<void*>(static_cast<const void*>(std::addressof(Callable)))),
        Call([](void* O, Args... A) -> R {
          return (*static_cast<std::add_pointer_t<std::remove_reference_t<F>>>(O))(std::forward<Args>(A)...);
        }) {}

  R operator()(Args... A) const { return Call(Object, std::forward<Args>(A)...); }
  explicit operator bool() const { return Call != nullptr; }

 private:
  void* Object = nullptr;
  R (*Call)(void*, Args...) = nullptr;
};
