#include "hunt/medal_collection_scrollable_list.hpp"

#include "content/data_manager.hpp"
#include "content/medal_collection_config.hpp"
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
}

}  // namespace com::kelvane::glowtide
