#pragma once
// Bases of the app's manager components: at most one live instance per type, found in the loaded
// scenes or created on a new object that survives scene loads.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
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

}  // namespace detail

// What every singleton's component is, so that looking for one type of them looks only at theirs.
class SingletonComponent : public engine::Component {};

namespace detail {
// A singleton type's components, each listed as it is made and taken off as it is freed: its first look-up
// reads these few, where a look over the world would first learn which of its hundreds of types are
// singletons, one cast per type.
template <typename T>
class Enrolled : public SingletonComponent {
 public:
  // Never freed: components alive at exit may still go after statics have.
  static const std::vector<engine::Component*>& All() { return List(); }

 protected:
  Enrolled() { List().push_back(this); }
  ~Enrolled() override { std::erase(List(), static_cast<engine::Component*>(this)); }

 private:
  static std::vector<engine::Component*>& List() {
    static auto* list = new std::vector<engine::Component*>();
    return *list;
  }
};

template <typename T>
T* FindOrCreate(engine::Weak<T>& cache, const std::string& prefix, const std::string& duplicate_text) {
  if (!cache) {
    // One look finds the first live instance and counts them all.
    std::vector<T*> live;
    if constexpr (std::is_base_of_v<Enrolled<T>, T>)
      live = engine::World::FindAllOf<T>(Enrolled<T>::All());
    else if constexpr (std::is_base_of_v<SingletonComponent, T>)
      live = engine::World::FindAllAmong<T, SingletonComponent>();
    else
      live = engine::World::FindAll<T>();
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

// One type's instance. Managers are looked up every frame: once found, the instance is read with one
// acquire load and no lock. The search, the creation and the cache stay under the lock; the published
// pointer is taken back before the instance's destruction hooks run, so no reader sees it once its object
// has started to go.
template <typename T>
class InstanceSlot {
 public:
  // The texts are made into strings only when the search runs.
  T* Lookup(std::string_view prefix, std::string_view duplicate_text) {
    if (T* known = published_.load(std::memory_order_acquire)) return known;
    std::vector<std::function<void(T&)>> wiring;
    T* found = nullptr;
    {
      std::lock_guard lock(lock_);
      found = FindOrCreate<T>(cache_, std::string(prefix), std::string(duplicate_text));
      // One being destroyed (a destruction hook asking for its own type) is answered but not published.
      if (found != nullptr && !found->IsDestroyed()) {
        published_.store(found, std::memory_order_release);
        wiring.swap(wiring_);
      }
    }
    // Outside the lock: a step may look up other managers, or this one again (published by now).
    for (auto& step : wiring) step(*found);
    return found;
  }
  // Runs `step` on the instance now if it has been looked up already, else right after the first lookup
  // finds or makes it.
  void WhenMade(std::function<void(T&)> step) {
    T* known = nullptr;
    {
      std::lock_guard lock(lock_);
      known = published_.load(std::memory_order_acquire);
      if (known == nullptr) wiring_.push_back(std::move(step));
    }
    if (known != nullptr) step(*known);
  }
  void Forget(const T* going) {
    T* expected = const_cast<T*>(going);
    published_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  }
  void Reset() {
    std::lock_guard lock(lock_);
    published_.store(nullptr, std::memory_order_release);
    cache_.reset();
    wiring_.clear();
  }

 private:
  std::atomic<T*> published_{nullptr};
  engine::Weak<T> cache_;
  std::vector<std::function<void(T&)>> wiring_;  // steps waiting for the first lookup
  std::recursive_mutex lock_;  // re-entrant: a component whose creation step asks for its own type
};
}  // namespace detail

template <typename T>
class Singleton : public detail::Enrolled<T> {
 public:
  // None once an instance of T has been destroyed (for the rest of the process).
  static T* Instance() {
    auto& s = Statics();
    if (s.applicationIsQuitting.load(std::memory_order_acquire)) {
      engine::log::Warning("[Singleton] Instance '" + engine::FullTypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    return s.slot.Lookup(detail::kSingletonTexts.prefix, detail::kSingletonTexts.duplicate);
  }
  // Wires the instance once something first asks for it, without looking for or making one now: a
  // manager no session uses costs nothing at start. At once when it has been asked for already.
  static void WhenMade(std::function<void(T&)> step) { Statics().slot.WhenMade(std::move(step)); }

 protected:
  // Managers whose own destruction steps replace the base's keep the type obtainable.
  virtual bool UsesSingletonDestroyRule() const { return true; }
  void OnBeforeDestroy() final {
    auto& s = Statics();
    s.slot.Forget(static_cast<const T*>(this));
    if (UsesSingletonDestroyRule()) s.applicationIsQuitting.store(true, std::memory_order_release);
  }

 private:
  struct StaticsT {
    detail::InstanceSlot<T> slot;
    std::atomic<bool> applicationIsQuitting{false};
  };
  static StaticsT& Statics() {
    static StaticsT* s = [] {
      auto* st = new StaticsT();
      engine::Runtime::AddResetHandler([st] {
        st->slot.Reset();
        st->applicationIsQuitting.store(false, std::memory_order_release);
      });
      return st;
    }();
    return *s;
  }
};

}  // namespace KelvaneKit
