#pragma once
// Every fsync of the test program passes through here on its way to the C library's, so a test can tell
// which files were synced, in which order and under which name (a file is known by the name it has at the
// moment of its sync), and can make the syncs of some files fail or wait.
#include <cstddef>
#include <string>
#include <vector>

namespace glowtide::testing::disk {

// A fault for the files whose path ends in a given text: their sync fails, or waits until it is lifted.
enum class Fault { kNone, kFail, kStall };

// The paths synced since the last ClearSynced, in order.
std::vector<std::string> Synced();
void ClearSynced();
// How many syncs were of files whose path ends in `file`.
std::size_t SyncsOf(const std::string& file);

// Puts a fault on the syncs of `file` for its lifetime.
class FaultyDisk {
 public:
  FaultyDisk(Fault kind, std::string file);
  ~FaultyDisk() { Lift(); }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void Lift();
  // Waits for a sync to stall (the event, not a time: the bound only keeps a broken build from hanging).
  // False when none did, or one was asked on the frames' thread.
  bool AwaitStall();
  // A sync to stall was asked on the thread that runs the frames (which a stall would stop for good).
  bool AskedOnFrameThread();
};

}  // namespace glowtide::testing::disk
