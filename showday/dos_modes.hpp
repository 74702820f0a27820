#pragma once
// The show mode the host sets. The lobby's mode tiles join with the lobby.
#include <cstdint>

#include "framework/kit/singleton.hpp"

class DosModes : public KelvaneKit::Singleton<DosModes> {
 public:
  enum class Mode : std::int32_t { None = 0, PreShow = 1, DayOfShow = 2, Live = 3, PostShow = 4 };

  Mode modeCurrent = Mode::None;

  void ChangeMode(Mode m);
};
