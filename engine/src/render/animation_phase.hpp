#pragma once
// The frame loop's animation phase (after the routines, with the tweens): components of one type enrol
// when created and are stepped in creation order while active and enabled.
#include <vector>

#include "engine/object.hpp"
#include "engine/runtime.hpp"

namespace engine::render::detail {

template <typename T>
std::vector<Weak<T>>& Enrolled() {
  static std::vector<Weak<T>> all;
  return all;
}

// `step(T&)` runs for each live, active and enabled component every frame.
template <typename T, typename Step>
void Enrol(T* component, Step step) {
  static const bool installed = [step] {
    Runtime::AddHook(Phase::Tweens, [step] {
      auto& all = Enrolled<T>();
      std::erase_if(all, [](const Weak<T>& c) { return !c; });
      // By place, not over a copy: a step may enrol more (they wait for the next frame), and the list only
      // grows until the next frame's sweep, so the places counted now stay the ones to step.
      for (std::size_t i = 0, n = all.size(); i < n; ++i)
        if (T* c = all[i].get(); c && c->IsActiveAndEnabled()) step(*c);
    });
    return true;
  }();
  (void)installed;
  Enrolled<T>().emplace_back(component);
}

}  // namespace engine::render::detail
