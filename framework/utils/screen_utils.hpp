#pragma once
// Where the pointer is: over the UI, over placed AR content; and the screen's orientation.
namespace com::kelvane::utils {

struct ScreenUtils {
  // A UI raycast of the current event system at the pointer hits anything; false without an event system.
  static bool IsPointerOverUIObject();
  // The first physics hit of a ray from the main camera through the pointer is on an object that itself
  // carries an ARObject (one on a parent of the hit collider does not count).
  static bool IsPointerOverARObject();
  // Wider than high; a square screen is portrait.
  static bool IsLandscape();
};

// The screen's size last seen, for what lays itself out again when the screen turns or resizes.
class ScreenSizeSeen {
 public:
  // True the first time and whenever the screen's size is not the one seen last; remembers it.
  bool Changed();

 private:
  int width_ = 0, height_ = 0;
};

}  // namespace com::kelvane::utils
