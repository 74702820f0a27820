#include "framework/settings/once_stored.hpp"

#include "engine/object.hpp"
#include "engine/prefs.hpp"
#include "engine/routine.hpp"

namespace com::kelvane::utils {

namespace {
engine::Routine TellWhenCommitted(std::function<void()> tell) {
  // Never in the frame of the save, even when its commit wins the race to this line: the same session
  // tells it in the same frame every run.
  co_await engine::NextFrame{};
  if (!engine::prefs::Saved()) co_await engine::WaitUntil([] { return engine::prefs::Saved(); });
  tell();
}
}  // namespace

void TellOnceStored(engine::Component& owner, std::function<void()> tell, std::string name) {
  if (!engine::prefs::IsOpen()) {  // nothing to wait for: the settings live in memory only
    tell();
    return;
  }
  owner.StartRoutine(TellWhenCommitted(std::move(tell)), std::move(name));
}

}  // namespace com::kelvane::utils
