/*
 * Finds the graphics under a screen point and delivers pointer events to the components that
 * handle them. RaycastAll orders the hits topmost first; ExecuteEvents then climbs from an object
 * to the nearest one with a handler and calls its enabled components. The state of the canvas
 * groups takes part in both: it can let a touch through or keep events from being delivered.
 * Nothing is remembered between calls.
 */
#include "engine/ui/pointer_events.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {
namespace {

template <typename I>
I* HandlerOf(Component* c) {
  return As<I>(c);
}

// Has to cover the same events as Deliver, which relies on this answer.
bool Handles(Component* c, PointerEvent event) {
  switch (event) {
    case PointerEvent::Down: return HandlerOf<PointerDownHandler>(c) != nullptr;
    case PointerEvent::Up: return HandlerOf<PointerUpHandler>(c) != nullptr;
    case PointerEvent::Click: return HandlerOf<PointerClickHandler>(c) != nullptr;
    case PointerEvent::InitializePotentialDrag: return HandlerOf<InitializePotentialDragHandler>(c) != nullptr;
    case PointerEvent::BeginDrag: return HandlerOf<BeginDragHandler>(c) != nullptr;
    case PointerEvent::Drag: return HandlerOf<DragHandler>(c) != nullptr;
    case PointerEvent::EndDrag: return HandlerOf<EndDragHandler>(c) != nullptr;
  }
  return false;
}

// Uses the cast without a null test, so call it only once Receives has said yes for the same
// component and event.
void Deliver(Component* c, PointerEventData& data, PointerEvent event) {
  switch (event) {
    case PointerEvent::Down: HandlerOf<PointerDownHandler>(c)->OnPointerDown(data); break;
    case PointerEvent::Up: HandlerOf<PointerUpHandler>(c)->OnPointerUp(data); break;
    case PointerEvent::Click: HandlerOf<PointerClickHandler>(c)->OnPointerClick(data); break;
    case PointerEvent::InitializePotentialDrag:
      HandlerOf<InitializePotentialDragHandler>(c)->OnInitializePotentialDrag(data);
      break;
    case PointerEvent::BeginDrag: HandlerOf<BeginDragHandler>(c)->OnBeginDrag(data); break;
    case PointerEvent::Drag: HandlerOf<DragHandler>(c)->OnDrag(data); break;
    case PointerEvent::EndDrag: HandlerOf<EndDragHandler>(c)->OnEndDrag(data); break;
  }
}

bool Receives(Component* c, PointerEvent event) { return !c->IsDestroyed() && c->IsActiveAndEnabled() && Handles(c, event); }

}  // namespace

bool ExecuteEvents::CanHandle(const GameObject* go, PointerEvent event) {
  if (!go || go->IsDestroyed() || !CanvasGroup::DeliversEventsAt(*go)) return false;
  for (auto& c : go->components())
    if (Receives(c.get(), event)) return true;
  return false;
}

// Does not ask the canvas groups, unlike CanHandle: an object pressed earlier still gets its Up or
// EndDrag after its group has stopped delivering events. The result tells whether a handler was
// found, even if it threw.
bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data, PointerEvent event) {
  if (!target || target->IsDestroyed()) return false;
  // Snapshot: a handler may add or remove components.
  std::vector<Component*> handlers;
  for (auto& c : target->components())
    if (Receives(c.get(), event)) handlers.push_back(c.get());
  for (Component* c : handlers) {
    // Asked again because an earlier handler in the snapshot may have disabled this one.
    if (!Receives(c, event)) continue;
    // A throwing handler is logged and the next one still runs, so callers such as Press and
    // Release get to finish updating their record.
    try {
      Deliver(c, data, event);
    } catch (const std::exception& e) {
      log::Error(std::string("Pointer event handler failed: ") + e.what());
    } catch (...) {
      log::Error("Pointer event handler failed");
    }
  }
  return !handlers.empty();
}

// The climb starts at root itself and returns the nearest object that can handle the event, or
// null if there is none or root is null.
GameObject* ExecuteEvents::GetEventHandler(GameObject* root, PointerEvent event) {
  // A touch stopped under a group that delivers no events reaches no handler above it either.
  if (root && !root->IsDestroyed() && !CanvasGroup::DeliversEventsAt(*root)) return nullptr;
  for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
    if (CanHandle(&t->gameObject(), event)) return &t->gameObject();
  return nullptr;
}

// Only the nearest handler gets the event; it goes no further up. The object is returned so that
// the caller can remember it.
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, PointerEventData& data, PointerEvent event) {
  GameObject* handler = GetEventHandler(root, event);
  if (handler) Execute(handler, data, event);
  return handler;
}

namespace {

bool TakesRay(Graphic& g, Vec2 point) {
  if (!g.IsActiveAndEnabled() || !g.raycastTarget) return false;
  if (!g.rectTransform().ContainsScreenPoint(point)) return false;
  if (!CanvasGroup::BlocksRaycastsAt(g.gameObject())) return false;
  // Under a group that delivers no events, only what is still drawn at least half opaque stops the touch.
  return CanvasGroup::DeliversEventsAt(g.gameObject()) || g.color.a * CanvasGroup::AlphaAt(g.gameObject()) >= 0.5f;
}

// Numbers the active objects parent first: a parent gets 0, its first child 1, that child's own
// child 2, the second child 3. A higher number is nearer the top. An inactive object takes no
// number and hides its whole subtree.
void Collect(GameObject& go, Vec2 point, int& index, std::vector<RaycastResult>& out) {
  if (!go.activeInHierarchy()) return;
  // Taken once per object, so several graphics on one object share a depth.
  const int depth = index++;
  // Straight over the components: a tap walks every screen's objects, so no list is built per object.
  for (const auto& c : go.components())
    if (Graphic* g = c->IsDestroyed() ? nullptr : detail::ComponentCast<Graphic>::From(c.get()); g && TakesRay(*g, point))
      out.push_back(RaycastResult{Weak<GameObject>(&go), Weak<Graphic>(g), point, depth});
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), point, index, out);
}

}  // namespace

std::vector<RaycastResult> RaycastAll(Vec2 screen_point) {
  std::vector<Canvas*> roots;
  for (Canvas* c : World::FindAll<Canvas>())
    if (c->IsActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Overlay canvases draw above camera ones; then higher sorting order; then the later one.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return ao;
    return a->sortingOrder > b->sortingOrder;
  });
  std::vector<RaycastResult> out;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    // Equal canvases: the one made later is drawn on top.
    std::size_t j = i;
    // Extends j to the last canvas that ties with canvas i; the sort has put ties next to each
    // other.
    while (j + 1 < roots.size() && roots[j + 1]->renderMode == roots[i]->renderMode &&
           roots[j + 1]->sortingOrder == roots[i]->sortingOrder)
      ++j;
    // Walks the tied run backwards: sorting orders 5, 5, 1 in one render mode are visited as
    // second, first, third. The test comes before the decrement, so k runs from j down to i, and
    // the unsigned index is not used after wrapping at i = 0.
    for (std::size_t k = j + 1; k-- > i;) {
      std::vector<RaycastResult> hits;
      // Depth restarts for each canvas and compares only within it, so each canvas is sorted
      // before its hits are appended.
      int index = 0;
      Collect(roots[k]->gameObject(), screen_point, index, hits);
      std::stable_sort(hits.begin(), hits.end(),
                       [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
      out.insert(out.end(), hits.begin(), hits.end());
    }
    i = j;
  }
  return out;
}

}  // namespace engine::ui
