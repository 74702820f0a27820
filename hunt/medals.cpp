/*
 * Turns stored points and catch counts into the look of medal tiles, and builds the rows that hold
 * them. The threshold arithmetic in medal_levels also serves the score bar. A tile keeps a
 * collection and a medal index and finds its configuration through them, so the indexes have to be
 * set before level, fill and colours are worked out, in that order. SetupMedalUI draws a tile at
 * row build; SetupMedal redraws it when the menu shows. Pictures arrive later through routines
 * that try the cache, then the download, and a tap on a caught collectible opens the detail popup.
 */
#include "hunt/medals.hpp"

#include <algorithm>
#include <climits>

#include "bridge/zizedarurer.hpp"
#include "collection/pack_collection_sender.hpp"
#include "content/data_manager.hpp"
#include "content/medal_collection_config.hpp"
#include "content/medal_config.hpp"
#include "content/medal_level_config.hpp"
#include "content/user_level_config.hpp"
#include "engine/html_color.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "hunt/main_menu.hpp"
#include "hunt/medals_image_cache.hpp"
#include "hunt/medals_keys.hpp"

namespace com::kelvane::glowtide::medal_levels {

// Gives the level being worked towards: the first threshold above xp, with the list taken as
// ascending. For 10, 50 and 100, xp 9 gives 0, xp 10 gives 1, and 100 or more stays on the last
// index, 2. Callers read 1 or higher as reached; a single-level list cannot get past 0, and an
// empty one gives -1.
int MedalLevelIndex(const std::vector<MedalLevelConfig>& levels, int xp) {
  if (levels.empty()) return -1;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i].requiredXp > xp) return static_cast<int>(i);
  return static_cast<int>(levels.size()) - 1;
}

// Share of the way from the previous threshold to the one at k. For 10, 50 and 100, xp 30 has k =
// 1 and gives (30 - 10) / (50 - 10) = 0.5. The last index reads as full, so xp 60 with k = 2 gives
// 1, as does an index outside the list.
float MedalProgressFill(const std::vector<MedalLevelConfig>& levels, int xp, int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= levels.size()) return 1.0f;
  if (static_cast<std::size_t>(k) == levels.size() - 1) return 1.0f;
  const double p = k <= 0 ? 0.0 : levels[static_cast<std::size_t>(k) - 1].requiredXp;
  const double c = levels[static_cast<std::size_t>(k)].requiredXp;
  if (xp >= c) return 1.0f;
  return static_cast<float>((xp - p) / (c - p));
}

// Differs from MedalLevelIndex at the boundary: a total equal to a threshold still belongs to that
// level. With 100 and 300, a total of 100 gives 0 and 101 gives 1.
int UserLevelIndex(const std::vector<UserLevelConfig>& levels, int total) {
  if (levels.empty()) return -1;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i].requiredXp >= total) return static_cast<int>(i);
  return static_cast<int>(levels.size()) - 1;
}

// With 100, 300 and 600, a total of 250 has k = 1 and fills (250 - 100) / (300 - 100) = 0.75. A
// total of 100 still has k = 0 and shows a full bar, and 101 starts the next one at 0.005. Without
// levels the bar is empty.
float UserBarFill(const std::vector<UserLevelConfig>& levels, int total, int k) {
  if (levels.empty() || k < 0 || static_cast<std::size_t>(k) >= levels.size()) return 0.0f;
  if (total >= levels.back().requiredXp) return 1.0f;
  const double p = k < 1 ? 0.0 : levels[static_cast<std::size_t>(k) - 1].requiredXp;
  const double c = levels[static_cast<std::size_t>(k)].requiredXp;
  if (c == p) return 1.0f;
  return static_cast<float>((total - p) / (c - p));
}

// Added in the wider type, since signed int overflow is undefined; the result stops at the int
// limits.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace com::kelvane::glowtide::medal_levels

namespace {
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::MedalConfig;
namespace hunt_keys = com::kelvane::glowtide::hunt_keys;
namespace medal_levels = com::kelvane::glowtide::medal_levels;
namespace medals_image_cache = com::kelvane::glowtide::medals_image_cache;

constexpr const char* kReachedNameColour = "#561786";
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};

bool Parse(const std::string& text, engine::Color& colour) { return engine::TryParseHtmlString(text, colour); }

