#pragma once
// The heap the start-up fills, made resident at once.

namespace com::kelvane::glowtide::app {

// Makes the main heap's next stretch resident in one call, where the building of the first scenes would
// otherwise take a page fault per page. Once per process; nothing under a sanitizer's allocator.
void ReadyBootHeap();

}  // namespace com::kelvane::glowtide::app
