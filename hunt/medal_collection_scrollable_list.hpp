#pragma once
// Builder of the medal menu's rows: one per configured medal collection and a spacer row after them,
// rebuilt on every configuration.
#include <string>
#include <vector>

#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class MedalCollectionScrollableList : public engine::Component {
 public:
  std::string medalCollectionTemplate;
  std::string medalCollectionBufferTemplate;
  engine::Weak<engine::GameObject> medalCollectionListContent;
  // Row objects: the collections' rows in configuration order, then the spacer.
  std::vector<engine::Weak<engine::GameObject>> medalCollectionList;

  void CreateMedalCollectionScrollableList();

 private:
  void FitContentToRows();
};

}  // namespace com::kelvane::glowtide
