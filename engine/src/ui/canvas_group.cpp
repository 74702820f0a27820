#include "engine/ui/canvas_group.hpp"

namespace engine::ui {
namespace {
// Visits the enabled groups from `go` upwards until one ignores its parents; stops when `visit` says so.
template <typename F>
void ForEachGroup(const GameObject& go, F&& visit) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    // Every group of one object counts; one of them ignoring the parents stops the walk after them all.
    bool last = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      last = last || g->ignoreParentGroups;
    }
    if (last) return;
  }
}
}  // namespace

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
  bool blocks = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
  bool interactable = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { return interactable = g.interactable; });
  return interactable;
}

bool CanvasGroup::DeliversEventsAt(const GameObject& go) {
  bool delivers = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { return delivers = g.deliversEvents; });
  return delivers;
}

float CanvasGroup::AlphaAt(const GameObject& go) {
  float alpha = 1.0f;
  ForEachGroup(go, [&](const CanvasGroup& g) {
    alpha *= g.alpha;
    return true;
  });
  return alpha;
}

}  // namespace engine::ui
