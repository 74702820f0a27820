#pragma once
// Authored panel behaviour: the panel's contents show while its animator stands in its "Shown" state, so
// hidden panels take no presses.
#include "engine/object.hpp"
#include "engine/render/animator.hpp"

namespace Tessaloom::Whack_A_Mole {

class PanelVisibility : public engine::Component {
 public:
  engine::Weak<engine::GameObject> content;

 protected:
  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow() {
    auto* animator = gameObject().GetComponent<engine::render::Animator>();
    const bool shown = animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsName("Shown");
    if (content && content->activeSelf() != shown) content->SetActive(shown);
  }
};

}  // namespace Tessaloom::Whack_A_Mole
