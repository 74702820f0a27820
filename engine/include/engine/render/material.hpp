#pragma once
// Materials: a colour, a main texture with its offset and scale, and further named textures, colours,
// floats and integers that shaders of the content would read. Renderers share one material until someone
// asks a renderer for its own instance.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

inline constexpr std::string_view kMainTex = "_MainTex";
inline constexpr std::string_view kColor = "_Color";

class Material {
 public:
  std::string name;
  Color color;  // "_Color"
  TextureRef mainTexture;  // "_MainTex"
  Vec2 mainTextureOffset{0.0f, 0.0f};
  Vec2 mainTextureScale{1.0f, 1.0f};
  int renderQueue = -1;  // -1: the shader's own

  // "_MainTex" and "_Color" reach the fields above; other names their own tables. Missing: none, zero, white.
  void SetTexture(std::string_view property, TextureRef texture);
  TextureRef GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vec2 scale);
  Vec2 GetTextureScale(std::string_view property) const;
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  // True once the property has been set (the main texture and colour always exist).
  bool HasProperty(std::string_view property) const;

 private:
  struct TextureSlot {
    TextureRef texture;
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};
  };
  TextureSlot* Slot(std::string_view property);
  const TextureSlot* Slot(std::string_view property) const;

  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine::render
