#pragma once
// Results that media workers post to the main thread carry the epoch they were asked in; Runtime::Reset
// starts a new one, so a result from before a reset never reaches the objects of the next run.
#include <cstdint>

namespace engine::media {

// Main thread: registers the reset handler on first use.
void EnsureEpochCounting();
std::uint64_t CurrentEpoch();

}  // namespace engine::media
