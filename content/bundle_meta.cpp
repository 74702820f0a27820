/*
 * Holds the parts of a record that need care when it is reused: extras allocated on first need, a
 * reset to default values, and the content-kind tests that decide on preloader and deeplink.
 * Readers of a record without extras all share one constant empty set, while writers go through
 * EditExtras.
 */
#include "content/bundle_meta.hpp"

namespace com::kelvane::glowtide {

const BundleMeta::Extras BundleMeta::kNoExtras{};

BundleMeta::Extras& BundleMeta::EditExtras() {
  if (!extras_.held) extras_.held = std::make_unique<Extras>();
  return *extras_.held;
}

void BundleMeta::SetExtra(engine::SharedText Extras::*field, std::string_view value) {
  // Setting an empty hero on a record without extras allocates nothing; on one that has them, the
  // empty value is stored and replaces the old text.
  if (!extras_.held && value.empty()) return;
  EditExtras().*field = value;
}

void BundleMeta::SetExtra(std::vector<std::string> Extras::*field, std::vector<std::string> value) {
  if (!extras_.held && value.empty()) return;
  EditExtras().*field = std::move(value);
}

void BundleMeta::Reset() {
  for (engine::SharedText* text :
       {&id, &title, &thumb, &background, &imageUrl, &soundUrl, &thumbCollectable, &thumbLocked, &objectTemplate,
        &uniqueId, &state, &dosTriggerId, &dosBonusContentId, &thumbForegroundDownloadURL,
        &thumbBackgroundDownloadURL, &spriteSheetDownloadURL, &sponsor_title, &sponsor_image_url,
        &sponsor_clickthrough_url, &soundFileDownloadURL})
    text->clear();
  extras_.held.reset();
  contentType = 0;
  type = 0;
  locked = false;
  lockedVisible = false;
  scaleInit = scaleMin = scaleMax = duration = 0.0f;
  thumbsDownloaded = false;
  assetsDownloaded = false;
  thumbSize = 0;
  size = 0.0f;
  framerate = numFrames = frameWidth = frameHeight = 0;
  hasDropShadow = false;
  containsSponsorImage = false;
}

bool Content::HasPreloader(const BundleMeta& meta) {
  // A number outside the enum matches no kind and gives false. A freshly reset record has
  // contentType 0, which is Sticker, so it counts as having a preloader.
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::Packs;
}

bool Content::CanHaveDeeplink(const BundleMeta& meta) {
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::DayOfShow ||
         t == ContentTypes::Packs;
}

}  // namespace com::kelvane::glowtide
