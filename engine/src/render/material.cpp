/*
 * Stores material properties by name, in one map for each kind of value. The main texture with its
 * offset and scale, and the main colour, live in member fields instead; the named accessors route
 * kMainTex and kColor there, so both ways of access see one value. Setting a property creates its
 * entry, and reading an absent one gives a default without creating anything.
 */
#include "engine/render/material.hpp"

#include <utility>

namespace engine::render {

// Never returns null: a missing slot is added first. The owning key string is built only in that
// case.
Material::TextureSlot* Material::Slot(std::string_view property) {
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return &it->second;
}

const Material::TextureSlot* Material::Slot(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view property, TextureRef texture) {
  if (property == kMainTex)
    mainTexture = std::move(texture);
  else
    Slot(property)->texture = std::move(texture);
}

TextureRef Material::GetTexture(std::string_view property) const {
  if (property == kMainTex) return mainTexture;
  const TextureSlot* slot = Slot(property);
  return slot ? slot->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  if (property == kMainTex)
    mainTextureOffset = offset;
  else
    Slot(property)->offset = offset;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  if (property == kMainTex) return mainTextureOffset;
  const TextureSlot* slot = Slot(property);
  return slot ? slot->offset : Vec2(0.0f);
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
  if (property == kMainTex)
    mainTextureScale = scale;
  else
    Slot(property)->scale = scale;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
  if (property == kMainTex) return mainTextureScale;
  const TextureSlot* slot = Slot(property);
  // An absent slot scales by one, not zero, which leaves texture coordinates unchanged.
  return slot ? slot->scale : Vec2(1.0f);
}

void Material::SetColor(std::string_view property, Color value) {
  if (property == kColor)
    color = value;
  else
    colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColor) return color;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color{} : it->second;
}

// Each kind has its own map: after SetFloat on a new name, GetInt on that name still gives 0.
void Material::SetFloat(std::string_view property, float value) { floats_.insert_or_assign(std::string(property), value); }

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetInt(std::string_view property, int value) { ints_.insert_or_assign(std::string(property), value); }

int Material::GetInt(std::string_view property) const {
  auto it = ints_.find(property);
  return it == ints_.end() ? 0 : it->second;
}

// The two built-in names are reported even when no texture or colour was ever set.
bool Material::HasProperty(std::string_view property) const {
  return property == kMainTex || property == kColor || textures_.contains(property) || colors_.contains(property) ||
         floats_.contains(property) || ints_.contains(property);
}

}  // namespace engine::render
