#pragma once
// Turns a recognised day-of-show trigger id into a collected badge: unlocks its bonus content, marks it
// collected, remembers its pack and opens the badge-collected popup; its View Badges leads on to the
// badges of that pack. A guard in the stored settings refuses further badges until a chain ends.
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class PackCollectionUI;
class PackBadgesCompleteRedeemUI;
class DebugPackCurrentCollectionButton;
class DOSMainUI;
}  // namespace com::kelvane::glowtide

namespace com::huntthehint {
class ClueFoundPopupUI;
class BobCollectedPopupUI;
class BobClickedOnPopupUI;
class QRCodeDetectedPopupUI;
}  // namespace com::huntthehint

namespace com::kelvane::glowtide {

class PackCollectionSender : public KelvaneKit::Singleton<PackCollectionSender> {
 public:
  // Set by the scenes.
  engine::Weak<PackCollectionUI> notificationUI;
  engine::Weak<PackBadgesCompleteRedeemUI> notification3dAwardUI;
  engine::Weak<DebugPackCurrentCollectionButton> currentCollectionUI;
  engine::Weak<DOSMainUI> dosMainUI;
  std::optional<std::string> bonusContentId;
  // The clue hunt's popups, set by the scenes that hold them.
  engine::Weak<com::huntthehint::ClueFoundPopupUI> notificationClueFoundUI;
  engine::Weak<com::huntthehint::BobCollectedPopupUI> notificationBobCollectedUI;
  engine::Weak<com::huntthehint::BobClickedOnPopupUI> notificationBobClickedOnUI;
  engine::Weak<com::huntthehint::QRCodeDetectedPopupUI> notificationQrCodeDetectedUI;

  void SendNotificationMessage(const std::string& dosTriggerId);
  void OpenCurrentCollectionPopup();
  void OpenDosBonusContent();
  std::string GetTitleFromId(const std::string& id);
  // The clue hunt's senders: their arguments go unchanged to the popup's ShowNotificationMessage.
  void SendClueFoundNotification(const std::string& message, int bonusXp);
  void SendQRCodeDetectedNotification(const std::string& message, int basicXp);
  void SendBobCollectedNotification(const std::string& message, const std::string& shortDescription,
                                    const std::string& description);
  void SendBobClickedOnNotification(int cIndex, int mIndex, const std::string& message,
                                    const std::string& shortDescription, const std::string& description,
                                    engine::Color bobColor);
  // The sticker id carrying the trigger: written exactly as configured, else in another case.
  static std::optional<std::string> FindBadgeId(const std::string& dosTriggerId);
  // The id of the last meta of the last non-empty per-pack list, or none.
  static std::optional<std::string> PrizeBadgeId();
};

}  // namespace com::kelvane::glowtide
