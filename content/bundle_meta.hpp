#pragma once
// One item the camera view can offer: a sticker, a game, a day-of-show item,
// a menu entry or a capture option. Records are shared by reference between
// lists, carousels and the content loader; nobody copies them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/shared_text.hpp"

namespace com::kelvane::glowtide {

class BundleMeta {
 public:
  // What games, day-of-show items and menu entries give and a sticker's
  // configuration never does: kept apart, made only when one is set, so
  // that the thousands of sticker records of a configuration go without it.
  struct Extras {
    engine::SharedText assetBundle;
    engine::SharedText hero;
    engine::SharedText heroLocked;
    engine::SharedText instructions;
    std::vector<std::string> markerIdList;
  };

  // Back to a new record's values, keeping the texts' storage for a record
  // that is filled again. Every field added below must be reset here.
  void Reset();

  // The record's extras; all empty for a record that has none.
  const Extras& extras() const { return extras_.held ? *extras_.held : kNoExtras; }
  // Sets one of them. An empty value on a record without extras leaves it
  // without: a data file writes every field of every record, empty or not.
  void SetExtra(engine::SharedText Extras::*field, std::string_view value);
  void SetExtra(std::vector<std::string> Extras::*field, std::vector<std::string> value);
  // The extras to change in place, made if the record had none.
  Extras& EditExtras();
  // Back to none.
  void ClearExtras() noexcept { extras_.held.reset(); }

  engine::SharedText id;
  engine::SharedText title;
  std::int32_t contentType = 0;
  std::int32_t type = 0;
  engine::SharedText thumb;
  engine::SharedText background;
  engine::SharedText imageUrl;
  engine::SharedText soundUrl;
  engine::SharedText thumbCollectable;
  engine::SharedText thumbLocked;
  float scaleInit = 0.0f;
  float scaleMin = 0.0f;
  float scaleMax = 0.0f;
  float duration = 0.0f;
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

 private:
  static const Extras kNoExtras;
  // Copied with the record, as its other fields are.
  struct OwnedExtras {
    OwnedExtras() = default;
    OwnedExtras(const OwnedExtras& other) : held(other.held ? std::make_unique<Extras>(*other.held) : nullptr) {}
    OwnedExtras& operator=(const OwnedExtras& other) {
      if (this != &other) held = other.held ? std::make_unique<Extras>(*other.held) : nullptr;
      return *this;
    }
    OwnedExtras(OwnedExtras&&) noexcept = default;
    OwnedExtras& operator=(OwnedExtras&&) noexcept = default;
    std::unique_ptr<Extras> held;
  };
  OwnedExtras extras_;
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
