#include "screens/stickers_ui.hpp"

#include "ar/ar_anchor_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "screens/stickers_carousel.hpp"

namespace com::kelvane::glowtide {

using utils::State;
using utils::StateMachine;

void StickersUI::Awake() {
  // An anchor ends the placement instructions; the rail then announces its selected sticker.
  anchorConnection_ = ar::ARAnchorController::OnAnchorChanged.Connect([](engine::GameObject* anchor) {
    auto* machine = StateMachine::Instance();
    if (anchor != nullptr && machine != nullptr && machine->IsCurrentState(State::StickersInstructions))
      machine->ChangeState(State::Stickers);
  });
  stateConnection_ = StateMachine::OnStateChange.Connect([this](State state) {
    if (state != State::Stickers || !stickersCarousel) return;
    if (auto* rail = stickersCarousel->GetComponent<StickersCarousel>()) {
      rail->Refresh();
      rail->ShowFirstItemSelected();
    }
  });
}

void StickersUI::OnDestroy() {
  anchorConnection_.Reset();
  stateConnection_.Reset();
}

}  // namespace com::kelvane::glowtide
