#include "hunt/hint_scanner_nav.hpp"

#include "bridge/deep_linker.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "hunt/hint_scanner_keys.hpp"

namespace com::huntthehint {

namespace {
namespace keys = hunt_keys;
using com::kelvane::animation::AnimatorUtils;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

void Request(State state) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(state);
}
void ResetDeepLink() {
  if (auto* linker = com::kelvane::glowtide::DeepLinker::Instance()) linker->ResetDeepLink();
}
}  // namespace

void HTHQRCaptureBack::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // Recorded for every state, even those that hide the button, because OnCloseButtonPress
    // decides by it.
    captureBackState = state;
    if (state == State::HTHFindTheClue || state == State::HTHQRCapture)
      Show();
    else
      Hide();
  });
}

void HTHQRCaptureBack::Start() {
  if (auto* button = closeButton.get())
    clickConnection_ = button->OnClickFinished.Connect(Life(), [this] { OnCloseButtonPress(); });
}

void HTHQRCaptureBack::OnDestroy() {
  stateConnection_.Reset();
  clickConnection_.Reset();
}

void HTHQRCaptureBack::Show() { AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr); }
void HTHQRCaptureBack::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void HTHQRCaptureBack::OnCloseButtonPress() {
  // Read from the settings on each press, since the scanner and popups set the block there.
  if (engine::prefs::GetInt(keys::kIgnoreBackButton, 0) != 0) return;
  switch (captureBackState) {
    case State::HTHClueDetected:
    case State::HTHFindTheClue:
      Request(State::HTHQRCapture);
      return;
    // A press during the congratulations is deliberately without effect.
    case State::HTHCongrats:
      return;
    case State::HTHQRCapture:
      // Stops new codes from being accepted on the way out; the scanner's Update picks the value
      // up.
      keys::StoreInt(keys::kIgnoreScanning, 1);
      // A value of 1 sends the user to the medal menu instead of out of the hunt, and the deep
      // link is kept.
      if (engine::prefs::GetInt(keys::kHthToMedals, 0) == 1) {
        Hide();
        Request(State::HTHMainMenu);
        return;
      }
      break;
    default:
      break;
  }
  // Out through the lobby, which stays hidden once, to the landing screen: both apply in this order.
  ResetDeepLink();
  keys::StoreInt(keys::kReturnFromHTHQRCapture, 1);
  Request(State::EverGreen);
  Request(State::HuntTheHint);
}

void SQSCodeReaderTooltipUI::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // Once a scan has brought points, the tooltip no longer appears.
    if (state == State::HTHQRCapture && engine::prefs::GetInt(keys::kCurrentUserXp, 0) <= 0)
      Show();
    else
      Hide();
  });
}

void SQSCodeReaderTooltipUI::Start() { Hide(); }

void SQSCodeReaderTooltipUI::OnDestroy() { stateConnection_.Reset(); }

void SQSCodeReaderTooltipUI::Update() {
  // Turned while up: the body takes the size and place the new shape shows it at.
  if (fitted_.Changed()) FitBody();
}

void SQSCodeReaderTooltipUI::FitBody() {
  fitted_.Changed();
  const bool landscape = engine::screen::Width() > engine::screen::Height();
  if (auto* body = contentGO.get()) {
    const float s = landscape ? 0.75f : 0.7f;
    body->transform().localScale = engine::Vec3(s, s, s);
    if (auto* at = (landscape ? landscapePos : portraitPos).get()) {
      // Its place is read after the canvas has been laid out for the screen as it is now.
      if (auto* rect = engine::ui::RectTransform::Of(*at)) rect->SyncTransform();
      body->transform().SetPosition(at->transform().position());
      // On a wide phone sideways that place comes down to the screen's foot or past it: the bubble rises
      // to keep a third of its height clear of the foot, still in the strip under the viewfinder. Reckoned
      // in the panel's units, which fill the screen, so a panel still growing in counts as grown.
      const engine::Transform* parent = body->transform().parent();
      const auto* box = engine::ui::RectTransform::Of(*body);
      const auto* screen = parent != nullptr ? engine::ui::RectTransform::Of(parent->gameObject()) : nullptr;
      if (box != nullptr && screen != nullptr) {
        engine::Vec3 local = body->transform().localPosition;
        const float foot = screen->rect().y + box->rect().height * s / 3.0f, bottom = local.y + box->rect().y * s;
        if (bottom < foot) {
          local.y += foot - bottom;
          body->transform().localPosition = local;
        }
      }
    }
  }
}

void SQSCodeReaderTooltipUI::Show() {
  FitBody();
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
  for (const auto& part : toolTipObjects)
    if (auto* go = part.get()) go->SetActive(true);
}

void SQSCodeReaderTooltipUI::Hide() {
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
  for (const auto& part : toolTipObjects)
    if (auto* go = part.get()) go->SetActive(false);
}

}  // namespace com::huntthehint
