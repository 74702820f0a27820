#include "screens/lobby_layout.hpp"

#include <utility>

#include "engine/ui/rect_transform.hpp"
#include "framework/utils/screen_utils.hpp"

namespace com::kelvane::glowtide {

void LobbyLayout::Start() {
  column_.clear();
  for (const auto& tile : tiles)
    column_.push_back(tile ? engine::ui::RectTransform::Ensure(*tile).anchoredPosition() : engine::Vec2(0.0f));
  FollowsScreenShape::Start();
}

void LobbyLayout::Apply() {
  Seen();
  const bool sideways = com::kelvane::utils::ScreenUtils::IsLandscape();
  const float scale = sideways ? sidewaysScale : 1.0f;
  const float count = static_cast<float>(tiles.size());
  for (std::size_t i = 0; i < tiles.size() && i < column_.size(); ++i) {
    engine::GameObject* tile = tiles[i].get();
    if (tile == nullptr) continue;
    auto& rect = engine::ui::RectTransform::Ensure(*tile);
    // Sideways, the row in the menu's units, through the box's growth.
    engine::Vec2 at = column_[i];
    if (sideways) {
      const float pitch = rect.sizeDelta.x + sidewaysGap;
      at = engine::Vec2((static_cast<float>(i) - (count - 1.0f) / 2.0f) * pitch, sidewaysRowY / scale);
    }
    rect.SetAnchoredPosition(at);
  }
  // The box grows from its middle, the show's tiles from the middle of their foot, each by its own zoom.
  for (const auto& [go, foot] : {std::pair{tileBox.get(), 0.5f}, std::pair{showTiles.get(), 0.0f}}) {
    if (go == nullptr) continue;
    auto& rect = engine::ui::RectTransform::Ensure(*go);
    rect.pivot = engine::Vec2(0.5f, foot);
    rect.SetAnchoredPosition(engine::Vec2(0.0f));
  }
}

}  // namespace com::kelvane::glowtide
