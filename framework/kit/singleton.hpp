#pragma once
// Bases of the app's manager components: at most one live instance per type, found in the loaded
// scenes or created on a new object that survives scene loads.
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/typename.hpp"
#include "engine/world.hpp"

namespace KelvaneKit {

namespace detail {
struct SingletonTexts {
  const char* prefix;
  const char* duplicate;
};
inline constexpr SingletonTexts kSingletonTexts{
    "[Singleton]", "there should never be more than 1 singleton!"};
inline const std::string& SqsPrefix() {
  static const std::string p = std::string(71, '=') + "[SingletonSQS]";
  return p;
}

template <typename T>
T* FindOrCreate(engine::Weak<T>& cache, const std::string& prefix, const std::string& duplicate_text) {
  if (!cache) {
    // One look over the world finds the first live instance and counts them all.
    const std::vector<T*> live = engine::World::FindAll<T>();
    if (!live.empty()) cache = live.front();
    const int count = static_cast<int>(live.size());
    if (count > 1) {
      engine::log::Error(prefix + " Something went really wrong  - " + duplicate_text +
                         " Reopening the scene might fix it.");
    } else if (!cache) {
      const std::string& type_name = engine::FullTypeName<T>();
      auto* go = engine::World::Create("(singleton) " + type_name);
      T* created = go->AddComponent<T>();
      cache = created;
      engine::World::DontDestroyOnLoad(go);
      engine::log::Info(prefix + " An instance of " + type_name + " is needed in the scene, so '" + go->name +
                        "' was created with DontDestroyOnLoad.");
    } else {
      engine::log::Info(prefix + " Using instance already created: " + cache->gameObject().name);
    }
  }
  return cache.get();
}
}  // namespace detail

template <typename T>
class Singleton : public engine::Component {
 public:
  // None once an instance of T has been destroyed (for the rest of the process).
  static T* Instance() {
    auto& s = Statics();
    if (s.applicationIsQuitting) {
      engine::log::Warning("[Singleton] Instance '" + engine::FullTypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard lock(s.lock);
    return detail::FindOrCreate<T>(s.instance, detail::kSingletonTexts.prefix, detail::kSingletonTexts.duplicate);
  }

 protected:
  // Managers whose own destruction steps replace the base's keep the type obtainable.
  virtual bool UsesSingletonDestroyRule() const { return true; }
  void OnBeforeDestroy() override {
    if (UsesSingletonDestroyRule()) Statics().applicationIsQuitting = true;
  }

 private:
  struct StaticsT {
    engine::Weak<T> instance;
    std::recursive_mutex lock;
    bool applicationIsQuitting = false;
  };
  static StaticsT& Statics() {
    static StaticsT* s = [] {
      auto* st = new StaticsT();
      engine::Runtime::AddResetHandler([st] {
        st->instance.reset();
        st->applicationIsQuitting = false;
      });
      return st;
    }();
    return *s;
  }
};

}  // namespace KelvaneKit
