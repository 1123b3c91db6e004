// A reference to something callable, for handing out lists one entry at a
// time: a pointer to the caller's callable and a function that calls it. It
// allocates nothing and owns nothing, so it lives no longer than the call it
// is passed to.
#pragma once

#include <concepts>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tolma {

template <class Signature>
class FunctionRef;

template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
  public:
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<Result, F&, Args...>)
        FunctionRef(F&& callable)  // NOLINT: implicit by design, as a lambda is passed
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<F>*>(object))(
                  std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

  private:
    void* object_;
    Result (*call_)(void*, Args...);
};

// Visits the entries of a list one by one (names found, lines shown).
using TextVisitor = FunctionRef<void(std::string_view)>;

}  // namespace tolma
