#pragma once
#include "framework/kit/singleton.hpp"

namespace com::kelvane::utils {

// Same contract as the kit's singleton, its own log texts, and no destruction rule:
// after its instance is destroyed the next lookup finds or creates a new one.
template <typename T>
class SingletonSQS : public engine::Component {
 public:
  static T* Instance() {
    auto& s = Statics();
    std::lock_guard lock(s.lock);
    return KelvaneKit::detail::FindOrCreate<T>(s.instance, KelvaneKit::detail::SqsPrefix(),
                                               "there should never be more than 1 SingletonSQS!");
  }

 private:
  struct StaticsT {
    engine::Weak<T> instance;
    std::recursive_mutex lock;
  };
  static StaticsT& Statics() {
    static StaticsT* s = [] {
      auto* st = new StaticsT();
      engine::Runtime::AddResetHandler([st] { st->instance.reset(); });
      return st;
    }();
    return *s;
  }
};

}  // namespace com::kelvane::utils
