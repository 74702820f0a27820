#pragma once
// Stand-in for the medal tile while the medal menu is built elsewhere: the members the clue-hunt popups
// set and the two set-ups they call, header only. The full tile replaces this file.
#include <memory>
#include <string>

#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"

class MedalUI : public engine::Component {
 public:
  bool gameModeCollection = false;
  std::string medalId;
  std::string showName;
  std::shared_ptr<engine::ui::Sprite> loadingImage, showImage;
  bool hasStarted = false;
  engine::Weak<engine::ui::Image> imageMedal;
  engine::Weak<engine::ui::Image> imageShow;
  engine::Weak<engine::ui::Text> showText;
  bool displayShowName = true;
  bool imageDownloaded = false;
  int medalCollectionIndex = 0;
  int medalIndex = 0;

  void SetupMedal(int cIndex, int mIndex, bool /*isPopup*/) {
    medalCollectionIndex = cIndex;
    medalIndex = mIndex;
    if (engine::ui::Text* text = showText.get()) text->text = displayShowName ? showName : std::string();
  }
  void SetUpPopupMedal(std::shared_ptr<engine::ui::Sprite> medalSprite, int cIndex, int mIndex) {
    medalCollectionIndex = cIndex;
    medalIndex = mIndex;
    if (!imageDownloaded) return;
    if (engine::ui::Image* image = imageShow.get()) image->sprite = std::move(medalSprite);
    SetupMedal(cIndex, mIndex, false);
  }
};
