#pragma once
// The developer menu: a panel of buttons that slides down from the top edge when its toggle is pressed and
// back up after any of its buttons is used. The object of DebugMenuUI carries the canvas group through
// which the bridge shows it; HTHDebugMenuUI is the clue-hunt scanner's own copy.
#include <functional>
#include <vector>

#include "engine/ease.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace engine::ui {
class Button;
}

namespace com::kelvane::glowtide {

class ApplicationData;

// What both panels share. `menus` and `showHideToggle` are given at creation, since creation collects
// the buttons and binds them.
class DebugMenuPanel : public engine::Component {
 public:
  engine::Weak<engine::GameObject> menus;
  engine::Weak<engine::ui::Button> showHideToggle;
  bool isHidden = false;
  float speed = 0.2f;
  engine::Ease ease = engine::Ease::InSine;
  std::vector<engine::Weak<engine::ui::Button>> buttons;
  // Set by a scene that leaves the panel's buttons to be made when the panel is first about to be shown.
  std::function<void()> buildButtons;

  void Show();
  void Hide(bool reset);
  void ToggleShowHide();
  void AutoClose();
  void AddAutoCloseListener();
  void RemoveAutoCloseListener();
  // The panel's anchored y when slid out of view.
  float HiddenY() const;

 protected:
  DebugMenuPanel(engine::GameObject* panel, engine::ui::Button* toggle);
  void Awake() override;
  void Start() override { Hide(true); }
  void OnDestroy() override;
  // Whether the panel is active right after creation.
  virtual bool ActiveFromCreation() const = 0;
  // Makes the buttons left for later, once, and binds them as creation binds the panel's own.
  void ReadyButtons();

 private:
  void SlideTo(float y);
  void CollectButtons(engine::GameObject& panel);
  engine::Connection toggle_;
  std::vector<engine::Connection> autoClose_;
};

}  // namespace com::kelvane::glowtide

// The main scenes' menu; the bridge holds it. Its panel waits for the content assets, then follows
// `isEnabled`.
class DebugMenuUI : public com::kelvane::glowtide::DebugMenuPanel {
 public:
  com::kelvane::glowtide::ApplicationData* applicationData = nullptr;  // not read
  bool isEnabled = false;

  DebugMenuUI(engine::GameObject* panel, engine::ui::Button* toggle, bool enabled)
      : DebugMenuPanel(panel, toggle), isEnabled(enabled) {}
  void OnAssetsLoaded();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  bool ActiveFromCreation() const override { return false; }

 private:
  engine::Connection assetsLoaded_;
};

namespace com::kelvane::utils {

// The clue-hunt scanner's menu: its panel is active from creation.
class HTHDebugMenuUI : public com::kelvane::glowtide::DebugMenuPanel {
 public:
  bool isEnabled = false;  // not read
  HTHDebugMenuUI(engine::GameObject* panel, engine::ui::Button* toggle) : DebugMenuPanel(panel, toggle) {}

 protected:
  bool ActiveFromCreation() const override { return true; }
};

}  // namespace com::kelvane::utils
