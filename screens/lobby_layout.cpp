#include "screens/lobby_layout.hpp"

#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::glowtide {

void LobbyLayout::Start() {
  column_.clear();
  for (const auto& tile : tiles)
    column_.push_back(tile ? engine::ui::RectTransform::Ensure(*tile).anchoredPosition() : engine::Vec2(0.0f));
  Apply();
}

void LobbyLayout::LateUpdate() {
  if (engine::screen::Width() != width_ || engine::screen::Height() != height_) Apply();
}

void LobbyLayout::Apply() {
  width_ = engine::screen::Width();
  height_ = engine::screen::Height();
  const bool sideways = com::kelvane::utils::ScreenUtils::IsLandscape();
  const float scale = sideways ? sidewaysScale : 1.0f;
  const float count = static_cast<float>(tiles.size());
  for (std::size_t i = 0; i < tiles.size() && i < column_.size(); ++i) {
    engine::GameObject* tile = tiles[i].get();
    if (tile == nullptr) continue;
    auto& rect = engine::ui::RectTransform::Ensure(*tile);
    engine::Vec2 at = column_[i];
    if (sideways) {
      const float pitch = (rect.sizeDelta.x + sidewaysGap) * scale;
      at = engine::Vec2((static_cast<float>(i) - (count - 1.0f) / 2.0f) * pitch, sidewaysRowY);
    }
    rect.SetAnchoredPosition(at);
    tile->transform().localScale = engine::Vec3(scale, scale, 1.0f);
  }
  if (engine::GameObject* show = showTiles.get()) {
    auto& rect = engine::ui::RectTransform::Ensure(*show);
    rect.pivot = engine::Vec2(0.5f, 0.0f);
    rect.SetAnchoredPosition(engine::Vec2(0.0f));
    show->transform().localScale = engine::Vec3(scale, scale, 1.0f);
  }
}

}  // namespace com::kelvane::glowtide
