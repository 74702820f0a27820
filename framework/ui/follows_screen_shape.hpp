#pragma once
// A component that lays something out for the screen's shape before its first frame and again, after the
// frame's updates, whenever the screen turns or resizes.
#include "engine/object.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::ui {

class FollowsScreenShape : public engine::Component {
 public:
  // Lays out for the screen as it is now.
  virtual void Apply() = 0;

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override {
    if (seen_.Changed() || Stale()) Apply();
  }
  // Whether what it laid out has been laid out over since, by its screen, so that it lays out again.
  virtual bool Stale() const { return false; }
  // Called by Apply, so that a layout made now is not made again for the same screen.
  void Seen() { seen_.Changed(); }

 private:
  com::kelvane::utils::ScreenSizeSeen seen_;
};

}  // namespace com::kelvane::ui
