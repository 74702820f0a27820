#pragma once
// Loaded assets kept by caches, and freeing the unused ones: an asset that only its cache still holds is
// dropped, one that something else still references (a sprite shown, a material in use) stays cached.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::assets {

// Drops, in every cache, the assets that nothing outside the caches references. Each call is counted.
void UnloadUnusedAssets();
// Calls of UnloadUnusedAssets since the engine was last reset.
int UnloadUnusedAssetsCalls();

namespace detail {
std::uint64_t AddCache(std::function<void()> dropUnused);
void RemoveCache(std::uint64_t id);
}  // namespace detail

// Assets by key, shared with whoever takes them.
template <typename T>
class AssetCache {
 public:
  AssetCache()
      : id_(detail::AddCache([this] {
          std::erase_if(entries_, [](const auto& kv) { return kv.second.use_count() == 1; });
        })) {}
  ~AssetCache() { detail::RemoveCache(id_); }
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;

  void Put(std::string key, std::shared_ptr<T> asset) { entries_[std::move(key)] = std::move(asset); }
  // None when it is not cached (or was dropped as unused).
  std::shared_ptr<T> Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  std::uint64_t id_;
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries_;
};

}  // namespace engine::assets
