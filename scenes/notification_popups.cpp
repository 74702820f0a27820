#include "scenes/notification_popups.hpp"

#include <string>

#include "bridge/notification_hth_qr_sender.hpp"
#include "bridge/notification_qr_sender.hpp"
#include "bridge/notification_sender.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = notification_popup_names;
using com::kelvane::animation::ButtonAnimator;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using engine::ui::RectTransform;

// The views own no text. They are filled by position from the names constants, so the order of
// these fields must match the braces in BuildNotificationPopups: swapping two would still compile
// and give objects the wrong names.
struct PopupNames {
  std::string_view layer, popup, message, cancel, ok;
};

constexpr Vec2 kPanelSize{900.0f, 600.0f};
constexpr Vec2 kButtonSize{360.0f, 140.0f};
// With centres at x -220 and 220, the 360-wide buttons span -400 to -40 and 40 to 400, which
// leaves 80 between them and 50 to each side of the 900-wide panel.
constexpr float kButtonOffsetX = 220.0f;
constexpr float kButtonOffsetY = -180.0f;

using ui_building::Stretched;
namespace palette = ui_building::palette;

// A button with its words, one fixed text of the copy table.
ButtonAnimator* MakeButton(std::string_view name, GameObject* panel, float x, engine::Color colour,
                           std::string_view wordsKey) {
  ButtonAnimator* button = ui_building::PressButton(name, panel, Vec2(x, kButtonOffsetY), kButtonSize, colour);
  ui_building::ShowsCopy(ui_building::Caption("Label", &button->gameObject(), {}), wordsKey);
  return button;
}

// The popup's animated panel with the message and the two buttons.
void BuildPanel(NotificationPopup* popup, const PopupNames& n) {
  GameObject* popupObject = &popup->gameObject();
  // A plate of its own colour, opaque: a notice over a full-screen sheet stands out from it, and none of
  // the words under it show through its own.
  GameObject* panel = ui_building::Sheet(
      ui_building::Box(std::string(n.popup) + "Panel", popupObject, Vec2(0.0f), kPanelSize), palette::kPanel);
  auto* animator = panel->AddComponent<com::kelvane::animation::ScaleAnimator>();
  animator->resetOnInit = true;
  // A show with a delay hands the popup its show completion.
  animator->delayShow = 0.1f;

  popup->messageText = ui_building::Caption(n.message, panel, Vec2(0.0f, 100.0f), Vec2(800.0f, 300.0f), {}, 48);
  popup->closeButton = MakeButton(n.cancel, panel, -kButtonOffsetX, palette::kLeave, copy_keys::CANCEL_BUTTON);
  popup->continueButton = MakeButton(n.ok, panel, kButtonOffsetX, palette::kButton, copy_keys::CONTINUE_BUTTON);
}

// Layer > popup now; the panel when the popup first shows or takes a message.
template <typename Popup>
Popup* BuildPopup(GameObject* canvas, const PopupNames& n) {
  auto* popup = Stretched(n.popup, Stretched(n.layer, canvas))->AddComponent<Popup>();
  popup->buildPanel = [popup, n] { BuildPanel(popup, n); };
  return popup;
}

// The sender takes its popup when something first asks for it: a session with no notice makes no sender.
template <typename Sender, typename Popup>
void SetOnSender(Popup* popup) {
  Sender::WhenMade([popup = engine::Weak<Popup>(popup)](Sender& sender) { sender.notificationUI = popup; });
}
}  // namespace

NotificationPopups BuildNotificationPopups(GameObject* canvas) {
  NotificationPopups popups;
  popups.notification = BuildPopup<NotificationUI>(
      canvas, {names::kNotificationLayer, names::kNotificationUI, names::kNotificationMessage,
               names::kNotificationCancelButton, names::kNotificationContinueButton});
  popups.qr = BuildPopup<NotificationQrUI>(
      canvas, {names::kNotificationQrLayer, names::kNotificationQrUI, names::kNotificationQrMessage,
               names::kNotificationQrCancelButton, names::kNotificationQrContinueButton});
  popups.hthQr = BuildPopup<NotificationHthQrUI>(
      canvas, {names::kNotificationHthQrLayer, names::kNotificationHthQrUI, names::kNotificationHthQrMessage,
               names::kNotificationHthQrCancelButton, names::kNotificationHthQrContinueButton});
  SetOnSender<NotificationSender>(popups.notification);
  SetOnSender<NotificationQrSender>(popups.qr);
  SetOnSender<NotificationHthQrSender>(popups.hthQr);
  return popups;
}

}  // namespace com::kelvane::glowtide
