#include "ar/animate_3d_sticker.hpp"

#include "engine/log.hpp"

namespace {
// The state name the model exporter gives a model's one take.
constexpr const char* kTakeName = "Take 001";
constexpr int kTakeLayer = 3;
}  // namespace

void Animate3DSticker::Start() {
  engine::render::Animation* animation = anim.get();
  if (animation == nullptr) {
    engine::log::Warning("=>Animate3DSticker::Start, no animation on " + gameObject().name);
    return;
  }
  if (engine::render::AnimationState* take = (*animation)[kTakeName]) {
    take->layer = kTakeLayer;
    take->wrapMode = engine::render::WrapMode::Loop;
  }
  animation->Play();
}
