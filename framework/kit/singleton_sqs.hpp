#pragma once
#include "framework/kit/singleton.hpp"

namespace com::kelvane::utils {

// Same contract as the kit's singleton, its own log texts, and no destruction rule:
// after its instance is destroyed the next lookup finds or creates a new one.
template <typename T>
class SingletonSQS : public KelvaneKit::detail::Enrolled<T> {
 public:
  static T* Instance() {
    return Slot().Lookup(KelvaneKit::detail::SqsPrefix(), "there should never be more than 1 SingletonSQS!");
  }

 protected:
  // Only takes the destroyed instance back from the lock-free lookup.
  void OnBeforeDestroy() final { Slot().Forget(static_cast<const T*>(this)); }

 private:
  static KelvaneKit::detail::InstanceSlot<T>& Slot() {
    static auto* s = [] {
      auto* slot = new KelvaneKit::detail::InstanceSlot<T>();
      engine::Runtime::AddResetHandler([slot] { slot->Reset(); });
      return slot;
    }();
    return *s;
  }
};

}  // namespace com::kelvane::utils
