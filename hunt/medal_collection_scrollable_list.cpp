#include "hunt/medal_collection_scrollable_list.hpp"

#include "content/data_manager.hpp"
#include "content/medal_collection_config.hpp"
#include "engine/ui/list_layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "hunt/medals.hpp"

namespace com::kelvane::glowtide {

namespace {
engine::GameObject* Row(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = engine::Templates::Instantiate(name, parent);
  if (go == nullptr) return nullptr;
  go->transform().localScale = engine::Vec3(1.0f);
  go->transform().localPosition = engine::Vec3(0.0f);
  return go;
}
}  // namespace

void MedalCollectionScrollableList::CreateMedalCollectionScrollableList() {
  // The rows of the last build go at once, so the new ones take their places in this frame.
  for (const auto& row : medalCollectionList)
    if (engine::GameObject* go = row.get()) engine::World::DestroyImmediate(go);
  medalCollectionList.clear();
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return;
  for (std::size_t i = 0; i < dm->configMedalCollections.size(); ++i) {
    engine::GameObject* go = Row(medalCollectionTemplate, medalCollectionListContent.get());
    if (go == nullptr) continue;
    if (auto* row = go->GetComponent<MedalCollectionUI>())
      row->SetupCollection(dm->configMedalCollections[i], static_cast<int>(i));
    medalCollectionList.emplace_back(go);
  }
  if (engine::GameObject* spacer = Row(medalCollectionBufferTemplate, medalCollectionListContent.get()))
    medalCollectionList.emplace_back(spacer);
  FitContentToRows();
}

// A content that hangs from its parent's top is as high as its column of rows, so a scroll view over it
// knows how far it reaches.
void MedalCollectionScrollableList::FitContentToRows() {
  engine::GameObject* content = medalCollectionListContent.get();
  engine::ui::RectTransform* rect = content != nullptr ? engine::ui::RectTransform::Of(*content) : nullptr;
  if (rect == nullptr || rect->anchorMin.y != rect->anchorMax.y) return;
  const auto* layout = content->GetComponent<engine::ui::ListLayout>();
  const float gap = layout != nullptr ? layout->spacing.y : 0.0f;
  float height = 0.0f;
  for (const auto& row : medalCollectionList)
    if (engine::GameObject* go = row.get())
      if (const auto* r = engine::ui::RectTransform::Of(*go)) height += r->sizeDelta.y + gap;
  // The whole value is written: a rectangle remembered at another height (a menu drawn before it had rows)
  // is measured again only then.
  rect->sizeDelta = engine::Vec2(rect->sizeDelta.x, height);
}

}  // namespace com::kelvane::glowtide
