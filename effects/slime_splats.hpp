#pragma once
// Splat layers of the slime effects: render textures into which splat and drop images are stamped at fixed
// screen positions by the templates' animation events.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace com::kelvane::glowtide::slime {

// The texture of a splat id: ids 0-3 are splats, 4 and up drops. None when the id names no texture.
const engine::image::Texture* SplatTexture(const std::vector<engine::render::TextureRef>& splats,
                                           const std::vector<engine::render::TextureRef>& drops, int texId);
// How much narrower (below 1) or wider a splat is drawn into `target` under that projection, so that it
// keeps its picture's shape once `target` is stretched over a screen of that size in pixels.
float SplatWidthFactor(const engine::image::Texture& target, engine::Vec2 projection, engine::Vec2 screen);
// Stamps `texture` with its own pixel size, its width times `widthFactor`, at (x, y) of a pixel projection of
// projection.x × projection.y (y downward) onto `target`.
void StampSplat(engine::image::Texture& target, engine::Vec2 projection, float x, float y,
                const engine::image::Texture& texture, float widthFactor = 1.0f);
// Clears the render texture; false (logged) when there is none.
bool ClearLayer(const engine::render::TextureRef& texture, std::string_view layer);
// The screen's size now.
engine::Vec2 ScreenSize();

}  // namespace com::kelvane::glowtide::slime

namespace com::kelvane::glowtide {

class GoldSlimeSplats : public engine::Component {
 public:
  std::vector<engine::render::TextureRef> splatTextures;
  std::vector<engine::render::TextureRef> dropTextures;
  engine::render::TextureRef renderTexture;
  std::vector<engine::Vec2> splatPositions;
  std::vector<int> splatIds;
  std::vector<engine::Vec2> animSplats;  // declared; the layer never fills it
  engine::Weak<engine::render::Renderer> goldSlimeSplatsMesh;
  int curItem = 0;
  float widthScale = 1;
  float heightScale = 1;

  void ResetTexture();
  void AddNextSplat();
  void AddSplat(float x, float y, int texId);

 protected:
  void Start() override;
  void Update() override;

 private:
  // The render texture copied into a new texture, the renderer's "_AlphaMap".
  void PublishAlphaMap();
  engine::Vec2 stampedOn_{0.0f, 0.0f};  // the screen the splats on the layer were drawn round for
};

}  // namespace com::kelvane::glowtide

class GreenSlimeSplats : public engine::Component {
 public:
  static constexpr int kEntries = 8;

  std::vector<engine::render::TextureRef> splatTextures;
  std::vector<engine::render::TextureRef> dropTextures;
  engine::render::TextureRef layerTexture;  // declared; not used
  engine::render::TextureRef renderTexture;
  std::vector<engine::Vec2> positions;
  std::vector<int> ids;
  int curItem = 0;

  void ResetTexture();
  void AddNextSplat();
  void AddSplat(float x, float y, int texId);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 stampedOn_{0.0f, 0.0f};  // the screen the splats on the layer were drawn round for
};
