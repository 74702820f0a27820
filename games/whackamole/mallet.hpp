#pragma once
// The mole-whacking game's mallet, on an object of its own that the game creates at the camera. The
// game's behaviour joins with the game; the cleaners find the mallet by this component.
#include "engine/object.hpp"

namespace Tessaloom::Whack_A_Mole {

class Mallet : public engine::Component {};

}  // namespace Tessaloom::Whack_A_Mole
