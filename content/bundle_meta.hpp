#pragma once
// One item the camera view can offer: a sticker, a game, a day-of-show item,
// a menu entry or a capture option. Records are shared by reference between
// lists, carousels and the content loader; nobody copies them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::kelvane::glowtide {

class BundleMeta {
 public:
  // Back to a new record's values, keeping the texts' storage for a record
  // that is filled again. Every field added below must be reset here.
  void Reset();

  std::string id;
  std::string assetBundle;
  std::string title;
  std::int32_t contentType = 0;
  std::int32_t type = 0;
  std::string thumb;
  std::string background;
  std::string imageUrl;
  std::string soundUrl;
  std::string hero;
  bool locked = false;
  bool lockedVisible = false;
  std::string thumbCollectable;
  std::string thumbLocked;
  std::string heroLocked;
  std::vector<std::string> markerIdList;
  float scaleInit = 0.0f;
  float scaleMin = 0.0f;
  float scaleMax = 0.0f;
  float duration = 0.0f;
  std::string instructions;
  // Name of the registered object template placed for this item; "" for none.
  std::string objectTemplate;
  std::string uniqueId;
  std::string state;
  std::string dosTriggerId;
  std::string dosBonusContentId;
  std::string thumbForegroundDownloadURL;
  std::string thumbBackgroundDownloadURL;
  std::string spriteSheetDownloadURL;
  std::string sponsor_title;
  std::string sponsor_image_url;
  std::string sponsor_clickthrough_url;
  std::string soundFileDownloadURL;
  bool thumbsDownloaded = false;
  bool assetsDownloaded = false;
  std::int32_t thumbSize = 0;
  float size = 0.0f;
  std::int32_t framerate = 0;
  std::int32_t numFrames = 0;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  bool hasDropShadow = false;
  // The sticker's configuration gave a sponsor image, even an empty one (not written to the data file).
  bool containsSponsorImage = false;
};

using BundleMetaRef = std::shared_ptr<BundleMeta>;
using BundleMetaList = std::vector<BundleMetaRef>;
// A list object shared by its holders (a pack's to-download list is also the downloader's).
using BundleMetaListRef = std::shared_ptr<BundleMetaList>;

struct Content {
  enum class ContentTypes : std::int32_t { Sticker = 0, Interactive = 1, DayOfShow = 2, HTHMenu = 3, Packs = 4 };
  enum class Types : std::int32_t { Game = 0, Content2D = 1, Content3D = 2 };

  // Sticker, Interactive and Packs show the preloader.
  static bool HasPreloader(const BundleMeta& meta);
  // Every kind but the clue-hunt menu entry.
  static bool CanHaveDeeplink(const BundleMeta& meta);
};

}  // namespace com::kelvane::glowtide
