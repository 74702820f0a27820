#pragma once
// The medal tile, the medal menu's row of tiles and the level arithmetic of medals and of the user.
// Nothing stores a level: it is derived from the stored XP and the configured required XP each time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"

namespace com::kelvane::glowtide {
class MedalConfig;
class MedalCollectionConfig;
class MedalLevelConfig;
class UserLevelConfig;
}  // namespace com::kelvane::glowtide

namespace com::kelvane::glowtide::medal_levels {
// The first level whose required XP is above `xp`, else the last; -1 without levels.
int MedalLevelIndex(const std::vector<MedalLevelConfig>& levels, int xp);
// Fill towards the next level; 1 on the last level. A medal without levels shows the locked look, filled.
float MedalProgressFill(const std::vector<MedalLevelConfig>& levels, int xp, int levelIndex);
// The first user level whose required XP is at least `total`, else the last; -1 without levels.
int UserLevelIndex(const std::vector<UserLevelConfig>& levels, int total);
// Fill of the score bar; 0 without levels.
float UserBarFill(const std::vector<UserLevelConfig>& levels, int total, int levelIndex);
// a + b held at the int range.
int SaturatingAdd(int a, int b);
}  // namespace com::kelvane::glowtide::medal_levels

// One medal's tile: name, picture (default while unreached, active once reached), colour by level,
// progress fill, padlock and, for collectibles, the count badge.
class MedalUI : public engine::Component {
 public:
  bool gameModeCollection = false;
  std::string medalId;
  int currentMedal = 0;
  std::string showName;
  std::shared_ptr<engine::ui::Sprite> loadingImage, showImage, showImageGreyscale;
  std::shared_ptr<engine::ui::Sprite> medalBgLockedImage, medalBgUnlockedImage;
  bool hasStarted = false;
  float medalProgress = 0.0f;
  engine::Weak<engine::ui::Image> imageMedalProgress;
  engine::Weak<engine::ui::Image> imageMedal;
  engine::Weak<engine::ui::Image> imageShow;
  engine::Weak<engine::ui::Text> showText;
  bool displayShowName = true;
  std::string defaultImageUrl, activeImageUrl;
  bool imageDownloaded = false;
  int medalCollectionIndex = 0;
  int medalIndex = 0;
  int currentMedalLevel = 0;
  int currentMedalXp = 0;
  bool noProgressFill = false;
  engine::Weak<engine::GameObject> padlock;
  engine::Weak<engine::GameObject> bobCount;
  engine::Weak<engine::ui::Text> textBobCount;
  bool isActiveImageLoaded = false, isDefaultImageLoaded = false;

  void SetupMedal(int cIndex, int mIndex, bool isPopup);
  void SetUpPopupMedal(std::shared_ptr<engine::ui::Sprite> medalSprite, int cIndex, int mIndex);
  void SetupMedalUI(const com::kelvane::glowtide::MedalConfig& medalConfig, int cIndex, int mIndex);
  void CalculateMedalLevel();
  void CalculateProgressFill();
  void LoadActiveImage(const std::string& url, const std::string& id);
  void LoadDefaultImage(const std::string& Url, const std::string& id);
  // Write the cache records of a request about to start; the cache file's full path.
  std::string SavePathForActiveImage(const com::kelvane::glowtide::MedalConfig& meta);
  std::string SavePathForDefaultImage(const com::kelvane::glowtide::MedalConfig& meta);
  // A picture arrived (from the cache or a fetch): an 8-pixel-high one is a broken file, fetched again.
  void SetActiveMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture);
  void SetDefaultMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture);
  void OnClicked();
  // Opens the medal-detail popup (cIndex, mIndex, name, short description, description, colour); true
  // when it opened. Goes through the pack collection sender to the kept popup.
  using DetailOpener = std::function<bool(int, int, const std::string&, const std::string&, const std::string&,
                                          const engine::Color&)>;
  static DetailOpener OpenDetailPopup;

  // The medal's record, when the stored indices still point into the current configuration.
  const com::kelvane::glowtide::MedalConfig* Config() const;

 private:
  engine::Routine CacheRoutine(bool active);
  engine::Routine DownloadRoutine(bool active);
  void ApplyGameModeLook(const com::kelvane::glowtide::MedalConfig& medal, bool lockedLookInEveryMode);
  void SetNameColour(bool reached);
};

// One row of the medal menu: title, count text and one tile per medal.
class MedalCollectionUI : public engine::Component {
 public:
  int collectionIndex = 0;
  engine::Weak<engine::ui::Text> collectionNameText;
  engine::Weak<engine::ui::Text> collectedNumberText;
  std::string medalTemplate;
  engine::Weak<engine::GameObject> medalListContent;
  std::vector<engine::Weak<engine::GameObject>> medalList;

  void SetupCollection(const com::kelvane::glowtide::MedalCollectionConfig& collectionConfig, int collIndex);
};

class MedalRow : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> medalRow;
};