void Paint(const engine::Weak<engine::ui::Image>& image, const engine::Color& colour) {
  if (engine::ui::Image* i = image.get()) i->color = colour;
}

void Fill(const engine::Weak<engine::ui::Image>& image, float amount) {
  if (engine::ui::Image* i = image.get()) i->SetFillAmount(amount);
}

void Sprite(const engine::Weak<engine::ui::Image>& image, const std::shared_ptr<engine::ui::Sprite>& sprite) {
  if (engine::ui::Image* i = image.get()) i->sprite = sprite;
}

void SetShown(const engine::Weak<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

std::string LockedColour() {
  DataManager* dm = DataManager::Instance();
  return dm != nullptr ? dm->lockedMedalBgColour : std::string();
}
}  // namespace

// Looked up afresh on each call, so the tile keeps no pointer into the configuration. Negative
// indexes are refused before the cast, which would turn -1 into a huge position.
const MedalConfig* MedalUI::Config() const {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr || medalCollectionIndex < 0 || medalIndex < 0) return nullptr;
  const auto c = static_cast<std::size_t>(medalCollectionIndex);
  if (c >= dm->configMedalCollections.size()) return nullptr;
  const auto& medals = dm->configMedalCollections[c].collectionConfigMedals;
  const auto m = static_cast<std::size_t>(medalIndex);
  return m < medals.size() ? &medals[m] : nullptr;
}

// Needs the indexes and currentMedalXp in place; -1 stands for no medal or no levels.
void MedalUI::CalculateMedalLevel() {
  const MedalConfig* medal = Config();
  currentMedalLevel = medal != nullptr ? medal_levels::MedalLevelIndex(medal->medalLevels, currentMedalXp) : -1;
}

void MedalUI::CalculateProgressFill() {
  const MedalConfig* medal = Config();
  medalProgress = medal != nullptr ? medal_levels::MedalProgressFill(medal->medalLevels, currentMedalXp, currentMedalLevel)
                                   : 1.0f;
}

void MedalUI::SetNameColour(bool reached) {
  engine::ui::Text* text = showText.get();
  if (text == nullptr) return;
  engine::Color colour = kBlack;
  if (reached) Parse(kReachedNameColour, colour);
  text->color = colour;
}

// The game-mode look of step 3; with `lockedLookInEveryMode` clear (the row build of a collectible
// collection) a medal not started keeps its colours and shows no padlock.
void MedalUI::ApplyGameModeLook(const MedalConfig& medal, bool lockedLookInEveryMode) {
  const std::string lockedText = LockedColour();
  engine::Color locked;
  const bool lockedParses = Parse(lockedText, locked);
  const bool reached = currentMedalLevel >= 1;
  auto lockedLook = [&] {
    Fill(imageMedalProgress, 1.0f);
    SetNameColour(false);
    if (lockedParses) {
      Paint(imageMedalProgress, kWhite);
      Paint(imageMedal, locked);
    }
    SetShown(padlock, true);
  };
  auto startedLook = [&] {
    CalculateProgressFill();
    Fill(imageMedalProgress, medalProgress);
    SetShown(padlock, false);
    // The name takes the reached colour as soon as the medal is started, even below the first
    // threshold.
    SetNameColour(true);
  };
  auto notStarted = [&] {
    if (lockedLookInEveryMode)
      lockedLook();
    else
      SetShown(padlock, false);
  };
  const auto& levels = medal.medalLevels;
  if (levels.size() <= 1) {
    // One level, or none: never reached.
    engine::Color colour;
    // With one level the index stays 0, so the points are compared with the threshold directly.
    const bool atLevel = levels.size() == 1 && currentMedalXp >= levels[0].requiredXp;
    if (Parse(atLevel ? levels[0].colour : lockedText, colour)) {
      Paint(imageMedalProgress, colour);
      Paint(imageMedal, colour);
    }
    if (noProgressFill) {
      Paint(imageMedal, kWhite);
      Sprite(imageMedal, medalBgLockedImage);
    } else if (hasStarted && !levels.empty()) {
      startedLook();
    } else {
      notStarted();
    }
    return;
  }
  // Stays empty below the first threshold, where no branch reads it. For 10, 50 and 100, xp 20 has
  // index 1 and takes the second level's colour.
  std::string levelColour;
  if (reached)
    levelColour = currentMedalXp < levels.back().requiredXp ? levels[static_cast<std::size_t>(currentMedalLevel)].colour
                                                            : levels.back().colour;
  engine::Color colour;
  // Without a progress fill the tile is done here, with padlock and name colour left alone.
  if (noProgressFill) {
    if (reached) {
      Sprite(imageMedal, medalBgUnlockedImage);
      if (Parse(levelColour, colour)) {
        Fill(imageMedalProgress, 1.0f);
        Paint(imageMedalProgress, kWhite);
        Paint(imageMedal, colour);
      }
    } else if (lockedParses) {
      Fill(imageMedalProgress, 1.0f);
      Paint(imageMedalProgress, kWhite);
      Paint(imageMedal, locked);
      Sprite(imageMedal, medalBgLockedImage);
    }
    return;
  }
  // This paint has to come before the locked look, which turns the progress image white over it.
  if (Parse(reached ? levelColour : lockedText, colour)) {
    Paint(imageMedalProgress, colour);
    Paint(imageMedal, colour);
  }
  if (hasStarted)
    startedLook();
  else
    notStarted();
  if (reached) {
    Sprite(imageMedal, medalBgUnlockedImage);
  } else if (lockedParses) {
    Paint(imageMedal, locked);
    Sprite(imageMedal, medalBgLockedImage);
  }
}

