// Starting the sticker phases, download sizes and per-chunk progress.
#include "content/download/online_downloader.hpp"

#include "content/data_manager.hpp"
#include "content/download/downloader_model.hpp"

namespace com::quenbury::glowtide {

namespace {

float SumOfSizes(const BundleMetaList& list) {
  float total = 0.0f;
  for (const auto& m : list)
    if (m) total += m->size;
  return total;
}

}  // namespace

// Borrowed pointer into the shared list, valid only while something still holds that list.
// EndPhase may null the entry once the asset phase is over, so a pack that is done looks the same
// here as an id out of range.
const BundleMetaList* OnlineDownloader::CurrentEntry() const {
  const int p = downloader_model::Model().currentPackId;
  if (p < 0 || static_cast<std::size_t>(p) >= DataToBeDownloaded.size()) return nullptr;
  return DataToBeDownloaded[static_cast<std::size_t>(p)].get();
}

// With a null or empty entry no phase starts, so no completion event follows either.
void OnlineDownloader::DownloadThumbnails() {
  const BundleMetaList* entry = CurrentEntry();
  if (entry == nullptr || entry->empty()) return;
  StartRoutine(DownloadData(ThumbnailIdentifiers), "DownloadData");
}

void OnlineDownloader::DownloadAssets() {
  const BundleMetaList* entry = CurrentEntry();
  if (entry == nullptr || entry->empty()) return;
  StartRoutine(DownloadData(AssetIdentifiers), "DownloadData");
}

BundleMetaList OnlineDownloader::CollectPacksData() const {
  BundleMetaList collected;
  const auto* dm = downloader_model::Manager();
  if (dm == nullptr) return collected;
  for (std::size_t i = 0; i < dm->configsPacks.size(); ++i) {
    const PackConfigRef& pack = dm->configsPacks[i];
    // Index i pairs a pack's configuration with its to-download list, so both vectors must keep
    // the same order. The bounds check covers a list vector that is shorter than the
    // configurations.
    if (!pack || !pack->mandatoryDownloadRequired || i >= DataToBeDownloaded.size() || !DataToBeDownloaded[i]) continue;
    const BundleMetaList& entry = *DataToBeDownloaded[i];
    collected.insert(collected.end(), entry.begin(), entry.end());
  }
  return collected;
}

void OnlineDownloader::DownloadPacksThumbnails() {
  const BundleMetaList collected = CollectPacksData();
  // Appends to whatever the combined list still holds. The list has to outlive the thumbnail phase
  // because DownloadPacksAssets walks it again; EndPhase clears it after the assets.
  TotalPackDataToBeDownloaded.insert(TotalPackDataToBeDownloaded.end(), collected.begin(), collected.end());
  if (TotalPackDataToBeDownloaded.empty()) return;
  StartRoutine(DownloadPacksData(ThumbnailIdentifiers), "DownloadPacksData");
}

void OnlineDownloader::DownloadPacksAssets() {
  if (TotalPackDataToBeDownloaded.empty()) return;
  StartRoutine(DownloadPacksData(AssetIdentifiers), "DownloadPacksData");
}

float OnlineDownloader::GetDownloadSize() const {
  const BundleMetaList* entry = CurrentEntry();
  return entry == nullptr ? 0.0f : SumOfSizes(*entry);
}

// Works from the per-pack lists, so it gives the size before a pack download starts, while
// GetTotalPacksDownloadSize reads 0 until DownloadPacksThumbnails has filled the combined list.
float OnlineDownloader::CalculateTotalPacksDownloadSize() const { return SumOfSizes(CollectPacksData()); }

float OnlineDownloader::GetTotalPacksDownloadSize() const { return SumOfSizes(TotalPackDataToBeDownloaded); }

void OnlineDownloader::OnBytesReceived(int numOfBytes, const std::string& assetId) {
  // Integer division drops the rest of each chunk: 2560 bytes report 2 KB and 1000 bytes report 0,
  // so the reported sum can stay below the real size.
  if (BundleMetaRef meta = FindMetaForAssetWithId(assetId)) OnAssetDownloadProgress.Raise(meta, numOfBytes / 1024);
}

void OnlineDownloader::OnPacksBytesReceived(int numOfBytes, const std::string& assetId) {
  if (BundleMetaRef meta = FindMetaForAssetWithId(assetId)) OnPacksAssetDownloadProgress.Raise(meta, numOfBytes / 1024);
}

BundleMetaRef OnlineDownloader::FindMetaForAssetWithId(const std::string& assetId) const {
  const auto* dm = downloader_model::Manager();
  const BundleMetaList* list = dm != nullptr && dm->packsDownload ? &TotalPackDataToBeDownloaded : CurrentEntry();
  if (list == nullptr || list->empty()) return nullptr;
  ProgressIndex& index = progressIndex_;
  const BundleMeta* front = list->front().get();
  const BundleMeta* back = list->back().get();
  // Comparing address, storage, size and both end records spares a walk of the list on each chunk.
  if (index.list != list || index.data != list->data() || index.size != list->size() || index.front != front ||
      index.back != back) {
    index.first.clear();
    index.first.reserve(list->size());
    for (const auto& m : *list)
      if (m) index.first.try_emplace(m->uniqueId, m);
    index.list = list;
    index.data = list->data();
    index.size = list->size();
    index.front = front;
    index.back = back;
  }
  const auto it = index.first.find(assetId);
  // A record whose cache id changed since is looked for again.
  if (it != index.first.end() && it->second->uniqueId == assetId) return it->second;
  if (it == index.first.end()) return nullptr;
  // Forgetting the list forces a rebuild under the present cache ids. The second pass then either
  // matches or finds nothing, so the recursion goes one level deep.
  index.list = nullptr;
  return FindMetaForAssetWithId(assetId);
}

void OnlineDownloader::AttachProgress() {
  // Overlapping phases share one connection, so a chunk is not reported twice.
  if (progressAttachments_++ == 0)
    progressConnection_ = AssetDownloadHandler::OnBytesReceived.Connect(
        [this](int numOfBytes, const std::string& assetId) { OnBytesReceived(numOfBytes, assetId); });
}

void OnlineDownloader::OnDestroy() {
  progressConnection_.Reset();
  // A ProgressGuard that ends after this finds the count at zero, and DetachProgress then leaves
  // it there instead of going negative.
  progressAttachments_ = 0;
}

void OnlineDownloader::DetachProgress() {
  if (progressAttachments_ > 0 && --progressAttachments_ == 0) progressConnection_.Reset();
}

}  // namespace com::quenbury::glowtide
