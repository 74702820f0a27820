#include "content/collectable_config.hpp"

#include <limits>

#include "content/config_reading.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace com::kelvane::glowtide {

CollectableConfig::CollectableConfig(const engine::SharedText& identifier, const engine::SharedText& statePassed) {
  Assign(identifier, statePassed);
}

void CollectableConfig::Assign(const engine::SharedText& identifier, const engine::SharedText& statePassed) {
  SetText(id, identifier);
  SetText(state, statePassed);
  ReadFlag();
}

void CollectableConfig::ReadFlag() {
  status = 1;
  isCollected = false;
  if (id.empty()) {
    // Without an id there is no key for the flag: never stored, never collected.
    engine::log::Warning("=>CollectableConfig::CollectableConfig, a sticker without an id is not collectable");
    return;
  }
  // One lookup reads the flag and, when there is none yet, stores the 0
  // InitCollected would.
  flag_.AssignShared(id);
  bool added = false;
  const int stored = engine::prefs::GetOrSetInt(flag_, 0, added);
  if (added) {
    engine::prefs::Save();
  } else if (stored == std::numeric_limits<int>::min()) {
    InitCollected(id);  // the lowest int has always counted as no flag
  } else if (stored == 0) {
    status = 1;
    isCollected = false;
  } else {
    status = stored;
    isCollected = stored == 1;
  }
}

void CollectableConfig::InitCollected(std::string_view identifier) {
  status = 1;
  isCollected = false;
  engine::prefs::SetInt(identifier, 0);
  engine::prefs::Save();
}

void CollectableConfig::SetCollected(std::string_view identifier) {
  status = 2;
  isCollected = true;
  if (identifier.empty()) return;
  engine::prefs::SetInt(identifier, 1);
  engine::prefs::Save();
}

}  // namespace com::kelvane::glowtide
