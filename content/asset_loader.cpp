/*
 * Runs content loading as engine routines: the data-loaded event triggers Init, which starts
 * PreLoadAssets, and that creates the bundle manager and then either loads every listed bundle or
 * only lists the records. Later requests go through LoadBundleWithMeta and use the same manager,
 * so before the preload has created it they find no manifest and complete without loading. Both
 * loading paths end in LoadTemplate, which writes the template name into the shared record and
 * registers the record under that name for TemplateMeta.
 */
#include "content/asset_loader.hpp"

#include <map>

#include "content/data_loader.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/runtime.hpp"

namespace com::kelvane::glowtide {

AssetLoader::AssetsLoaded AssetLoader::OnAssetsLoaded;
AssetLoader::AssetLoadStarted AssetLoader::OnAssetLoadStarted;
AssetLoader::AssetLoadFinished AssetLoader::OnAssetLoadFinished;
AssetLoader::AssetLoadCancelled AssetLoader::OnAssetLoadCancelled;

namespace {
using engine::bundles::Manifest;

// Loaded template name to record, shared by all loaders. The map is allocated once and never
// destroyed, so it stays usable during static destruction; a runtime reset empties it instead.
// std::less<> lets TemplateMeta search with a string_view without building a string.
std::map<std::string, BundleMetaRef, std::less<>>& TemplateMetas() {
  static auto* metas = [] {
    auto* m = new std::map<std::string, BundleMetaRef, std::less<>>();
    engine::Runtime::AddResetHandler([m] { m->clear(); });
    return m;
  }();
  return *metas;
}

constexpr const char* kNoManifest = "Can't find manifest";
}  // namespace

void AssetLoader::Awake() {
  dataLoaded_ = DataLoader::OnDataLoaded.Connect([this] { Init(); });
}

// The connected lambda holds `this`, so the connection must end before the loader does.
void AssetLoader::OnDestroy() { dataLoaded_.Reset(); }

void AssetLoader::Init() {
  if (hasInit) return;
  StartRoutine(PreLoadAssets(), "PreLoadAssets");
  hasInit = true;
}

engine::Routine AssetLoader::PreLoadAssets() {
  bundleManager = std::make_unique<engine::bundles::Manager>(engine::paths::StreamingAssetsPath());
  const auto setup = bundleManager->Initialize();
  co_await engine::WaitForAsync(setup);
  // Neither a failed start nor a missing manifest stops the routine: FinishPreload is reached on
  // each branch, so listeners waiting for OnAssetsLoaded are not left hanging.
  if (setup->failed) {
    engine::log::Error("=>AssetLoader::PreLoadAssets, the asset bundle manager failed to start");
  } else if (shouldPreload) {
    co_await LoadBundles();
  } else {
    co_await CreateBundleMetaList();
  }
  FinishPreload();
}

engine::Routine AssetLoader::CreateBundleMetaList() {
  engine::log::Info("***=>AssetLoader::CreateBundleMetaList");
  if (const Manifest* manifest = bundleManager ? bundleManager->manifest() : nullptr) {
    // A copy, so the loop does not depend on what AddBundleMetaToListEnd does to the model's
    // lists.
    const BundleMetaList records = applicationData->content;
    for (const BundleMetaRef& record : records)
      if (record && manifest->Contains(record->extras().assetBundle)) applicationData->AddBundleMetaToListEnd(record);
  } else {
    engine::log::Error(kNoManifest);
  }
  co_await engine::EndOfFrame{};
}

engine::Routine AssetLoader::LoadBundles() {
  engine::log::Info("***=>AssetLoader::LoadBundles");
  const Manifest* manifest = bundleManager ? bundleManager->manifest() : nullptr;
  if (manifest == nullptr) {
    engine::log::Error(kNoManifest);
    co_return;
  }
  // Loads wait between records: work on the list as it was.
  const BundleMetaList records = applicationData->content;
  for (const BundleMetaRef& record : records) {
    if (!record || !manifest->Contains(record->extras().assetBundle)) continue;
    const auto request = bundleManager->LoadBundleAsync(record->extras().assetBundle);
    co_await engine::WaitForAsync(request);
    if (!request->bundle) continue;
    const std::string name = GetTemplateName(*request->bundle);
    if (!name.empty()) co_await LoadTemplate(request->bundle, record, name);
    // Unloaded only after LoadTemplate has finished reading from it, and before the next record's
    // bundle is requested.
    bundleManager->UnloadBundle(request->bundle);
  }
}

void AssetLoader::LoadBundleWithMeta(BundleMetaRef meta, OnComplete onComplete) {
  if (!meta) {
    engine::log::Error("=>AssetLoader::LoadBundleWithMeta, no record to load");
    return;
  }
  StartRoutine(RoutineLoadBundleWithMeta(std::move(meta), std::move(onComplete)), "RoutineLoadBundleWithMeta");
}

// Both parameters are taken by value because the routine outlives the call that started it.
// `onComplete` also runs when the bundle is unlisted or fails to load, so being called does not
// prove that a template was loaded.
engine::Routine AssetLoader::RoutineLoadBundleWithMeta(BundleMetaRef meta, OnComplete onComplete) {
  engine::log::Info("=>AssetLoader::RoutineLoadBundleWithMeta, assetBundle[" + meta->extras().assetBundle + "]");
  const bool preloader = Content::HasPreloader(*meta);
  const Manifest* manifest = bundleManager ? bundleManager->manifest() : nullptr;
  if (manifest == nullptr) {
    engine::log::Error(kNoManifest);
  } else if (manifest->Contains(meta->extras().assetBundle)) {
    if (preloader) DispatchOnAssetLoadStarted(meta);
    const auto request = bundleManager->LoadBundleAsync(meta->extras().assetBundle);
    co_await engine::WaitForAsync(request);
    if (request->bundle) {
      const std::string name = GetTemplateName(*request->bundle);
      if (!name.empty()) co_await LoadTemplate(request->bundle, meta, name);
      bundleManager->UnloadBundle(request->bundle);
    }
  }
  if (preloader) {
    // The wait starts after loading ends, so it adds to the load time: OnAssetLoadFinished comes
    // 2.0 seconds later and `onComplete` at 2.2. Content without a preloader, such as a
    // day-of-show item, completes at once.
    co_await engine::WaitForSeconds(kPreloaderSeconds);
    DispatchOnAssetLoadFinished();
    co_await engine::WaitForSeconds(kPreloaderOutroSeconds);
  }
  if (onComplete) onComplete(meta);
}

void AssetLoader::StopAllLoads() {
  // Routines stop first, so a halted preload cannot resume and announce a second time. Their
  // `onComplete` callbacks are dropped.
  StopAllRoutines();
  DispatchOnAssetLoadCancelled();
  // Start-up waits for OnAssetsLoaded: a preload stopped half-way must still announce it.
  if (hasInit && !preloadFinished_) FinishPreload();
}

std::string AssetLoader::GetTemplateName(const engine::bundles::Bundle& bundle) {
  for (const std::string& asset : bundle.GetAllAssetNames())
    if (engine::bundles::ExtensionOf(asset) == engine::bundles::kTemplateExtension)
      return engine::bundles::StemOf(asset);
  return {};
}

engine::Routine AssetLoader::LoadTemplate(BundleRef bundle, BundleMetaRef meta, std::string name) {
  const auto request = bundle->LoadTemplateAsync(name);
  co_await engine::WaitForAsync(request);
  // Written even when empty: a failed load clears the record's earlier template name but adds
  // nothing to the map. A later load giving the same name replaces the registered record.
  meta->objectTemplate = request->templateName;
  if (!request->templateName.empty()) TemplateMetas()[request->templateName] = meta;
  applicationData->AddBundleMetaToListEnd(meta);
}

void AssetLoader::FinishPreload() {
  // Set before the event is raised, so a listener that calls StopAllLoads does not trigger another
  // announcement.
  preloadFinished_ = true;
  DispatchOnAssetsLoaded();
}

BundleMetaRef AssetLoader::TemplateMeta(std::string_view templateName) {
  auto& metas = TemplateMetas();
  auto it = metas.find(templateName);
  return it == metas.end() ? nullptr : it->second;
}

void AssetLoader::DispatchOnAssetsLoaded() {
  if (OnAssetsLoaded.HasListeners()) OnAssetsLoaded.Raise();
}

void AssetLoader::DispatchOnAssetLoadStarted(const BundleMetaRef& meta) {
  if (OnAssetLoadStarted.HasListeners()) OnAssetLoadStarted.Raise(meta);
}

void AssetLoader::DispatchOnAssetLoadFinished() {
  if (OnAssetLoadFinished.HasListeners()) OnAssetLoadFinished.Raise();
}

void AssetLoader::DispatchOnAssetLoadCancelled() {
  if (OnAssetLoadCancelled.HasListeners()) OnAssetLoadCancelled.Raise();
}

}  // namespace com::kelvane::glowtide
