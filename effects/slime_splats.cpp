/*
 * Stamps splat pictures one at a time into a layer texture and keeps them round when the screen
 * changes shape. Both components go through AddSplatTo, which picks the picture, chooses a
 * projection and hands over to StampSplat. curItem counts the entries used so far, and stampedOn_
 * remembers the screen size they were drawn for. When that size changes, Update clears the layer
 * and replays the first curItem entries. The gold layer must also publish a copy of its texture
 * after changes, which the green one does not do.
 */
#include "effects/slime_splats.hpp"

#include <array>
#include <string>

#include "engine/log.hpp"
#include "engine/screen.hpp"
#include "framework/audio/audio_manager.hpp"

namespace com::kelvane::glowtide::slime {

namespace {
constexpr int kSplatTextureCount = 4;
constexpr float kLandscapeWidthScale = 1.8962963f;
constexpr float kLandscapeHeightScale = 0.8f;
// The green layer stamps in a fixed 540 x 960 projection whatever its texture's size.
constexpr engine::Vec2 kGreenProjection{540.0f, 960.0f};

std::string Position(float x, float y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
}  // namespace

// Id 5 becomes index 1 of `drops`. A negative id stays negative and fails the range check. The
// pointer is borrowed from the list's reference, so it must not be kept beyond it.
const engine::image::Texture* SplatTexture(const std::vector<engine::render::TextureRef>& splats,
                                           const std::vector<engine::render::TextureRef>& drops, int texId) {
  const auto& list = texId < kSplatTextureCount ? splats : drops;
  const int index = texId < kSplatTextureCount ? texId : texId - kSplatTextureCount;
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) return nullptr;
  return list[index].get();
}

// The target's size cancels out, leaving (screen.y ÷ projection.y) ÷ (screen.x ÷ projection.x).
// For a 540 x 960 projection, a 1080 x 1920 screen gives 2 ÷ 2 = 1, and a 1920 x 1080 screen gives
// 1.125 ÷ 3.556 ≈ 0.32. A zero-sized screen falls back to 1.
float SplatWidthFactor(const engine::image::Texture& target, engine::Vec2 projection, engine::Vec2 screen) {
  const float sx = static_cast<float>(target.width) / projection.x;
  const float sy = static_cast<float>(target.height) / projection.y;
  const float across = sx * screen.x / static_cast<float>(target.width);
  const float up = sy * screen.y / static_cast<float>(target.height);
  return across > 0.0f && up > 0.0f ? up / across : 1.0f;
}

void StampSplat(engine::image::Texture& target, engine::Vec2 projection, float x, float y,
                const engine::image::Texture& texture, float widthFactor) {
  const float sx = static_cast<float>(target.width) / projection.x;
  const float sy = static_cast<float>(target.height) / projection.y;
  const float w = static_cast<float>(texture.width) * widthFactor, h = static_cast<float>(texture.height);
  // The point is not the picture's centre: the rectangle starts two thirds of the width before x,
  // and y is flipped. With a 540 x 960 target and projection, a 60 x 80 picture at (100, 200) gets
  // x = 100 - 40 = 60 and y = 960 - 200 - 60 = 700.
  const engine::Rect rect{(x - w / 1.5f) * sx, (static_cast<float>(target.height) - y - 0.75f * h) * sy, w * sx,
                          h * sy};
  engine::render::DrawTexture(target, rect, texture);
  engine::render::Apply(target);
}

engine::Vec2 ScreenSize() {
  return {static_cast<float>(engine::screen::Width()), static_cast<float>(engine::screen::Height())};
}

// Replaces the contents of the referenced texture, not the reference, so other holders of the same
// texture see the cleared layer too. The size is kept.
bool ClearLayer(const engine::render::TextureRef& texture, std::string_view layer) {
  if (!texture) {
    engine::log::Error(std::string(layer) + ": no render texture to stamp splats into");
    return false;
  }
  *texture = engine::render::MakeTexture(texture->width, texture->height);
  engine::render::Apply(*texture);
  return true;
}

// Both layers: log, pick the texture (an id past the authored textures logs and stamps nothing), stamp.
template <typename Layer>
void AddSplatTo(Layer& layer, std::string_view name, float x, float y, int texId, engine::Vec2 scale,
                bool fixedProjection) {
  engine::log::Info(std::string(name) + " AddSplat " + Position(x, y));
  const engine::image::Texture* texture = SplatTexture(layer.splatTextures, layer.dropTextures, texId);
  if (!texture) {
    engine::log::Error(std::string(name) + ": no splat texture for id " + std::to_string(texId));
    return;
  }
  if (!layer.renderTexture || layer.renderTexture->Empty()) {
    engine::log::Error(std::string(name) + ": no render texture to stamp splats into");
    return;
  }
  engine::image::Texture& target = *layer.renderTexture;
  // With the layer's own size as projection, a picture pixel covers one layer pixel before the
  // width factor; the fixed projection scales with the layer instead.
  const engine::Vec2 projection =
      fixedProjection ? kGreenProjection : engine::Vec2(float(target.width), float(target.height));
  // The layer covers the screen, so its pixels show as wide as the screen's shape makes them: each splat is
  // drawn narrower or wider by that much and shows as round as its picture on every screen.
  const engine::Vec2 screen(static_cast<float>(engine::screen::Width()), static_cast<float>(engine::screen::Height()));
  // Authored positions are halved here, so (1008, 6) at scale 1 lands at (504, 3) in the
  // projection.
  StampSplat(target, projection, x * 0.5f * scale.x, y * 0.5f * scale.y, *texture,
             SplatWidthFactor(target, projection, screen));
}

}  // namespace com::kelvane::glowtide::slime

