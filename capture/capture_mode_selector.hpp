#pragma once
// The photo/video selector of the sticker screen. Only the shared mode type
// and the process-wide mode event are here so far.
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class CaptureModeSelector : public engine::Component {
 public:
  enum class CaptureMode { Photo = 0, Video = 1 };
  using CaptureModeChanged = engine::Event<CaptureMode>;
  inline static CaptureModeChanged OnCaptureModeChanged;
};

}  // namespace com::kelvane::glowtide
