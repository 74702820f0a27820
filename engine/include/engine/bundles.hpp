#pragma once
// Asset bundles shipped in the read-only data folder: a manifest that names the bundles, and one file per
// bundle that lists its assets in order. Both are small text files of our own:
//
//   AssetBundles/AssetBundles.manifest          AssetBundles/<bundle>.bundle
//     glowtide-manifest 1                          glowtide-bundle 1
//     bundle games_baseball                        asset Assets/Games/Baseball/BaseballGame.template
//     bundle ...                                   asset Assets/Games/Baseball/Pitch.png
//
// Empty lines and lines starting with '#' are skipped. An asset whose name ends in ".template" is an object
// template: its file name without folder and extension names a template registered with engine::Templates.
// A bundle may also define animator controllers, each from a line "controller NAME" to a line "end"
// (the lines between are described in engine/render/animator_controller.hpp); loading the bundle adds
// them to the controller library.
// Files are read when asked; every operation completes on a later frame, so callers poll it like a load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.hpp"

namespace engine::render {
struct AnimatorController;
}

namespace engine::bundles {

inline constexpr std::string_view kFolder = "AssetBundles";
inline constexpr std::string_view kManifestFile = "AssetBundles.manifest";
inline constexpr std::string_view kBundleExtension = ".bundle";
inline constexpr std::string_view kTemplateExtension = ".template";

// A bundle or manifest entry name: not empty, no folder separator, no "..".
bool IsPlainName(std::string_view name);
// "Assets/Games/Ball.template" -> "Ball"; "" for "".
std::string StemOf(std::string_view assetName);
std::string ExtensionOf(std::string_view assetName);

class Manifest {
 public:
  // None, with `error` set, for a text that is not a manifest.
  static std::optional<Manifest> Parse(std::string_view text, std::string& error);

  const std::vector<std::string>& GetAllAssetBundles() const { return bundles_; }
  bool Contains(std::string_view bundle) const;

 private:
  std::vector<std::string> bundles_;
};

// Loading one object-template asset.
struct TemplateRequest : AsyncOperation {
  // The registered template's name; empty when the asset is missing, not a template or not registered.
  std::string templateName;
};

class Bundle {
 public:
  // None, with `error` set, for a text that is not a bundle.
  static std::optional<Bundle> Parse(std::string name, std::string_view text, std::string& error);

  const std::string& name() const { return name_; }
  // Full asset names, in the order the bundle lists them.
  const std::vector<std::string>& GetAllAssetNames() const { return assets_; }
  // By full name, or by file name without folder and extension.
  bool Contains(std::string_view asset) const;
  // The animator controllers it defines, in order.
  const std::vector<std::shared_ptr<const render::AnimatorController>>& controllers() const { return controllers_; }
  // Fails (logged) for an asset the bundle lacks, one that is not a template, or a template nobody registered.
  std::shared_ptr<TemplateRequest> LoadTemplateAsync(std::string_view asset) const;

 private:
  const std::string* Find(std::string_view asset) const;
  std::string name_;
  std::vector<std::string> assets_;
  std::vector<std::shared_ptr<const render::AnimatorController>> controllers_;
};

struct BundleRequest : AsyncOperation {
  // Set when the load succeeded.
  std::shared_ptr<Bundle> bundle;
};

class Manager {
 public:
  // Reads from `folder` (the read-only data folder) / kFolder.
  explicit Manager(std::string folder);
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Reads the manifest. The operation fails (logged) when the manifest is missing or not a manifest.
  std::shared_ptr<AsyncOperation> Initialize();
  // None until Initialize has succeeded.
  const Manifest* manifest() const;

  // Fails (logged) for a name the manifest does not list, or a bundle file that cannot be read.
  std::shared_ptr<BundleRequest> LoadBundleAsync(const std::string& name);
  // Templates taken from the bundle stay usable; nothing else of it is kept.
  void UnloadBundle(const std::shared_ptr<Bundle>& bundle);
  int LoadedBundleCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine::bundles
