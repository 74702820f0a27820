#pragma once
// The clue-hunt scanner's developer menu, for the scanner's `debugMenu` object.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

// A canvas of its own carrying an HTHDebugMenuUI with its toggle and buttons, drawn over every screen but
// the main developer menu; the caller shows or hides it. Its objects' names start with "HTHDebug".
engine::GameObject* BuildHTHDebugMenuUI();

}  // namespace com::kelvane::glowtide
