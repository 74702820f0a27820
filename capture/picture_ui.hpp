#pragma once
// The capture screen on the scene object "Picture". Only the refresh that a
// new sticker list asks for and the mode icon's event are here so far.
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class PictureUI : public engine::Component {
 public:
  using PictureIconHidden = engine::Event<>;
  // The photo/video icon has gone; the rail's faded thumb comes back.
  inline static PictureIconHidden OnPictureIconHidden;

  void Show() {}
};

}  // namespace com::kelvane::glowtide
