// The bundle manager: reads the manifest and bundles from the read-only data folder.
#include <algorithm>
#include <filesystem>

#include "engine/bundles.hpp"
#include "engine/log.hpp"
#include "engine/render/animator_controller.hpp"
#include "engine/runtime.hpp"
#include "engine/whole_file.hpp"
#include "engine/world.hpp"

namespace engine::bundles {

namespace fs = std::filesystem;

// Reads the manifest and bundle files at the moment of the call, but publishes the outcome later
// through a task posted to the main thread. Initialize has to complete before a bundle can load,
// since names are checked against the stored manifest. Each failure is logged at once and reaches
// the caller as the request's failed flag. The posted tasks share ownership of this state, so one
// that runs after the manager is gone still has valid data to write to.
struct Manager::State {
  fs::path folder;
  std::optional<Manifest> manifest;
  std::vector<std::shared_ptr<Bundle>> loaded;
};

namespace {
std::optional<std::string> ReadText(const fs::path& path) { return ReadWholeFile(path); }

// Loads report done on a later frame, as the engine's loads do.
template <typename Op, typename F>
void CompleteLater(const std::shared_ptr<Op>& op, bool failed, F&& apply) {
  // The task holds its own reference to op, so the caller may drop the request early. The result
  // is applied before isDone is set, so code that sees isDone finds the result in place.
  MainThread::Post([op, failed, apply = std::forward<F>(apply)]() mutable {
    apply();
    op->failed = failed;
    op->progress = 1.0f;
    op->isDone = true;
  });
}
}  // namespace

std::shared_ptr<TemplateRequest> Bundle::LoadTemplateAsync(std::string_view asset) const {
  auto request = std::make_shared<TemplateRequest>();
  const std::string* found = Find(asset);
  std::string templateName;
  if (found == nullptr) {
    log::Error("Asset '" + std::string(asset) + "' is not in the asset bundle '" + name_ + "'");
  } else if (ExtensionOf(*found) != kTemplateExtension) {
    log::Error("Asset '" + *found + "' of the asset bundle '" + name_ + "' is not an object template");
  } else if (!Templates::Has(StemOf(*found))) {
    log::Error("Asset '" + *found + "' of the asset bundle '" + name_ + "' names no registered object template");
  } else {
    templateName = StemOf(*found);
  }
  // Each rejected branch leaves the name empty, so emptiness doubles as the failure flag.
  const bool failed = templateName.empty();
  CompleteLater(request, failed, [request, templateName] { request->templateName = templateName; });
  return request;
}

Manager::Manager(std::string folder) : state_(std::make_shared<State>()) {
  state_->folder = fs::path(folder) / kFolder;
}

std::shared_ptr<AsyncOperation> Manager::Initialize() {
  auto op = std::make_shared<AsyncOperation>();
  const fs::path path = state_->folder / kManifestFile;
  std::optional<Manifest> manifest;
  if (const auto text = ReadText(path)) {
    std::string error;
    manifest = Manifest::Parse(*text, error);
    if (!manifest) log::Error("Asset bundle manifest " + path.string() + " is not readable: " + error);
  } else {
    log::Error("Asset bundle manifest " + path.string() + " cannot be read");
  }
  // Taken before the capture below moves the manifest away.
  const bool failed = !manifest.has_value();
  CompleteLater(op, failed, [state = state_, manifest = std::move(manifest)]() mutable {
    // A failed read keeps the manifest from an earlier successful call.
    if (manifest) state->manifest = std::move(manifest);
  });
  return op;
}

// Null until a successful Initialize has completed; the pointer refers into the shared state and
// must not outlive it.
const Manifest* Manager::manifest() const { return state_->manifest ? &*state_->manifest : nullptr; }

std::shared_ptr<BundleRequest> Manager::LoadBundleAsync(const std::string& name) {
  auto request = std::make_shared<BundleRequest>();
  std::shared_ptr<Bundle> bundle;
  // The manifest test comes first because the next one dereferences it, and the name is checked
  // before it becomes part of a path.
  if (!state_->manifest || !state_->manifest->Contains(name) || !IsPlainName(name)) {
    log::Error("Asset bundle '" + name + "' is not in the manifest");
  } else {
    const fs::path path = state_->folder / (name + std::string(kBundleExtension));
    if (const auto text = ReadText(path)) {
      std::string error;
      if (auto parsed = Bundle::Parse(name, *text, error))
        bundle = std::make_shared<Bundle>(std::move(*parsed));
      else
        log::Error("Asset bundle " + path.string() + " is not readable: " + error);
    } else {
      log::Error("Asset bundle " + path.string() + " cannot be read");
    }
  }
  const bool failed = bundle == nullptr;
  // Loading the same name twice gives two separate bundles, each with its own entry in the list.
  CompleteLater(request, failed, [state = state_, request, bundle] {
    request->bundle = bundle;
    if (!bundle) return;
    state->loaded.push_back(bundle);
    for (const auto& controller : bundle->controllers()) render::AddController(controller);
  });
  return request;
}

// Matches by pointer, not by name, and drops only the manager's reference: other holders keep the
// bundle alive. An unknown or null bundle is ignored.
void Manager::UnloadBundle(const std::shared_ptr<Bundle>& bundle) {
  auto& loaded = state_->loaded;
  auto it = std::find(loaded.begin(), loaded.end(), bundle);
  if (it != loaded.end()) loaded.erase(it);
}

int Manager::LoadedBundleCount() const { return static_cast<int>(state_->loaded.size()); }

}  // namespace engine::bundles
