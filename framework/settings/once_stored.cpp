#include "framework/settings/once_stored.hpp"

#include "content/app_data_file.hpp"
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

engine::Routine TellWhenWritten(std::function<void()> tell) {
  namespace file = com::kelvane::glowtide::app_data_file;
  const file::Awaiting awaiting;
  // The saves of this frame, the one that the caller is about to start included.
  co_await engine::EndOfFrame{};
  const file::Ticket save = file::Newest();
  co_await engine::NextFrame{};
  if (!file::Holds(save)) co_await engine::WaitUntil([save] { return file::Holds(save); });
  tell();
}
}  // namespace

void TellOnceWritten(engine::Component& owner, std::function<void()> tell, std::string name) {
  owner.StartRoutine(TellWhenWritten(std::move(tell)), std::move(name));
}

void TellOnceStored(engine::Component& owner, std::function<void()> tell, std::string name) {
  if (!engine::prefs::IsOpen()) {  // nothing to wait for: the settings live in memory only
    tell();
    return;
  }
  owner.StartRoutine(TellWhenCommitted(std::move(tell)), std::move(name));
}

}  // namespace com::kelvane::utils
