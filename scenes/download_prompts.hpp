#pragma once
// Scene content of the two download prompts: each prompt under a prompt group
// of its own, with its five panels, texts and buttons. Every button is bound,
// through its press feedback's click, to the prompt operation it is named for.
#include "engine/object.hpp"

namespace com::quenbury::glowtide {
class DownloadPacksUI;
class DownloadStickersUI;
}  // namespace com::quenbury::glowtide

namespace com::kelvane::glowtide {

struct DownloadPromptObjects {
  com::quenbury::glowtide::DownloadPacksUI* packs = nullptr;
  com::quenbury::glowtide::DownloadStickersUI* stickers = nullptr;
};

// Builds both prompt groups as the last children of `canvas`; a prompt's panels are made, hidden, by its
// first call that shows or fills one.
DownloadPromptObjects BuildDownloadPrompts(engine::GameObject* canvas);

}  // namespace com::kelvane::glowtide
