/*
 * Blanks a record for refilling, and answers from contentType alone whether an item shows a
 * preloader or can have a deeplink.
 */
#include "content/bundle_meta.hpp"

namespace com::kelvane::glowtide {

void BundleMeta::Reset() {
  for (engine::SharedText* text :
       {&id, &assetBundle, &title, &thumb, &background, &imageUrl, &soundUrl, &hero, &thumbCollectable, &thumbLocked,
        &heroLocked, &instructions, &objectTemplate, &uniqueId, &state, &dosTriggerId, &dosBonusContentId,
        &thumbForegroundDownloadURL, &thumbBackgroundDownloadURL, &spriteSheetDownloadURL, &sponsor_title,
        &sponsor_image_url, &sponsor_clickthrough_url, &soundFileDownloadURL})
    text->clear();
  markerIdList.clear();
  // Zero is also ContentTypes::Sticker, so until it is refilled a reset record counts as a sticker
  // and HasPreloader is true for it.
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
  // The enum's underlying type is fixed, so an unknown number such as 7 casts validly, matches no
  // kind and gives false.
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::Packs;
}

bool Content::CanHaveDeeplink(const BundleMeta& meta) {
  // Accepted kinds are listed, so 3 (HTHMenu) and unknown numbers alike give false.
  const auto t = static_cast<ContentTypes>(meta.contentType);
  return t == ContentTypes::Sticker || t == ContentTypes::Interactive || t == ContentTypes::DayOfShow ||
         t == ContentTypes::Packs;
}

}  // namespace com::kelvane::glowtide
