#pragma once
// Base of the buttons that run one action when pressed: the debug menu's and the two collection-popup
// openers. The UI button on the component's own object calls OnButtonPress for as long as the component
// lives; other listeners of that button are left alone.
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class DebugButtonBase : public engine::Component {
 public:
  virtual void OnButtonPress() {}

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Connection click_;
};

}  // namespace com::kelvane::glowtide
