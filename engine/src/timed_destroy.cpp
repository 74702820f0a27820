// Destroys after a delay, as untied timed calls holding only weak references to their targets.
#include "engine/runtime.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
template <typename T>
void DestroyLater(T* target, double delay) {
  if (target == nullptr || target->IsDestroyed()) return;
  if (delay <= 0) {
    World::Destroy(target);
    return;
  }
  Invoke(delay, [weak = Weak<T>(target)] {
    if (T* t = weak.get(); t != nullptr && !t->IsDestroyed()) World::Destroy(t);
  });
}
}  // namespace

void World::Destroy(GameObject* go, double delay) { DestroyLater(go, delay); }
void World::Destroy(Component* c, double delay) { DestroyLater(c, delay); }

}  // namespace engine
