#pragma once
// The world: every live object, finding, destroying, and keeping objects across scene loads.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"

namespace engine {

struct WorldAccess;

namespace detail {
// Every component kept in a list per exact dynamic type as it is added, the destroyed ones dropped at the
// end-of-frame sweep; for each looked-for type, the lists whose type converts to it, worked out again only
// when a list appears or fills after being empty.
struct TypeRegistry {
  struct Query {
    std::vector<int> matched;
    std::vector<int> unchecked;  // empty when last looked at: nothing to cast yet
    std::size_t seen = 0;
    std::uint64_t generation = ~std::uint64_t{0};
  };
  template <typename T>
  static const std::vector<int>& Matching() {
    static Query query;
    return Match(query, [](Component* c) { return ComponentCast<T>::From(c) != nullptr; });
  }
  // The same, looked for only in the lists whose type converts to `Among`, a base of T: a type looked for
  // once among a few hundred unrelated ones is then cast against the few lists that can hold it.
  template <typename T, typename Among>
  static const std::vector<int>& MatchingAmong() {
    static_assert(std::is_base_of_v<Among, T>);
    static Query query;
    return MatchAmong(query, Matching<Among>(), [](Component* c) { return ComponentCast<T>::From(c) != nullptr; });
  }
  static const std::vector<int>& Match(Query& query, bool (*converts)(Component*));
  // `candidates` only grows, and is current (see Match).
  static const std::vector<int>& MatchAmong(Query& query, const std::vector<int>& candidates,
                                            bool (*converts)(Component*));
  static const std::vector<Component*>& Items(int bucket);
  static bool Visible(const Component* c, bool include_inactive) {
    return !c->destroyed_ && !c->owner_->destroyed_ && (include_inactive || c->owner_->active_in_hierarchy_);
  }
  static bool Before(const Component* a, const Component* b) {
    if (a->owner_ != b->owner_) return a->owner_->order_ < b->owner_->order_;
    return a->order_ < b->order_;
  }
  // The visible components of those lists in world order; valid until the next call.
  static const std::vector<Component*>& Collect(const std::vector<int>& buckets, bool include_inactive);
  // The same of `candidates`, any of which may not be on an object yet.
  static const std::vector<Component*>& CollectOf(const std::vector<Component*>& candidates, bool include_inactive);

  static std::uint64_t NextObjectOrder();
  static void Add(Component* c);
  static void Gone(Component* c);
  static void Sweep();
};
}  // namespace detail

class World {
 private:
  template <typename T>
  static std::vector<T*> Gather(const std::vector<int>& buckets, bool include_inactive) {
    const std::vector<Component*>& found = detail::TypeRegistry::Collect(buckets, include_inactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::ComponentCast<T>::From(c));
    return out;
  }

 public:
  // A new active object in the active scene, or under `parent`.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  // First active object with that name (objects kept across loads included).
  static GameObject* Find(std::string_view name);
  static GameObject* FindIncludingInactive(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindAllWithTag(std::string_view tag);
  static const std::vector<GameObject*>& Objects();

  // Both cost what the components that could match cost, not the whole world; the order is that of
  // Objects(), then of each object's components.
  template <typename T>
  static T* FindFirst(bool include_inactive = false) {
    Component* best = nullptr;
    for (int bucket : detail::TypeRegistry::Matching<T>())
      for (Component* c : detail::TypeRegistry::Items(bucket))
        if (detail::TypeRegistry::Visible(c, include_inactive) && (!best || detail::TypeRegistry::Before(c, best)))
          best = c;
    return best ? detail::ComponentCast<T>::From(best) : nullptr;
  }
  template <typename T>
  static std::vector<T*> FindAll(bool include_inactive = false) {
    return Gather<T>(detail::TypeRegistry::Matching<T>(), include_inactive);
  }
  // FindAll's answer, looking only at components that are an `Among` (a base of T): cheaper the first
  // time T is looked for when few component types are an `Among`.
  template <typename T, typename Among>
  static std::vector<T*> FindAllAmong(bool include_inactive = false) {
    return Gather<T>(detail::TypeRegistry::MatchingAmong<T, Among>(), include_inactive);
  }
  // FindAll's answer when `candidates` hold every live component that is a T (a type keeping its own list
  // of them as they are made and freed): no look at the world's other types.
  template <typename T>
  static std::vector<T*> FindAllOf(const std::vector<Component*>& candidates, bool include_inactive = false) {
    const std::vector<Component*>& found = detail::TypeRegistry::CollectOf(candidates, include_inactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::ComponentCast<T>::From(c));
    return out;
  }
  template <typename T>
  static int CountActive() {
    return static_cast<int>(FindAll<T>(false).size());
  }

  // Deferred to the end of the frame.
  static void Destroy(GameObject* go);
  static void Destroy(Component* c);
  // After `delay` seconds of scaled time, then deferred like Destroy; nothing when the target has gone.
  static void Destroy(GameObject* go, double delay);
  static void Destroy(Component* c, double delay);
  static void DestroyImmediate(GameObject* go);
  static void DestroyImmediate(Component* c);
  // Moves the object's root to the scene that survives loads.
  static void DontDestroyOnLoad(GameObject* go);
  static bool IsKeptAcrossLoads(const GameObject* go);
};

// Object templates: builders registered by name, instantiated as "<name>(Clone)".
class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
};

// Scenes registered by path as builders; loads replace everything not kept across loads.
class Scenes {
 public:
  using Builder = std::function<void()>;
  static void Register(const std::string& path, Builder builder);
  static bool Has(const std::string& path);
  // Completes on the next frame's scene-load phase; a path not registered gives a failed, done operation.
  static std::shared_ptr<AsyncOperation> LoadAsync(const std::string& path);
  // Immediate, for the first scene.
  static bool Load(const std::string& path);
  static const std::string& ActivePath();
  static int ActiveId();
  static int LoadCount();
  // Raised with a scene's path just before its builder runs, the scene it replaces already gone.
  static Event<const std::string&>& OnBuilding();
  // Raised with a built scene's path in the next frame, once its objects have had their first-frame hooks
  // and before their first per-frame updates.
  static Event<const std::string&>& OnFirstFrame();
};

}  // namespace engine
