/*
 * Looks up, re-parents, resets and clears transforms in the scene tree. Find and Search both draw
 * on Candidates, so they see the same objects in the same order: Find stops at the first equal
 * name, while Search leaves the choice to BestMatch. Both answer null when nothing fits.
 */
#include "framework/wickerfield/scene_extensions.hpp"

#include <string>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "framework/wickerfield/extensions.hpp"

namespace Wickerfield::Extensions {
namespace {

void CollectDeep(engine::Transform& t, std::vector<engine::Transform*>& out) {
  // The parent goes in before its children, so a branch's top comes ahead of everything below it.
  out.push_back(&t);
  for (engine::Transform* child : t.children()) CollectDeep(*child, out);
}

std::vector<engine::Transform*> Candidates(engine::Transform& transform, bool deep) {
  std::vector<engine::Transform*> out;
  if (deep)
    CollectDeep(transform, out);
  else
    out = transform.children();
  return out;
}

}  // namespace

void DestroyChildren(engine::Transform& transform) {
  for (engine::Transform* child : transform.children()) engine::World::Destroy(&child->gameObject());
}

void Reset(engine::Transform& transform) {
  transform.localPosition = engine::Vec3(0.0f);
  transform.localRotation = engine::QuatIdentity();
  transform.localScale = engine::Vec3(1.0f);
}

engine::Transform* Find(engine::Transform& transform, std::string_view name, bool deep) {
  for (engine::Transform* t : Candidates(transform, deep))
    if (t->gameObject().name == name) return t;
  return nullptr;
}

engine::Transform* Search(engine::Transform& transform, std::string_view name, bool deep) {
  const std::vector<engine::Transform*> candidates = Candidates(transform, deep);
  std::vector<std::string> names;
  names.reserve(candidates.size());
  // names stays in step with candidates, so the index from BestMatch also picks the transform.
  for (engine::Transform* t : candidates) names.push_back(t->gameObject().name);
  const int best = BestMatch(names, name);
  return best < 0 ? nullptr : candidates[static_cast<std::size_t>(best)];
}

void SetParent(engine::GameObject& object, engine::GameObject* parent) {
  // Both arms give an engine::Transform*, so even a null parent reaches the overload below and not
  // this function again.
  SetParent(object, parent ? &parent->transform() : nullptr);
}

void SetParent(engine::GameObject& object, engine::Transform* parent) {
  object.transform().SetParent(parent, true);
}

void SetAlpha(engine::ui::Graphic& graphic, float alpha) { graphic.color.a = alpha; }

}  // namespace Wickerfield::Extensions
