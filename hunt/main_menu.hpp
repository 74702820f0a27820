#pragma once
// The clue-hunt medal menu (state HTHMainMenu): the score bar of the current layout, one row per medal
// collection and, while the hunt is live, the play button to the scanner. Kept across loads: the bridge
// holds it and every configuration sets its header panels and rebuilds its rows.
#include <array>
#include <functional>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/state/application_states.hpp"

class ScoreBarHeaderUI;
namespace com::kelvane::animation {
class ButtonAnimator;
}
namespace com::kelvane::glowtide {
class MedalCollectionScrollableList;
}

namespace com::huntthehint {

class MainMenu : public engine::Component {
 public:
  engine::Weak<engine::GameObject> overlayGO;
  engine::Weak<engine::GameObject> uiGO;
  engine::Weak<com::kelvane::animation::ButtonAnimator> closeButton;
  engine::Weak<engine::GameObject> playTheGameButton;
  engine::Weak<engine::ui::Text> playBtnText;
  engine::Weak<engine::ui::Text> toolttipPlayBtnText;
  std::string medalTemplate;
  std::array<engine::Weak<ScoreBarHeaderUI>, 2> scoreBar;
  std::array<engine::Weak<engine::GameObject>, 2> scoreBarGO;
  // Points-header panels: index 0 the portrait layout, 1 the landscape one.
  std::array<engine::Weak<engine::GameObject>, 2> scoreBarPanelGO;
  engine::Weak<com::kelvane::glowtide::MedalCollectionScrollableList> medalCollectionScrollableList;
  // Layout in use: 0 portrait, 1 landscape.
  int resMode = 0;
  // The scrolling medal list's rectangle.
  engine::Weak<engine::ui::RectTransform> scollableParent;

  // Builds the menu's parts under it and sets its fields to them.
  using Parts = std::function<void(MainMenu&)>;
  // Most starts never open the menu: its parts are built when it is first shown or configured, or at once
  // should a state reach it before its first frame, so that it is then as a menu built with the scene would be.
  void BuildPartsWhenShown(Parts parts) { parts_ = std::move(parts); }
  void EnsureBuilt() {
    if (parts_) BuildParts();
  }

  void Show();
  void Hide();
  void SetupMedals();
  void EnterQrCodeReader();
  void OnCloseButtonPress();
  void MedalSelected();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChange(com::kelvane::glowtide::ApplicationStates::State s);
  void SetupRow(std::size_t c);
  void BuildParts();
  // What the first frame does to the parts: the close bound, the layout's bar and header shown.
  void SetUpParts();
  engine::Connection stateChange_;
  engine::Connection close_;
  Parts parts_;
  bool started_ = false;
};

}  // namespace com::huntthehint
