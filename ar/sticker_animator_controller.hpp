#pragma once
// Plays a 2D sticker's downloaded sprite sheet on the sticker's sprite renderers (the sticker and its drop
// shadow): frames left to right, then row by row from the top of the sheet, looping.
#include <map>
#include <vector>

#include "content/bundle_meta.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"

namespace com::kelvane::glowtide {

class StickerAnimatorController : public engine::Component {
 public:
  engine::render::TextureRef texture;
  std::vector<engine::Weak<engine::render::SpriteRenderer>> spriteRenderers;
  BundleMetaRef meta;
  std::map<int, engine::render::SpriteRef> sprites;
  int currentIndex = -1;
  double totalAnimationTime = 0;
  double prevTime = 0;
  double secondsPerFrame = 0;
  int numColumns = 0;

  void SetTextureAndMeta(engine::render::TextureRef sheet, BundleMetaRef data);
  // None without a texture or columns, and for a frame that lies outside the sheet.
  engine::render::SpriteRef ExtractFrame(int index);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool restart_ = false;
};

}  // namespace com::kelvane::glowtide