namespace com::kelvane::glowtide {

void GoldSlimeSplats::Start() {
  // Chosen once, at start. With the halving in AddSplatTo, a landscape x is multiplied by about
  // 0.948 and y by 0.4.
  if (engine::screen::Width() > engine::screen::Height()) {
    widthScale = slime::kLandscapeWidthScale;
    heightScale = slime::kLandscapeHeightScale;
  }
  if (!goldSlimeSplatsMesh) goldSlimeSplatsMesh = gameObject().GetComponent<engine::render::Renderer>();
  // Cleared before publishing, so the material does not begin with splats left in the texture.
  ResetTexture();
  PublishAlphaMap();
}

void GoldSlimeSplats::ResetTexture() { slime::ClearLayer(renderTexture, "GoldSlimeSplats"); }

// The material gets a snapshot, so later stamps stay invisible on it until this is called again.
void GoldSlimeSplats::PublishAlphaMap() {
  engine::render::Renderer* renderer = goldSlimeSplatsMesh.get();
  if (!renderer || !renderer->sharedMaterial() || !renderTexture) return;
  renderer->sharedMaterial()->SetTexture("_AlphaMap", std::make_shared<engine::image::Texture>(*renderTexture));
}

// A turned screen spreads the layer to its new shape: the splats already on it are drawn again for that shape,
// in the same places, so they stay as round as their pictures instead of being squashed.
void GoldSlimeSplats::Update() {
  const engine::Vec2 screen = slime::ScreenSize();
  // Nothing is redrawn while the layer has no splats or the screen keeps its size.
  if (curItem == 0 || (screen.x == stampedOn_.x && screen.y == stampedOn_.y)) return;
  ResetTexture();
  // Calls AddSplat, not AddNextSplat, so the replay neither advances curItem nor plays the sound.
  for (int i = 0; i < curItem && i < static_cast<int>(splatPositions.size()); ++i)
    AddSplat(splatPositions[i].x, splatPositions[i].y, i);
  stampedOn_ = screen;
  PublishAlphaMap();
}

// The entry's index doubles as its texture id, so the fifth position (index 4) uses the first drop
// picture. Once the positions run out, the call does nothing. curItem advances even if AddSplat
// logged an error and stamped nothing.
void GoldSlimeSplats::AddNextSplat() {
  if (curItem >= static_cast<int>(splatPositions.size())) return;
  AddSplat(splatPositions[curItem].x, splatPositions[curItem].y, curItem);
  ++curItem;
  stampedOn_ = slime::ScreenSize();
  PublishAlphaMap();
  if (auto* audio = AudioManager::Instance()) audio->RandomSplat();
}

void GoldSlimeSplats::AddSplat(float x, float y, int texId) {
  slime::AddSplatTo(*this, "GoldSlimeSplats", x, y, texId, {widthScale, heightScale}, false);
}

}  // namespace com::kelvane::glowtide

void GreenSlimeSplats::Start() {
  engine::log::Info("CREATING ARRAYS ON OBEJCT");
  // Replaces whatever the two lists held. They pair up by index and must stay equally long, since
  // AddNextSplat checks only the length of `positions`: the third splat is (1060, 1400) with id 2.
  positions = {{1008, 6}, {206, 120}, {1060, 1400}, {184, 1593}, {960, 1500}, {308, 160}, {360, 1400}, {808, 80}};
  ids = {3, 1, 2, 0, 4, 5, 4, 5};
}

// Leaves curItem alone; Update relies on that to know how many splats to draw again.
void GreenSlimeSplats::ResetTexture() {
  com::kelvane::glowtide::slime::ClearLayer(renderTexture, "GreenSlimeSplats");
}

void GreenSlimeSplats::AddNextSplat() {
  if (curItem >= static_cast<int>(positions.size())) {
    engine::log::Warning("GreenSlimeSplats: every one of the " + std::to_string(positions.size()) +
                         " splats is on the layer; nothing added");
    return;
  }
  engine::log::Info("GreenSlimeSplats AddNextSplat (" + std::to_string(positions[curItem].x) + ", " +
                    std::to_string(positions[curItem].y) + ")");
  AddSplat(positions[curItem].x, positions[curItem].y, ids[curItem]);
  ++curItem;
  stampedOn_ = com::kelvane::glowtide::slime::ScreenSize();
}

// As the gold layer's: the splats on it drawn again for a turned screen's shape.
void GreenSlimeSplats::Update() {
  const engine::Vec2 screen = com::kelvane::glowtide::slime::ScreenSize();
  if (curItem == 0 || (screen.x == stampedOn_.x && screen.y == stampedOn_.y)) return;
  ResetTexture();
  // Replays with the stored ids, so each splat gets the same picture as before.
  for (int i = 0; i < curItem && i < static_cast<int>(positions.size()) && i < static_cast<int>(ids.size()); ++i)
    AddSplat(positions[i].x, positions[i].y, ids[i]);
  stampedOn_ = screen;
}

void GreenSlimeSplats::AddSplat(float x, float y, int texId) {
  com::kelvane::glowtide::slime::AddSplatTo(*this, "GreenSlimeSplats", x, y, texId, {1.0f, 1.0f}, true);
}
