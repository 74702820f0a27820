/*
 * Counts live work tokens: construction adds one and destruction takes it off, unless a move has
 * handed that count to another token.
 */
#include "engine/media/media_work.hpp"

#include <atomic>

namespace engine::media {

namespace {
std::atomic<int> g_held{0};
}

MediaWork::MediaWork() { ++g_held; }

MediaWork::~MediaWork() {
  if (held_) --g_held;
}

MediaWork::MediaWork(MediaWork&& other) noexcept : held_(other.held_) { other.held_ = false; }

MediaWork& MediaWork::operator=(MediaWork&& other) noexcept {
  if (this != &other) {
    // The overwritten token gives up its own count first; otherwise the total could not return to
    // zero.
    if (held_) --g_held;
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

int MediaWorkInFlight() { return g_held.load(); }

}  // namespace engine::media
