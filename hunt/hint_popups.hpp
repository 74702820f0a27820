#pragma once
// The clue hunt's four popups, opened through the collection sender's clue-hunt senders: a clue code found
// (its button starts the hotspot search), a clue found (its total points), a collectible caught, and the
// detail of a caught collectible tapped in the medal menu. Each shows the medal's picture on its own medal
// tile, lent by the medal menu's tile or fetched into the medal picture cache.
#include <memory>
#include <string>

#include "collection/collection_popup.hpp"
#include "engine/math.hpp"
#include "engine/routine.hpp"
#include "engine/ui/text.hpp"

class MedalUI;
namespace com::huntthehint {
class MainMenu;
}
namespace com::quenbury::glowtide {
class AssetDownloadHandler;
}

namespace com::huntthehint {

class HintHuntPopup : public com::kelvane::glowtide::CollectionPopup {
 public:
  engine::Weak<engine::ui::Text> messageText;
  engine::Weak<MedalUI> medalUI;
  engine::Weak<MainMenu> hthMainMenuUI;
  int collectionIndex = 0, medalIndex = 0;
  std::string medalId;
  std::shared_ptr<com::quenbury::glowtide::AssetDownloadHandler> downloadHandler;

  void Show() override;
  void SetActiveMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture);
  void OnActiveMedalThumbLoaded(const std::shared_ptr<engine::ui::Sprite>& picture) { SetActiveMedalThumb(picture); }

 protected:
  engine::ui::Text* MessageText() override { return messageText.get(); }
  // The stored indices of the last recognised code; the detail popup keeps the ones it was given.
  virtual bool TakesStoredIndices() const { return true; }
  virtual void Report(const std::string& medalName) { (void)medalName; }
  virtual void AfterTileSetUp() {}
  virtual void OnShow() {}
  engine::Routine downloadActiveImage();
  void ShowConfettiAndSound();

 private:
  std::shared_ptr<engine::ui::Sprite> MenuTilePicture() const;
};

class QRCodeDetectedPopupUI : public HintHuntPopup {
 public:
  engine::Weak<com::kelvane::animation::ButtonAnimator> huntThisHintButton;
  engine::Weak<engine::ui::Text> awardedXP;
  std::string medalName;

  void ShowNotificationMessage(const std::string& message, int basicXp);
  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) override;
  void OnHuntThisHintButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Report(const std::string& name) override;
  void OnShow() override;

 private:
  engine::Connection stateConnection_;
};

class ClueFoundPopupUI : public HintHuntPopup {
 public:
  engine::Weak<com::kelvane::animation::ButtonAnimator> keepPlayingButton, viewMedalsButton;
  engine::Weak<engine::ui::Text> awardedXP;

  void ShowNotificationMessage(const std::string& message, int bonusXp);
  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) override;
  void OnKeepPlayingButtonPress();
  void OnViewMedalsButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnShow() override;

 private:
  engine::Connection stateConnection_;
};

class BobCollectedPopupUI : public HintHuntPopup {
 public:
  engine::Weak<engine::ui::Text> descriptionText;
  engine::Weak<com::kelvane::animation::ButtonAnimator> keepPlayingButton, viewMedalsButton;
  engine::Weak<engine::ui::TextPro> typeCommonText;
  std::string medalName;

  void ShowNotificationMessage(const std::string& message, const std::string& typeBob, const std::string& description);
  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) override;
  void OnKeepPlayingButtonPress();
  void OnViewMedalsButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Report(const std::string& name) override;
  void OnShow() override;

 private:
  engine::Connection stateConnection_;
};

class BobClickedOnPopupUI : public HintHuntPopup {
 public:
  engine::Weak<engine::ui::Text> descriptionText;
  engine::Weak<com::kelvane::animation::ButtonAnimator> closeButton;
  engine::Weak<engine::ui::TextPro> typeCommonText;
  engine::Color bobColor;

  void ShowNotificationMessage(int cIndex, int mIndex, const std::string& message, const std::string& typeBob,
                               const std::string& description, engine::Color color);
  void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) override;
  void OnCloseButtonPress();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool TakesStoredIndices() const override { return false; }
  void AfterTileSetUp() override;

 private:
  engine::Connection stateConnection_;
};

}  // namespace com::huntthehint
