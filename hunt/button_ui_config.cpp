#include "hunt/button_ui_config.hpp"

#include "content/cache_id.hpp"
#include "engine/log.hpp"

ButtonUIConfig::ButtonUIConfig(const std::string& imageUrl, const std::string& btnId)
    : id(btnId), buttonImage_bg(imageUrl), uniqueId(com::kelvane::glowtide::cache_id::ForURL(imageUrl)) {
  engine::log::Info("=>ButtonUIConfig:: id[" + id + "] buttonImage_bg[" + buttonImage_bg + "]");
}
