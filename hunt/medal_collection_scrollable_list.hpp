#pragma once
// Builder of the medal-collection rows of the clue-hunt medals menu. The rows
// themselves join with the medals menu.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class MedalCollectionScrollableList : public engine::Component {
 public:
  void CreateMedalCollectionScrollableList() {}
};

}  // namespace com::kelvane::glowtide
