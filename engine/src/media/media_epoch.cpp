/*
 * Numbers the runs with an atomic counter that the reset handler raises by one; resets before the
 * first EnsureEpochCounting call are not counted.
 */
#include "media_epoch.hpp"

#include <atomic>

#include "engine/runtime.hpp"

namespace engine::media {

namespace {
std::atomic<std::uint64_t> g_epoch{1};
}

void EnsureEpochCounting() {
  static const bool registered = [] {
    Runtime::AddResetHandler([] { ++g_epoch; });
    return true;
  }();
  (void)registered;
}

std::uint64_t CurrentEpoch() { return g_epoch.load(); }

}  // namespace engine::media
