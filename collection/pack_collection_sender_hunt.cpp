// The collection sender's clue-hunt senders: each hands its arguments unchanged to its popup.
#include "collection/pack_collection_sender.hpp"
#include "engine/log.hpp"
#include "hunt/hint_popups.hpp"

namespace com::kelvane::glowtide {

namespace {
// `missing` names the popup field in the error logged when the scene has not set it.
template <typename Popup, typename... Args>
void Send(const engine::Weak<Popup>& popup, const char* name, const char* missing, const std::string& logged,
          Args&&... args) {
  // Logged before the popup is looked up, so the call and its arguments are on record even when
  // the popup is not set.
  engine::log::Info(std::string("=>PackCollectionSender::") + name + ", " + logged);
  if (Popup* p = popup.get())
    p->ShowNotificationMessage(std::forward<Args>(args)...);
  else
    engine::log::Error(std::string(missing) + " is NULL and not defined");
}
}  // namespace

void PackCollectionSender::SendClueFoundNotification(const std::string& message, int bonusXp) {
  // The popup type is deduced from the weak field. Everything after the logged text goes to
  // ShowNotificationMessage in the order written, so that order has to match the popup's
  // parameters. A message "Hi" with 50 logs "message[Hi] bonusXp[50]" after the sender's name.
  Send(notificationClueFoundUI, "SendClueFoundNotification", "notificationClueFoundUI",
       "message[" + message + "] bonusXp[" + std::to_string(bonusXp) + "]", message, bonusXp);
}

void PackCollectionSender::SendQRCodeDetectedNotification(const std::string& message, int basicXp) {
  // The amount is turned into text for the log only; the popup receives the int itself.
  Send(notificationQrCodeDetectedUI, "SendQRCodeDetectedNotification", "notificationQrCodeDetectedUI",
       "message[" + message + "] basicXp[" + std::to_string(basicXp) + "]", message, basicXp);
}

void PackCollectionSender::SendBobCollectedNotification(const std::string& message, const std::string& shortDescription,
                                                        const std::string& description) {
  // The strings are forwarded as const references, so Send makes no copies of its own beyond the
  // text built for the log.
  Send(notificationBobCollectedUI, "SendBobCollectedNotification", "notificationBobCollectedUI",
       "message[" + message + "] shortDescription[" + shortDescription + "] description[" + description + "]", message,
       shortDescription, description);
}

void PackCollectionSender::SendBobClickedOnNotification(int cIndex, int mIndex, const std::string& message,
                                                        const std::string& shortDescription,
                                                        const std::string& description, engine::Color bobColor) {
  // Only the two indices and the message are logged; both descriptions and the colour go to the
  // popup alone.
  Send(notificationBobClickedOnUI, "SendBobClickedOnNotification", "notificationBobClickedOnUI",
       "cIndex[" + std::to_string(cIndex) + "] mIndex[" + std::to_string(mIndex) + "] message[" + message + "]", cIndex,
       mIndex, message, shortDescription, description, bobColor);
}

}  // namespace com::kelvane::glowtide
