#pragma once
// The components of one type that exist, kept by their constructors and destructors, so that a per-frame
// step can tell whether anything wants it without scanning the world.
#include <algorithm>
#include <vector>

namespace engine::detail {

template <typename T>
std::vector<T*>& LiveSet() {
  static std::vector<T*> live;
  return live;
}

template <typename T>
void JoinLiveSet(T* c) {
  LiveSet<T>().push_back(c);
}

template <typename T>
void LeaveLiveSet(T* c) {
  auto& live = LiveSet<T>();
  live.erase(std::remove(live.begin(), live.end(), c), live.end());
}

}  // namespace engine::detail