// Redraws from the stored values; the unnamed flag has no effect. gameModeCollection is not set
// here, so SetupMedalUI or SetUpPopupMedal must have run first to select the right branch.
void MedalUI::SetupMedal(int cIndex, int mIndex, bool) {
  medalCollectionIndex = cIndex;
  medalIndex = mIndex;
  if (engine::ui::Text* text = showText.get()) text->text = displayShowName ? showName : std::string();
  const MedalConfig* medal = Config();
  if (medal == nullptr) {
    engine::log::Warning("=>MedalUI::SetupMedal, no medal at [" + std::to_string(cIndex) + "][" +
                         std::to_string(mIndex) + "]");
    return;
  }
  currentMedalXp = engine::prefs::GetInt(hunt_keys::CurrentMedalXp(medal->id));
  CalculateMedalLevel();
  CalculateProgressFill();
  if (gameModeCollection) {
    ApplyGameModeLook(*medal, true);
    return;
  }
  const int n = engine::prefs::GetInt(hunt_keys::MedalCount(medal->id));
  // A caught collectible takes its first level's colour whatever level its points give. The count
  // text is written from the second catch on, so 3 catches read "x3".
  if (n > 0) {
    LoadActiveImage(medal->activeMedalImageUrl, medal->id);
    engine::Color colour;
    if (!medal->medalLevels.empty() && Parse(medal->medalLevels.front().colour, colour)) {
      Paint(imageMedalProgress, colour);
      Paint(imageMedal, colour);
    }
    if (n > 1 && bobCount) {
      bobCount->SetActive(true);
      if (engine::ui::Text* t = textBobCount.get()) t->text = "x" + std::to_string(n);
    }
  }
  SetNameColour(currentMedalLevel >= 1);
}

void MedalUI::SetUpPopupMedal(std::shared_ptr<engine::ui::Sprite> medalSprite, int cIndex, int mIndex) {
  medalCollectionIndex = cIndex;
  medalIndex = mIndex;
  // The mode is refreshed before SetupMedal, which branches on it. An index out of range keeps the
  // former mode.
  DataManager* dm = DataManager::Instance();
  if (dm != nullptr && cIndex >= 0 && static_cast<std::size_t>(cIndex) < dm->configMedalCollections.size())
    gameModeCollection = dm->configMedalCollections[static_cast<std::size_t>(cIndex)].gameMode;
  if (!imageDownloaded) return;
  Sprite(imageShow, medalSprite);
  SetupMedal(cIndex, mIndex, false);
}

