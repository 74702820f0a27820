#pragma once
// A test of the thumbnail download: two example stickers put on the current pack's to-download list.
#include <string>
#include <vector>

#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace GlowTide::Scripts::Tests {

class AssetsDownloadTest : public engine::Component {
 public:
  std::vector<std::string> assetsID;

  std::vector<com::kelvane::glowtide::BundleMetaRef> PrepareeData();
  void TestAssetsDownload();
  void ThumbsHasBeenDownloaded(const com::kelvane::glowtide::BundleMetaRef& asset);
  void DeleteDownloadedTestData();
  static std::string ExampleJSONData();
  void TestThumbnailsDownload() {}

 protected:
  void OnDestroy() override { thumbs_.Reset(); }

 private:
  engine::Connection thumbs_;
};

}  // namespace GlowTide::Scripts::Tests
