#pragma once
// Turns a recognised day-of-show trigger id into a collected badge: unlocks its bonus content, marks it
// collected, remembers its pack and opens the badge-collected popup; its View Badges leads on to the
// badges of that pack. A guard in the stored settings refuses further badges until a chain ends.
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class PackCollectionUI;
class PackBadgesCompleteRedeemUI;
class DebugPackCurrentCollectionButton;
class DOSMainUI;

class PackCollectionSender : public KelvaneKit::Singleton<PackCollectionSender> {
 public:
  // Set by the scenes.
  engine::Weak<PackCollectionUI> notificationUI;
  engine::Weak<PackBadgesCompleteRedeemUI> notification3dAwardUI;
  engine::Weak<DebugPackCurrentCollectionButton> currentCollectionUI;
  engine::Weak<DOSMainUI> dosMainUI;
  std::optional<std::string> bonusContentId;

  void SendNotificationMessage(const std::string& dosTriggerId);
  void OpenCurrentCollectionPopup();
  void OpenDosBonusContent();
  std::string GetTitleFromId(const std::string& id);
  // The sticker id carrying the trigger: written exactly as configured, else in another case.
  static std::optional<std::string> FindBadgeId(const std::string& dosTriggerId);
  // The id of the last meta of the last non-empty per-pack list, or none.
  static std::optional<std::string> PrizeBadgeId();
};

}  // namespace com::kelvane::glowtide