// The medal passed in is not used: the tile finds it through its indexes, so cIndex has to be the
// collection's position in configMedalCollections.
void MedalUI::SetupMedalUI(const MedalConfig&, int cIndex, int mIndex) {
  medalCollectionIndex = cIndex;
  medalIndex = mIndex;
  DataManager* dm = DataManager::Instance();
  if (dm != nullptr && cIndex >= 0 && static_cast<std::size_t>(cIndex) < dm->configMedalCollections.size())
    gameModeCollection = dm->configMedalCollections[static_cast<std::size_t>(cIndex)].gameMode;
  const MedalConfig* medal = Config();
  if (medal == nullptr) return;
  if (gameModeCollection) {
    const int n = engine::prefs::GetInt(hunt_keys::MedalCount(medal->id));
    SetShown(bobCount, n > 1);
    if (n > 1)
      if (engine::ui::Text* t = textBobCount.get()) t->text = "x" + std::to_string(n);
  }
  if (engine::ui::Text* text = showText.get()) text->text = displayShowName ? showName : std::string();
  currentMedalXp = engine::prefs::GetInt(hunt_keys::CurrentMedalXp(medal->id));
  // No fill is worked out here, because the started look does that itself.
  CalculateMedalLevel();
  ApplyGameModeLook(*medal, gameModeCollection);
  // Comes after the look, which may have coloured the name of a medal that is started but not
  // reached; a collectible's name goes by its level.
  if (!gameModeCollection) SetNameColour(currentMedalLevel >= 1);
}

void MedalUI::LoadActiveImage(const std::string& url, const std::string& id) {
  activeImageUrl = url;
  medalId = id;
  StartRoutine(CacheRoutine(true), "MedalActiveImage");
}

void MedalUI::LoadDefaultImage(const std::string& Url, const std::string& id) {
  defaultImageUrl = Url;
  medalId = id;
  StartRoutine(CacheRoutine(false), "MedalDefaultImage");
}

std::string MedalUI::SavePathForActiveImage(const MedalConfig& meta) {
  return medals_image_cache::WriteRecords(meta.id, true, meta.UniqueIdActive(), activeImageUrl);
}

std::string MedalUI::SavePathForDefaultImage(const MedalConfig& meta) {
  return medals_image_cache::WriteRecords(meta.id, false, meta.UniqueIdDefault(), defaultImageUrl);
}

engine::Routine MedalUI::CacheRoutine(bool active) {
  const std::string url = active ? activeImageUrl : defaultImageUrl;
  const std::string id = medalId;
  const std::string path = medals_image_cache::CachedPath(id, active, url);
  // DownloadRoutine sets the picture itself, so nothing is left to do after it.
  if (path.empty()) {
    engine::Routine fetch = DownloadRoutine(active);
    co_await fetch;
    co_return;
  }
  // A row rebuild can destroy the tile during the wait, so it is held weakly and checked before
  // any member is touched.
  engine::Weak<MedalUI> self(this);
  medals_image_cache::Picture picture;
  engine::Routine load = medals_image_cache::Load(path, picture);
  co_await load;
  if (!self) co_return;
  if (active)
    SetActiveMedalThumb(picture.sprite);
  else
    SetDefaultMedalThumb(picture.sprite);
}

engine::Routine MedalUI::DownloadRoutine(bool active) {
  // Copied before the wait, as the tile may be given another medal meanwhile and Forget must name
  // the one that was fetched.
  const std::string url = active ? activeImageUrl : defaultImageUrl;
  const std::string id = medalId;
  const MedalConfig* medal = Config();
  // The id must still match the configured medal at the tile's indexes; after a configuration
  // change it may not, and then nothing is fetched.
  const std::string uniqueId =
      medal != nullptr && medal->id == id ? (active ? medal->UniqueIdActive() : medal->UniqueIdDefault()) : std::string();
  if (uniqueId.empty()) co_return;
  engine::Weak<MedalUI> self(this);
  medals_image_cache::Picture picture;
  engine::Routine fetch = medals_image_cache::Fetch(id, active, uniqueId, url, picture);
  co_await fetch;
  if (!self || !picture.sprite) co_return;
  // A fresh download that does not decode either waits for the next showing: no endless refetching.
  if (picture.sprite->height == medals_image_cache::kBrokenPictureHeight) {
    medals_image_cache::Forget(id, active);
    co_return;
  }
  if (active)
    SetActiveMedalThumb(picture.sprite);
  else
    SetDefaultMedalThumb(picture.sprite);
}

