#pragma once
// The pointer-down and pointer-up notifications of one object's collider: a touch that begins with the
// collider as the first hit of a ray from the main camera presses it, and the end of that touch releases it.
#include "engine/physics/physics.hpp"

namespace com::kelvane::ar {

class ColliderPointer {
 public:
  enum class Notice { None, Down, Up };
  // Once per frame, after the touches are read.
  Notice Poll(const engine::physics::Collider* collider);

 private:
  Notice PollHeld();
  Notice PollBegan(const engine::physics::Collider* collider);
  int finger_ = 0;
  bool pressed_ = false;
};

}  // namespace com::kelvane::ar
