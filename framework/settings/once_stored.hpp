#pragma once
// What the user or the host is told of must survive a kill: a popup, a message or a report that announces
// something stored goes out only once the settings saved for it are committed, or the app data file that
// holds it is written. Both land on threads of their own, so the announcement waits for them over the next
// frames instead of blocking one.
#include <functional>
#include <string>

namespace engine {
class Component;
}

namespace com::kelvane::utils {

// Runs `tell` from a routine on `owner` in the first frame after this one that finds every save asked for so
// far committed (a commit that fails keeps it waiting for the save that retries it); at once when the store
// is not open, as then nothing is written.
// The routine ends with `owner`: what it would have told is then no longer on the screen to be told of.
// Call it after any settings batch has closed (one still open has not handed its save over).
void TellOnceStored(engine::Component& owner, std::function<void()> tell, std::string name);

// The same for what lives in the app data file (an unlocked sticker): runs `tell` in the first frame after
// this one that finds the file holding every save handed over by the end of this frame, so a save started
// after the call, in this frame, is waited for too. A write that fails keeps it waiting for a later one.
void TellOnceWritten(engine::Component& owner, std::function<void()> tell, std::string name);

}  // namespace com::kelvane::utils
