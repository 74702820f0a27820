#pragma once
// The show mode of the broadcaster's event, set by the host, and the one event tile of the lobby that
// belongs to it. The lobby and the sticker-pack menu lay the tiles out each time they show; a mode change
// in the lobby shows the new tile itself, 0.3 s later.
#include <array>
#include <cstdint>
#include <string>

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/ui/animator_base.hpp"

class DosModes : public KelvaneKit::Singleton<DosModes> {
 public:
  enum class Mode : std::int32_t { None = 0, PreShow = 1, DayOfShow = 2, Live = 3, PostShow = 4 };
  using Animator = com::kelvane::animation::AnimatorBase;

  // Set by the scene; the lobby sets its tiles and titles as it loads.
  Mode modeInit = Mode::None;
  engine::Weak<engine::GameObject> preModeButton, dayModeButton, liveModeButton;
  engine::Weak<Animator> preModeButtonAnimator, dayModeButtonAnimator, liveModeButtonAnimator;
  std::array<engine::Weak<engine::GameObject>, 3> gleamcupTitle, glimmerDashTitle, comingSoon;
  // Kept by ChangeModeWithContentId; nothing reads it.
  std::string dosContentId;

  Mode modeCurrent = Mode::None;
  // Set by the lobby while it is on show. A mode change lays the tiles out and shows the new one only then:
  // before the lobby shows, and from the moment it starts to go, the mode is only kept for its next show,
  // so no tile comes up over the next screen and none is reset under the lobby's way out.
  bool tilesOnShow = false;

  void ChangeMode(Mode m);
  void ChangeModeWithContentId(Mode m, const std::string& contentId);
  // Hides the three tiles, then activates and lays out the current mode's; the caller plays the show.
  void UpdateButtonVisibility();
  void SetDosButtonScaling(engine::GameObject* dosButton);
  // One of the three tiles' animators whose tile the current mode leaves off: a screen's show skips it,
  // since showing it would turn the tile back on.
  bool IsTileLeftOff(const Animator* animator) const;

 protected:
  void Awake() override { modeCurrent = modeInit; }

 private:
  void Hide();
  engine::Routine ShowVisible();
};

namespace com::kelvane::glowtide {

// The live tile's button: opens the day-of-show experience.
class DOSLiveModeUI : public engine::Component {
 public:
  void OnCheckItButtonPress();
};

}  // namespace com::kelvane::glowtide
