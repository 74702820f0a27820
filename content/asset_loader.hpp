#pragma once
// Authored content (games, day-of-show items, authored stickers) ships as object templates in the asset
// bundles of the read-only data folder. At start-up the loader opens the bundles' manifest, lists the
// authored records whose bundles exist, and announces OnAssetsLoaded; later it loads one record's template
// on demand, with the preloader events.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/application_data.hpp"
#include "engine/bundles.hpp"
#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::glowtide {

class AssetLoader : public KelvaneKit::Singleton<AssetLoader> {
 public:
  using AssetsLoaded = engine::Event<>;
  using AssetLoadStarted = engine::Event<BundleMetaRef>;
  using AssetLoadFinished = engine::Event<>;
  using AssetLoadCancelled = engine::Event<>;
  using OnComplete = std::function<void(const BundleMetaRef& meta)>;
  using BundleRef = std::shared_ptr<engine::bundles::Bundle>;

  static AssetsLoaded OnAssetsLoaded;
  static AssetLoadStarted OnAssetLoadStarted;
  static AssetLoadFinished OnAssetLoadFinished;
  static AssetLoadCancelled OnAssetLoadCancelled;

  // The preloader shows at least this long for content that has one.
  static constexpr double kPreloaderSeconds = 2.0;
  static constexpr double kPreloaderOutroSeconds = 0.2;

  ApplicationData* applicationData;
  std::unique_ptr<engine::bundles::Manager> bundleManager;
  bool hasInit = false;
  bool shouldPreload = false;

  explicit AssetLoader(ApplicationData* data = &ApplicationData::Shared(), bool preload = false)
      : applicationData(data), shouldPreload(preload) {}

  void Init();
  // Returns at once; `onComplete` follows unless StopAllLoads comes first.
  void LoadBundleWithMeta(BundleMetaRef meta, OnComplete onComplete);
  void StopAllLoads();
  // The first asset that is an object template, without folder and extension; "" when there is none.
  static std::string GetTemplateName(const engine::bundles::Bundle& bundle);
  engine::Routine LoadTemplate(BundleRef bundle, BundleMetaRef meta, std::string name);

  engine::Routine PreLoadAssets();
  engine::Routine CreateBundleMetaList();
  engine::Routine LoadBundles();
  engine::Routine RoutineLoadBundleWithMeta(BundleMetaRef meta, OnComplete onComplete);

  static void DispatchOnAssetsLoaded();
  static void DispatchOnAssetLoadStarted(const BundleMetaRef& meta);
  static void DispatchOnAssetLoadFinished();
  static void DispatchOnAssetLoadCancelled();

  // The record that a loaded template's root BundleData carries: the template builders put it on every
  // copy they build. None before the template has been loaded from its bundle.
  static BundleMetaRef TemplateMeta(std::string_view templateName);

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool UsesSingletonDestroyRule() const override { return false; }

 private:
  // Raised once per loader, also when the start-up preload was stopped before it got there.
  void FinishPreload();
  engine::Connection dataLoaded_;
  bool preloadFinished_ = false;
};

}  // namespace com::kelvane::glowtide
