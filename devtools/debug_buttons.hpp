#pragma once
// The developer menu's buttons: each runs one action on the running app. The award and collection
// buttons' operations are bound to their buttons by the scene.
#include <string>

#include "devtools/debug_button_base.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::animation {
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class DebugStateChangeButton : public DebugButtonBase {
 public:
  ApplicationStates::State newState = ApplicationStates::State::EverGreen;
  void OnButtonPress() override;
};

// Steps the show mode, wrapping from the last mode to none.
class DebugChangeModeButton : public DebugButtonBase {
 public:
  void OnButtonPress() override;
};

class DebugNotificationButton : public DebugButtonBase {
 public:
  std::string message;
  std::string contentId;
  void OnButtonPress() override;
};

class DebugOrientation : public DebugButtonBase {
 public:
  enum class ORIENTATION { PORTRAIT = 0, LANDSCAPE_LEFT = 1, LANDSCAPE_RIGHT = 2 };
  ORIENTATION orientation = ORIENTATION::PORTRAIT;
  void OnButtonPress() override;
};

class Debug3DStickerAwardButton : public DebugButtonBase {
 public:
  std::string message;  // the award id
  void Award3DSticker();
};

class DebugPackCollectionButton : public DebugButtonBase {
 public:
  std::string message;  // not read
  // Wipes every stored setting, then marks the collection in memory not collected.
  void ClearCollection();
  void CollectSticker(const std::string& id);
  void UnlockPack(const std::string& id);
  // Collects the first not yet collected badge of pack `packId`, through its trigger id.
  void CollectTheNextSticker(int packId);
};

// Logs every finished click of the button feedback on its object.
class DebugClickTest : public engine::Component {
 public:
  engine::Weak<com::kelvane::animation::ButtonAnimator> buttonAnimator;

 protected:
  void Start() override;
  void OnDestroy() override { clicked_.Reset(); }

 private:
  engine::Connection clicked_;
};

}  // namespace com::kelvane::glowtide
