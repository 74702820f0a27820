#pragma once
// One item the camera view can offer: a sticker, a game, a day-of-show item,
// a menu entry or a capture option. Records are shared by reference between
// lists, carousels and the content loader; nobody copies them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

class BundleMeta {
 public:
  // Back to a new record's values, keeping the texts' storage for a record
  // that is filled again. Every field added below must be reset here.
  void Reset();

  engine::SharedText id;
  engine::SharedText assetBundle;
  engine::SharedText title;
  std::int32_t contentType = 0;
  std::int32_t type = 0;
  engine::SharedText thumb;
  engine::SharedText background;
  engine::SharedText imageUrl;
  engine::SharedText soundUrl;
  engine::SharedText hero;
  engine::SharedText thumbCollectable;
  engine::SharedText thumbLocked;
  engine::SharedText heroLocked;
  std::vector<std::string> markerIdList;
  float scaleInit = 0.0f;
  float scaleMin = 0.0f;
  float scaleMax = 0.0f;
  float duration = 0.0f;
  engine::SharedText instructions;
  // Name of the registered object template placed for this item; "" for none.
  engine::SharedText objectTemplate;
  engine::SharedText uniqueId;
  engine::SharedText state;
  engine::SharedText dosTriggerId;
  engine::SharedText dosBonusContentId;
  engine::SharedText thumbForegroundDownloadURL;
  engine::SharedText thumbBackgroundDownloadURL;
  engine::SharedText spriteSheetDownloadURL;
  engine::SharedText sponsor_title;
  engine::SharedText sponsor_image_url;
  engine::SharedText sponsor_clickthrough_url;
  engine::SharedText soundFileDownloadURL;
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
  // Beside the flags above, not between two texts, where the pair took eight bytes with its padding: one
  // record per sticker of a configuration.
  bool locked = false;
  bool lockedVisible = false;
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
