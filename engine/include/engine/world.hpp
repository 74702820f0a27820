#pragma once
// The world: every live object, finding, destroying, and keeping objects across scene loads.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"

namespace engine {

struct WorldAccess;

class World {
 public:
  // A new active object in the active scene, or under `parent`.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  // First active object with that name (objects kept across loads included).
  static GameObject* Find(std::string_view name);
  static GameObject* FindIncludingInactive(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindAllWithTag(std::string_view tag);
  static const std::vector<GameObject*>& Objects();

  template <typename T>
  static T* FindFirst(bool include_inactive = false) {
    for (GameObject* go : Objects()) {
      if (go->IsDestroyed() || (!include_inactive && !go->activeInHierarchy())) continue;
      if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <typename T>
  static std::vector<T*> FindAll(bool include_inactive = false) {
    std::vector<T*> out;
    for (GameObject* go : Objects()) {
      if (go->IsDestroyed() || (!include_inactive && !go->activeInHierarchy())) continue;
      for (auto& c : go->components())
        if (!c->IsDestroyed())
          if (T* t = detail::ComponentCast<T>::From(c.get())) out.push_back(t);
    }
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
