/*
 * Fits a rectangle to the screen's safe area by setting its offsets inside its parent. Enabling
 * the component or a change of the rectangle's size starts a routine that waits for the end of the
 * frame and then calls UpdateSafeArea. That method skips the work when the computed insets match
 * the last ones, unless forced.
 */
#include "framework/utils/ui_safe_area.hpp"

#include <glm/geometric.hpp>

#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"

namespace com::kelvane::utils {

namespace {
bool Same(engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 d = a - b;
  // Compares the squared distance, so sizes or offsets less than 0.00001 apart count as equal.
  return glm::dot(d, d) < 1e-10f;
}
engine::Vec2 SizeOf(const engine::ui::RectTransform& rect) {
  const engine::Rect r = rect.rect();
  return {r.width, r.height};
}
}  // namespace

void UISafeArea::Awake() {
  rectTransform = engine::ui::RectTransform::Of(gameObject());
  if (rectTransform) lastSize_ = SizeOf(*rectTransform);
}

void UISafeArea::OnEnable() {
  if (gameObject().activeInHierarchy()) StartRoutine(FitAtEndOfFrame(), "FitAtEndOfFrame");
}

void UISafeArea::Update() {
  if (!rectTransform) return;
  const engine::Vec2 size = SizeOf(*rectTransform);
  if (Same(size, lastSize_)) return;
  lastSize_ = size;
  StartRoutine(FitAtEndOfFrame(), "FitAtEndOfFrame");
}

engine::Routine UISafeArea::FitAtEndOfFrame() {
  co_await engine::EndOfFrame{};
  UpdateSafeArea(false);
}

void UISafeArea::UpdateSafeArea(bool force) {
  engine::ui::RectTransform* rect = rectTransform.get();
  if (rect == nullptr || !gameObject().activeInHierarchy()) return;
  engine::Transform* parentTransform = transform().parent();
  if (parentTransform == nullptr || engine::ui::Canvas::Of(gameObject()) == nullptr) return;
  engine::ui::RectTransform* parent = engine::ui::RectTransform::Of(parentTransform->gameObject());
  if (parent == nullptr) return;
  parent->SyncTransform();
  const engine::Rect safe = engine::screen::SafeArea();
  const engine::Vec2 lowerLeft = parent->ScreenPointToLocal({safe.x, safe.y});
  const engine::Vec2 upperRight = parent->ScreenPointToLocal({safe.xMax(), safe.yMax()});
  const engine::Rect area = parent->rect();
  // Insets are measured from the parent's own corners. If its lower edge is at y = -1000 and the
  // safe area starts at -900, min.y is 100; max is zero or negative when the safe area lies
  // inside.
  const engine::Vec2 min = lowerLeft - engine::Vec2(area.x, area.y);
  const engine::Vec2 max = upperRight - engine::Vec2(area.xMax(), area.yMax());
  if (!force && Same(min, lastMin) && Same(max, lastMax)) return;
  // Stored before the ignore flags are applied, so the comparison above is between pure safe-area
  // insets.
  lastMin = min;
  lastMax = max;
  engine::Vec2 newMin = min;
  engine::Vec2 newMax = max;
  // An ignored side keeps the offset it has now.
  if (ignoreLeft) newMin.x = rect->offsetMin().x;
  if (ignoreRight) newMax.x = rect->offsetMax().x;
  if (ignoreBottom) newMin.y = rect->offsetMin().y;
  if (ignoreTop) newMax.y = rect->offsetMax().y;
  rect->SetOffsetMin(newMin);
  rect->SetOffsetMax(newMax);
  // Records the size this fit produced, so Update does not take it for an outside change and start
  // another routine.
  lastSize_ = SizeOf(*rect);
}

}  // namespace com::kelvane::utils
