#pragma once
// The popups that follow a collected badge: the badge-collected popup, then (View Badges) the badges of
// its pack with a progress text, then, once every badge but the prize is in, the call to the prize point.
// Each chain ends at the day-of-show scanner, re-armed, or at the lobby.
#include <array>
#include <string>

#include "collection/collected_tiles.hpp"
#include "collection/collection_popup.hpp"
#include "devtools/debug_button_base.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class PackCollectionUI : public CollectionPopup {
 public:
  static constexpr std::size_t kTitleLineLimit = 20;

  engine::Weak<engine::GameObject> overlayGO, dosInstructions;
  engine::Weak<DOSMainUI> dosMainUI;
  engine::Weak<engine::ui::Text> titleTxtSingle, titleTxtDoubleL1, titleTxtDoubleL2;
  engine::Weak<engine::GameObject> singleParent, doubleParent;
  engine::Weak<engine::ui::Text> messageText;
  engine::Weak<engine::ui::Image> img;
  std::shared_ptr<engine::ui::Sprite> placeHolder;
  engine::Weak<com::kelvane::ui::CollectedBadgeUI> badgeUI;
  std::string deepLinkContentId;
  engine::Weak<engine::GameObject> continueButton, viewBadgesButton, adMarkTopRight, adSponsor;
  // The buttons' presses; Continue also ends the prize variant.
  Button continueButtonAnimator, viewBadgesButtonAnimator, closeButtonAnimator;
  bool prizeTriggered = false;

  void ShowNotificationMessage(const std::string& message, const std::string& id, const std::string& sponsorUrl);
  void OnContinueButtonPress();
  void OnCloseButtonPress() { Hide(); }
  void Show() override;
  void Hide() override;
  void SetUpStickerBadge(const std::string& id);
  void LoadSponsorImage(const std::string& url);
  void GoToDOS();

  // The one- or two-line title: lines of at most 20 characters, upper case, split at the last space at an
  // index of at most 20; with no such space, the first 20 characters and the rest.
  struct Title {
    bool doubleLine = false;
    std::string single, line1, line2;
  };
  static Title SplitTitle(const std::string& title);

 protected:
  void WireButtons() override;
  engine::ui::Text* MessageText() override { return messageText.get(); }

 private:
  engine::Routine FetchSponsor(std::string url);
};

class DebugPackCurrentCollectionButton : public DebugButtonBase {
 public:
  int currentNumStickersCollected = 0;
  int totalNumStickersCollected = 0;
  std::string packCollectionTitle;

  void OpenPopup();
  void GetCurrentCollection();
  void OnCloseButtonPress() { Hide(); }
  void Hide() { gameObject().SetActive(false); }

 private:
  engine::Routine OpenAfterWait();
};

class PackCurrentCollectionUI : public CollectionPopup {
 public:
  static constexpr std::size_t kSlots = 12;

  engine::Weak<engine::ui::Text> messageText, buttonText;
  Button continueButton;
  std::array<engine::Weak<com::kelvane::ui::StickerBadgeUI>, kSlots> stickerBadges;
  std::array<engine::Weak<engine::GameObject>, kSlots> stickerBadgesGO;
  bool award3DSticker = false;
  std::string id3DSticker;
  engine::Weak<DOSMainUI> dosMainUI;
  engine::Weak<DOSIntructionsUI> dOSIntructionsUI;

  void ShowNotificationMessage(const std::string& message, bool awardFlag, const std::string& awardId);
  void SetUpStickerBadgeMeta();
  void OnContinueButtonPress();
  void GoToDOS();

 protected:
  void WireButtons() override;
  engine::ui::Text* MessageText() override { return messageText.get(); }

 private:
  engine::Routine OpenCompleteRedeem();
};

class PackCurrentCollectionSender : public KelvaneKit::Singleton<PackCurrentCollectionSender> {
 public:
  engine::Weak<PackCurrentCollectionUI> notificationUI;

  void SendNotificationMessage(int current, int total, const std::string& name);
  void SendNotifcation(const std::string& message, const std::string& deeplink);
  std::string GetTitleFromId(const std::string& id);
};

class PackBadgesCompleteRedeemUI : public CollectionPopup {
 public:
  engine::Weak<engine::ui::Text> messageText;
  Button continueButton;
  std::string stickerId;
  bool is3DstickerAwarded = false;
  engine::Weak<DOSMainUI> dOSMainUI;
  engine::Weak<DOSIntructionsUI> dOSIntructionsUI;

  void ShowNotificationMessage(const std::string& message);
  void OnContinueButtonPress();
  void GoToDOS();

 protected:
  void WireButtons() override;
  engine::ui::Text* MessageText() override { return messageText.get(); }
};

class PackBadgesCompleteRedeemSender : public KelvaneKit::Singleton<PackBadgesCompleteRedeemSender> {
 public:
  engine::Weak<PackBadgesCompleteRedeemUI> notificationUI;

  void SendNotificationMessage();
  void SendNotificationMessage(const std::string& id);
  void SendNotifcation(const std::string& message, const std::string& deeplink);
  std::string GetTitleFromId(const std::string& id);
  void GoToPack() { GoToPackOfCollectableSticker(); }
};

}  // namespace com::kelvane::glowtide
