#pragma once
// An older single-list copy of the content model, kept as a data asset for tests; nothing in the app makes
// or reads one.
#include <cstdint>
#include <string>

#include "content/bundle_meta.hpp"
#include "content/sticker_config.hpp"
#include "engine/event.hpp"

namespace com::kelvane::glowtide {

class ApplicationData;

class ApplicationDataTest {
 public:
  bool forceReset = true;
  std::int32_t videoCaptureQuality = 320;
  std::int32_t maxVideoDuration = 15;
  std::int32_t videoCaptureFPS = 30;
  BundleMetaList content;
  std::string thumbsPath;
  std::string herosPath;
  std::string deepLinkId;
  BundleMetaList gamesList;
  BundleMetaList oldStickersList;
  BundleMetaList stickersList;
  BundleMetaList downloadableStickersList;
  BundleMetaList dayOfShowList;
  BundleMetaList captureOptions;
  engine::Event<BundleMetaRef> OnContentUnlocked;
  engine::Event<BundleMetaRef> OnContentUnlockedSilently;

  // As the asset is enabled: a reset when `forceReset`, then the photo and video capture options.
  void OnEnable();
  void Reset();
  void Process();
  BundleMetaRef GetBundleMetaFromId(const std::string& id) const;
  BundleMetaRef GetBundleMetaFromMarkerId(const std::string& markerId) const;
  std::string GetJSON();
  void AddBundleMetaToListEnd(const BundleMetaRef& meta);
  void AddBundleMetaToListStart(const BundleMetaRef& meta) { AddBundleMetaToListEnd(meta); }
  bool UnlockContent(const std::string& contentId, bool silent);
  void DispatchOnContentUnlocked(const BundleMetaRef& meta) { OnContentUnlocked.Raise(meta); }
  void DispatchOnContentUnlockedSilently(const BundleMetaRef& meta) { OnContentUnlockedSilently.Raise(meta); }
  void ConfigureStickerList(const StickerConfigList& configs);
  void CloneApplicationData(const ApplicationData& data);
};

}  // namespace com::kelvane::glowtide
