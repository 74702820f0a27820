#pragma once
// The capture screen on the scene object "Picture". Only the refresh that a
// new sticker list asks for is here so far.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class PictureUI : public engine::Component {
 public:
  void Show() {}
};

}  // namespace com::kelvane::glowtide
