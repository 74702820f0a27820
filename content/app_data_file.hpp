#pragma once
// The app data file: the JSON image of the content model, rewritten after
// configurations, unlocks and downloads and never read back by the app.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "content/bundle_meta.hpp"

namespace com::kelvane::glowtide {

class ApplicationData;

namespace app_data_file {

// The record's 42 fields under their names, in declaration order, compact.
std::string BundleMetaJson(const BundleMeta& meta);
// The model's plain fields and flat lists (not the per-pack lists), compact.
std::string ApplicationDataJson(const ApplicationData& model);
// The same with `currentPackId` written in place of the model's.
std::string ApplicationDataJson(const ApplicationData& model, std::int32_t currentPackId);

// <dataDir>/<Settings::JSON_URL_LOCAL>/<Settings::APPLICATION_DATA_FILE>; creates the folder when missing. Empty
// when it cannot be created (logged).
std::filesystem::path GetDataPath(const std::filesystem::path& dataDir);

// The file is written on a writer thread of its own, so that no frame waits
// for the disk: Save() hands the whole text over and returns at once. The
// writer creates the folder, writes the text beside the file, syncs it,
// renames it over the file and syncs the folder; a file that already holds
// the text is left in place. Saves are written in the order they were made;
// one still waiting when a newer one for the same file arrives is dropped for
// it, and settles with it. A write that fails is logged on the main thread
// (at a later frame, a Flush() or a Runtime::Reset()) and leaves the previous
// file whole; the next save writes the file again. Runtime::Reset() (which
// quitting calls) waits for every save handed over. Main thread only.
//
// For kill tests, GLOWTIDE_KILL_IN_DATA_WRITES=N in the environment makes the
// process kill itself (SIGKILL) at the Nth point of its writes of the file:
// each write has two, once its temporary file is on the disk and once it has
// replaced the file.
using Ticket = std::uint64_t;
enum class Outcome { Pending, Written, Failed };
Ticket Save(const std::filesystem::path& dataDir, std::string json);
// Pending until the writer has written `save` (or a newer save that took its
// place) or failed to.
Outcome OutcomeOf(Ticket save);
// Waits until every save handed over has been written or has failed, writing
// those the writer has not taken yet on the calling thread; logs the
// failures. True when the newest save was written.
bool Flush();

// The newest save handed over so far; 0 before any.
Ticket Newest();
// True when the file on the disk holds `save` or a later save, which holds
// all it did: a failed save is held once a later one is written.
bool Holds(Ticket save);

// While one of these lives, something waits to tell the user of what the
// file holds once it is written (see TellOnceWritten); a device stepping
// frames then waits a little after each for the writes, as it does for the
// settings commits. Main thread only.
class Awaiting {
 public:
  Awaiting();
  ~Awaiting();
  Awaiting(const Awaiting&) = delete;
  Awaiting& operator=(const Awaiting&) = delete;
};
bool Awaited();
// Waits up to `limit` for the writer thread to have settled every save
// handed over (doing none itself). True when they are all written.
bool WaitForWrites(std::chrono::milliseconds limit);

}  // namespace app_data_file
}  // namespace com::kelvane::glowtide