void MedalUI::SetActiveMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture) {
  if (!picture) return;
  // A cached file that does not decode is dropped and fetched once more. DownloadRoutine stops on
  // a broken result before coming back here, so the two cannot keep calling each other.
  if (picture->height == medals_image_cache::kBrokenPictureHeight) {
    medals_image_cache::Forget(medalId, true);
    StartRoutine(DownloadRoutine(true), "MedalActiveImage");
    return;
  }
  if (engine::ui::Image* image = imageShow.get()) {
    image->sprite = picture;
    image->SetEnabled(true);
  }
}

void MedalUI::SetDefaultMedalThumb(const std::shared_ptr<engine::ui::Sprite>& picture) {
  if (!picture) return;
  if (picture->height == medals_image_cache::kBrokenPictureHeight) {
    medals_image_cache::Forget(medalId, false);
    StartRoutine(DownloadRoutine(false), "MedalDefaultImage");
    return;
  }
  // Active and default pictures share imageShow, so the one set last is seen.
  if (engine::ui::Image* image = imageShow.get()) {
    image->sprite = picture;
    image->SetEnabled(true);
  }
}

// The result tells OnClicked whether a popup opened, which decides if further taps are blocked.
MedalUI::DetailOpener MedalUI::OpenDetailPopup = [](int cIndex, int mIndex, const std::string& name,
                                                    const std::string& shortDescription,
                                                    const std::string& description, const engine::Color& colour) {
  auto* sender = com::kelvane::glowtide::PackCollectionSender::Instance();
  if (sender == nullptr) return false;
  sender->SendBobClickedOnNotification(cIndex, mIndex, name, shortDescription, description, colour);
  // Without the popup the sender only logs; the tile must not then wait for a close that never comes.
  return sender->notificationBobClickedOnUI.get() != nullptr;
};

void MedalUI::OnClicked() {
  DataManager* dm = DataManager::Instance();
  const MedalConfig* medal = Config();
  // hasBeenClickedOn sits in the DataManager, so one open popup blocks the taps of all tiles, not
  // just this one. Game-mode tiles do not open it.
  if (dm == nullptr || medal == nullptr || gameModeCollection || dm->hasBeenClickedOn) return;
  if (engine::prefs::GetInt(hunt_keys::MedalCount(medal->id)) <= 0) return;
  if (auto* tracker = com::kelvane::glowtide::Zizedarurer::Instance()) tracker->ARBadgeCollectionScreenInteracted(showName);
  engine::Color colour;
  if (engine::ui::Image* background = imageMedal.get()) colour = background->color;
  // Only an opened popup blocks further taps until its close.
  if (OpenDetailPopup &&
      OpenDetailPopup(medalCollectionIndex, medalIndex, showName, medal->shortDescription, medal->description, colour))
    dm->hasBeenClickedOn = true;
}

void MedalCollectionUI::SetupCollection(const com::kelvane::glowtide::MedalCollectionConfig& collectionConfig,
                                        int collIndex) {
  collectionIndex = collIndex;
  if (engine::ui::Text* t = collectionNameText.get()) t->text = collectionConfig.hth_collection_medal_name;
  // Placeholder until MainMenu::SetupRow writes the real count.
  if (engine::ui::Text* t = collectedNumberText.get()) t->text = "0<color=#ffae24>/0</color>";
  // Tiles of a former build of this row go; the tile template itself carries no such tag.
  for (const auto& tile : medalList)
    if (engine::GameObject* go = tile.get()) engine::World::DestroyImmediate(go);
  medalList.clear();
  const auto& medals = collectionConfig.collectionConfigMedals;
  for (std::size_t position = 0; position < medals.size(); ++position) {
    engine::GameObject* go = engine::Templates::Instantiate(medalTemplate, medalListContent.get());
    if (go == nullptr) continue;
    go->transform().localScale = engine::Vec3(1.0f);
    go->transform().localPosition = engine::Vec3(0.0f);
    if (MedalUI* tile = go->GetComponent<MedalUI>())
      tile->SetupMedalUI(medals[position], collectionConfig.collectionIndex, static_cast<int>(position));
    // Tiles are added in configuration order, because MainMenu::SetupRow pairs them with the
    // medals by position.
    medalList.emplace_back(go);
  }
}
