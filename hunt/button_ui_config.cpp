/*
 * Fills in a tile image record; the constructor derives uniqueId from the address once, so after
 * buttonImage_bg is reassigned that field keeps the old id, while UniqueId() follows the new
 * address.
 */
#include "hunt/button_ui_config.hpp"

#include "content/cache_id.hpp"
#include "engine/log.hpp"

namespace cache_id = com::kelvane::glowtide::cache_id;

ButtonUIConfig::ButtonUIConfig(const std::string& imageUrl, const std::string& btnId)
    : id(btnId), buttonImage_bg(imageUrl), uniqueId(cache_id::ForURL(imageUrl)) {
  engine::log::Info("=>ButtonUIConfig:: id[" + id + "] buttonImage_bg[" + buttonImage_bg + "]");
}

std::string ButtonUIConfig::UniqueId() const { return cache_id::ForURL(buttonImage_bg); }

std::string ButtonUIConfig::CloudfrontIdForURL(std::string_view url) { return cache_id::CloudfrontIdForURL(url); }

std::string ButtonUIConfig::CalculateMD5Hash(std::string_view input) { return cache_id::CalculateMD5Hash(input); }
