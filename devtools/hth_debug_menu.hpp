#pragma once
// The clue-hunt scanner's developer menu, for the scanner's `debugMenu` object.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

// A full-screen UI object under `parent` carrying an HTHDebugMenuUI with its toggle and buttons; the
// caller shows or hides it. Its objects' names start with "HTHDebug".
engine::GameObject* BuildHTHDebugMenuUI(engine::GameObject* parent);

}  // namespace com::kelvane::glowtide
