#include "engine/assets.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/runtime.hpp"

namespace engine::assets {

namespace {

struct Caches {
  std::uint64_t next = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> all;  // in registration order
  int calls = 0;
};

Caches& C() {
  static Caches caches;
  static const bool hooked = [] {
    Runtime::AddResetHandler([] { caches.calls = 0; });
    return true;
  }();
  (void)hooked;
  return caches;
}

}  // namespace

void UnloadUnusedAssets() {
  Caches& c = C();
  ++c.calls;
  // Freeing an asset can end another cache: each one is looked up again before it is asked.
  std::vector<std::uint64_t> ids;
  for (const auto& entry : c.all) ids.push_back(entry.first);
  for (std::uint64_t id : ids) {
    auto it = std::find_if(c.all.begin(), c.all.end(), [id](const auto& e) { return e.first == id; });
    if (it == c.all.end()) continue;
    const std::function<void()> drop = it->second;
    drop();
  }
}

int UnloadUnusedAssetsCalls() { return C().calls; }

namespace detail {

std::uint64_t AddCache(std::function<void()> dropUnused) {
  Caches& c = C();
  c.all.emplace_back(c.next, std::move(dropUnused));
  return c.next++;
}

void RemoveCache(std::uint64_t id) { std::erase_if(C().all, [id](const auto& e) { return e.first == id; }); }

}  // namespace detail

}  // namespace engine::assets
