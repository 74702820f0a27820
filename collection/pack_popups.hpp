#pragma once
// The pack chain (a pack-level trigger: the pack-collected popup, 4 s later the pack's badge overview in
// the layout for its number of stickers) and the award popup ("You unlocked" a sticker, with an authored
// award picture for selected stickers). Both end by closing the camera view.
#include <array>
#include <string>
#include <vector>

#include "collection/collected_tiles.hpp"
#include "collection/collection_popup.hpp"
#include "devtools/debug_button_base.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class PackCollectedUI : public CollectionPopup {
 public:
  engine::Weak<engine::GameObject> dosInstructions;
  engine::Weak<engine::ui::Text> titleText;
  std::string packId;
  engine::Weak<com::kelvane::ui::CollectedPackUI> badgeUI;

  void ShowNotificationMessage(const std::string& message, const std::string& id);
  void GoToDOS();

 protected:
  engine::ui::Text* MessageText() override { return titleText.get(); }
};

class DebugPackStickerCollectedButton : public DebugButtonBase {
 public:
  void OpenPopup(const std::string& id);
  void OnCloseButtonPress() { Hide(); }
  void Hide() { gameObject().SetActive(false); }

 private:
  engine::Routine OpenAfterWait(std::string id);
};

class PackCollectedSender : public KelvaneKit::Singleton<PackCollectedSender> {
 public:
  engine::Weak<PackCollectedUI> notificationUI;
  engine::Weak<DebugPackStickerCollectedButton> currentCollectionUI;

  void SendNotificationMessage(const std::string& dosTriggerId);
  std::optional<std::string> GetTitleFromDosTriggerId(const std::string& id);
  std::optional<std::string> GetIdFromDosTriggerId(const std::string& id);
  void SendNotifcation(const std::string& message, const std::string& deeplink);
  void GoToPack() { GoToPackOfCollectableSticker(); }

 private:
  engine::Routine GiveWayToOverview(std::string id);
};

class PackStickerCollectionUI : public CollectionPopup {
 public:
  static constexpr std::size_t kLayouts = 6;

  Button continueButton;
  // Layout k (from 1) serves a pack of k stickers.
  std::array<std::vector<engine::Weak<com::kelvane::ui::StickerBadgeUI>>, kLayouts> stickerBadges;
  std::array<engine::Weak<engine::GameObject>, kLayouts> stickerBadgeParents;
  std::string packId;

  void ShowNotificationMessage(const std::string& id);
  void Show() override;
  // No message text: the overview only shows.
  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) override;
  void SetUpStickerBadgeMeta();
  void OnContinueButtonPress();
  void GoToDOS();
  void HideAllImages();

 protected:
  void WireButtons() override;

 private:
  engine::Routine GetImage(int index, engine::Weak<com::kelvane::ui::StickerBadgeUI> badge);
};

class PackStickerCollectionSender : public KelvaneKit::Singleton<PackStickerCollectionSender> {
 public:
  engine::Weak<PackStickerCollectionUI> notificationUI;
  std::string packId;

  void SendNotificationMessage(const std::string& id);
  void SendNotifcation(const std::string& message, const std::string& deeplink);
  // The overview's sender names no sticker.
  std::string GetTitleFromId(const std::string& id);
  void GoToPack();
};

class Pack3DAwardUI : public CollectionPopup {
 public:
  engine::Weak<engine::ui::Text> messageText;
  Button continueButton;
  // Parallel, authored: picture i belongs to the sticker id in entry i.
  std::vector<engine::Weak<engine::GameObject>> awardImage;
  std::vector<std::string> awardId;
  std::string stickerId;
  engine::Weak<com::kelvane::ui::CollectedBadgeUI> badgeUI;
  bool is3DstickerAwarded = false;

  void ShowNotificationMessage(const std::string& message, const std::string& id);
  void OnContinueButtonPress();
  void GoToDOS();

 protected:
  void WireButtons() override;
  engine::ui::Text* MessageText() override { return messageText.get(); }
};

class Pack3DAwardedSender : public KelvaneKit::Singleton<Pack3DAwardedSender> {
 public:
  engine::Weak<Pack3DAwardUI> notificationUI;

  // "You unlocked " + the sticker's title, and the sticker stored as collected.
  void SendNotificationMessage(const std::string& id);
  void SendNotifcation(const std::string& message, const std::string& deeplink);
  std::string GetTitleFromId(const std::string& id);
  void GoToPack() { GoToPackOfCollectableSticker(); }
};

}  // namespace com::kelvane::glowtide
