/*
 * Keeps the indicator in step with the asset loader: a start shows it if the record has a
 * preloader, and both a finish and a cancel hide it. The callbacks hold a bare this, so OnDestroy
 * must reset the connections Awake made.
 */
#include "ar/ar_preloader.hpp"

#include "content/asset_loader.hpp"

namespace com::kelvane::glowtide {

void ARPreloader::Awake() {
  ARObject::Awake();
  startedConnection_ = AssetLoader::OnAssetLoadStarted.Connect([this](BundleMetaRef meta) { OnAssetLoadStarted(meta); });
  finishedConnection_ = AssetLoader::OnAssetLoadFinished.Connect([this] { Hide(); });
  cancelledConnection_ = AssetLoader::OnAssetLoadCancelled.Connect([this] { Hide(); });
}

void ARPreloader::OnDestroy() {
  ARObject::OnDestroy();
  startedConnection_.Reset();
  finishedConnection_.Reset();
  cancelledConnection_.Reset();
}

void ARPreloader::Show() {
  if (preloader) preloader->Show();
}

void ARPreloader::Hide() {
  if (preloader) preloader->Hide();
}

void ARPreloader::OnAssetLoadStarted(const BundleMetaRef& meta) {
  if (meta && Content::HasPreloader(*meta)) Show();
}

void ARPreloader::OnAnchorChanged(engine::GameObject* anchor) {
  // Without an anchor the indicator keeps its last place.
  if (anchor != nullptr) transform().SetPosition(anchor->transform().position());
  FaceCamera();
}

}  // namespace com::kelvane::glowtide
