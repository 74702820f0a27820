#pragma once
// The slide-in developer menu. Its object carries the canvas group through
// which the bridge shows it; the menu's buttons join with the developer tools.
#include "engine/object.hpp"

class DebugMenuUI : public engine::Component {};
