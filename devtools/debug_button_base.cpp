/*
 * Looks for the button once, in Awake, and routes its clicks to the virtual OnButtonPress; a
 * subclass overriding Awake must call this one to keep that.
 */
#include "devtools/debug_button_base.hpp"

#include "engine/log.hpp"
#include "engine/ui/button.hpp"

namespace com::kelvane::glowtide {

void DebugButtonBase::Awake() {
  auto* button = gameObject().GetComponent<engine::ui::Button>();
  if (button == nullptr) {
    engine::log::Error("DebugButtonBase: no button on " + gameObject().name + ", presses are not heard");
    return;
  }
  click_ = button->onClick.Connect(Life(), [this] { OnButtonPress(); });
}

void DebugButtonBase::OnDestroy() { click_.Reset(); }

}  // namespace com::kelvane::glowtide
