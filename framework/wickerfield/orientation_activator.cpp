/*
 * Start and every later size change of the rectangle lead to Apply, which switches the first child
 * by the current orientation. The components share one weak reference to the canvas last shown; a
 * panel that becomes active copies flags from it, then its own canvas takes that place. Awake has
 * to run first, because it sets rect_.
 */
#include "framework/wickerfield/orientation_activator.hpp"

#include <string_view>

#include "engine/log.hpp"
#include "engine/screen.hpp"

namespace Wickerfield {
namespace {

engine::Transform* DirectChild(const engine::Transform& parent, std::string_view name) {
  for (engine::Transform* child : parent.children())
    if (child->gameObject().name == name) return child;
  return nullptr;
}

// Level by level, only while both sides have the same number of children.
void CopyActiveFlags(const engine::Transform& from, engine::Transform& to) {
  // Differing child counts end the copy for this branch, leaving its flags as they are.
  if (from.childCount() != to.childCount()) return;
  for (engine::Transform* child : to.children()) {
    engine::Transform* match = DirectChild(from, child->gameObject().name);
    if (match == nullptr) continue;
    child->gameObject().SetActive(match->gameObject().activeSelf());
    CopyActiveFlags(*match, *child);
  }
}

engine::Vec2 SizeOf(const engine::ui::RectTransform& rect) {
  const engine::Rect r = rect.rect();
  return {r.width, r.height};
}

}  // namespace

void OrientationActivator::Awake() { rect_ = &engine::ui::RectTransform::Ensure(gameObject()); }

bool OrientationActivator::Wanted() const {
  using engine::screen::Orientation;
  switch (engine::screen::GetOrientation()) {
    case Orientation::Portrait: return portrait;
    case Orientation::PortraitUpsideDown: return portraitUpsideDown;
    case Orientation::LandscapeLeft: return landscapeLeft;
    case Orientation::LandscapeRight: return landscapeRight;
    // Any other reported orientation hides the panel.
    default: return false;
  }
}

void OrientationActivator::Apply() {
  // Recorded before the early returns, so a childless object warns once per size change and not
  // every frame.
  lastSize_ = SizeOf(*rect_);
  if (transform().childCount() == 0) {
    engine::log::Warning("OrientationActivator: " + gameObject().name + " has no child to switch");
    return;
  }
  engine::Transform& panel = *transform().GetChild(0);
  const bool active = Wanted();
  panel.gameObject().SetActive(active);
  if (!active) return;

  engine::ui::RectTransform* last = lastActiveCanvas_.get();
  // Nothing is copied when this canvas was itself the last one shown.
  if (last != nullptr && last != rect_ && last->transform().childCount() > 0)
    CopyActiveFlags(*last->transform().GetChild(0), panel);
  lastActiveCanvas_ = rect_;
}

void OrientationActivator::LateUpdate() {
  if (SizeOf(*rect_) != lastSize_) Apply();
}

}  // namespace Wickerfield
