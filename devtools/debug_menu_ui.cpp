#include "devtools/debug_menu_ui.hpp"

#include <utility>

#include "content/asset_loader.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace com::kelvane::glowtide {

namespace {
constexpr float kHiddenMargin = 20.0f;
}

DebugMenuPanel::DebugMenuPanel(engine::GameObject* panel, engine::ui::Button* toggle)
    : menus(panel), showHideToggle(toggle) {}

void DebugMenuPanel::Awake() {
  engine::GameObject* panel = menus.get();
  if (panel == nullptr) {
    engine::log::Error("DebugMenuPanel: no panel on " + gameObject().name);
    return;
  }
  CollectButtons(*panel);
  if (engine::ui::Button* toggle = showHideToggle.get())
    toggle_ = toggle->onClick.Connect(Life(), [this] { ToggleShowHide(); });
  AddAutoCloseListener();
  panel->SetActive(ActiveFromCreation());
  // Out of view from the start too: a menu shown in the frame of a tap gets its input before its start,
  // and a panel still hanging over the screen then would take the tap meant for what lies under it.
  Hide(true);
}

void DebugMenuPanel::CollectButtons(engine::GameObject& panel) {
  buttons.clear();
  // True takes in inactive objects too: OnAssetsLoaded readies the buttons while the panel is
  // still switched off.
  for (engine::ui::Button* button : panel.GetComponentsInChildren<engine::ui::Button>(true)) buttons.emplace_back(button);
}

void DebugMenuPanel::ReadyButtons() {
  if (!buildButtons) return;
  // The step is cleared before it runs, so it happens once even if running it leads back here.
  std::exchange(buildButtons, nullptr)();
  if (engine::GameObject* panel = menus.get()) CollectButtons(*panel);
  AddAutoCloseListener();
}

void DebugMenuPanel::OnDestroy() {
  toggle_.Reset();
  RemoveAutoCloseListener();
}

void DebugMenuPanel::AddAutoCloseListener() {
  // Old connections go first, since the second call from ReadyButtons would otherwise bind a
  // button twice.
  RemoveAutoCloseListener();
  // A toggle inside the panel is left out: its click already moves the panel, and an auto-close
  // would undo a Show.
  for (const auto& weak : buttons)
    if (engine::ui::Button* button = weak.get(); button != nullptr && weak != showHideToggle)
      autoClose_.push_back(button->onClick.Connect(Life(), [this] { AutoClose(); }));
}

void DebugMenuPanel::RemoveAutoCloseListener() { autoClose_.clear(); }

// A panel 1350 high under a root canvas gets 1350 - 0 + 20 = 1370. Under a plain object whose
// offsetMax y is -50 it gets 1420, so it clears the extra 50 as well.
float DebugMenuPanel::HiddenY() const {
  const engine::GameObject* panel = menus.get();
  const engine::ui::RectTransform* panelRect = panel ? engine::ui::RectTransform::Of(*panel) : nullptr;
  const engine::ui::RectTransform* ownRect = engine::ui::RectTransform::Of(gameObject());
  const float height = panelRect ? panelRect->rect().height : 0.0f;
  // A root canvas's rectangle is the screen itself: its upper edge is the top edge.
  const auto* canvas = gameObject().GetComponent<engine::ui::Canvas>();
  const bool screen = canvas != nullptr && canvas->isRootCanvas();
  const float topOffset = ownRect && !screen ? ownRect->offsetMax().y : 0.0f;
  return height - topOffset + kHiddenMargin;
}

void DebugMenuPanel::SlideTo(float y) {
  engine::GameObject* panel = menus.get();
  engine::ui::RectTransform* rect = panel ? engine::ui::RectTransform::Of(*panel) : nullptr;
  if (rect != nullptr) engine::tween::AnchorPosY(*rect, y, speed).SetEase(ease);
}

void DebugMenuPanel::Hide(bool reset) {
  isHidden = true;
  const float y = HiddenY();
  if (!reset) {
    SlideTo(y);
    return;
  }
  engine::GameObject* panel = menus.get();
  if (engine::ui::RectTransform* rect = panel ? engine::ui::RectTransform::Of(*panel) : nullptr)
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

void DebugMenuPanel::Show() {
  isHidden = false;
  SlideTo(0.0f);
}

void DebugMenuPanel::ToggleShowHide() {
  // A slide still running would pull against the new one. isHidden changes when a slide begins, so
  // a press halfway through turns the panel back.
  if (engine::GameObject* panel = menus.get()) engine::tween::Kill(*panel);
  if (isHidden)
    Show();
  else
    Hide(false);
}

void DebugMenuPanel::AutoClose() { Hide(false); }

}  // namespace com::kelvane::glowtide

void DebugMenuUI::Awake() {
  DebugMenuPanel::Awake();
  assetsLoaded_ = com::kelvane::glowtide::AssetLoader::OnAssetsLoaded.Connect(Life(), [this] { OnAssetsLoaded(); });
}

void DebugMenuUI::OnDestroy() {
  assetsLoaded_.Reset();
  DebugMenuPanel::OnDestroy();
}

// The two ways the panel comes into the hierarchy: the menu shown while the panel is on, and the panel
// turned on while the menu is shown.
void DebugMenuUI::OnEnable() {
  if (engine::GameObject* panel = menus.get(); panel != nullptr && panel->activeSelf()) ReadyButtons();
}

void DebugMenuUI::OnAssetsLoaded() {
  engine::GameObject* panel = menus.get();
  if (panel == nullptr) return;
  // Done before SetActive so the panel doesn't appear empty. If the menu object is hidden, the
  // step waits for OnEnable, which finds the panel's own switch on.
  if (isEnabled && gameObject().activeInHierarchy()) ReadyButtons();
  panel->SetActive(isEnabled);
}
