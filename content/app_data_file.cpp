#include "content/app_data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "content/application_data.hpp"
#include "engine/durable_file.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/writer_thread.hpp"
#include "framework/settings/settings.hpp"

namespace com::kelvane::glowtide::app_data_file {

namespace {
using Json = nlohmann::ordered_json;

// A 32-bit float written as its shortest decimal form, so 1.1f reads "1.1".
double Number(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), f);
  double d = f;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}

Json MetaObject(const BundleMeta& m) {
  Json j = Json::object();
  j["id"] = m.id;
  j["assetBundle"] = m.extras().assetBundle;
  j["title"] = m.title;
  j["contentType"] = m.contentType;
  j["type"] = m.type;
  j["thumb"] = m.thumb;
  j["background"] = m.background;
  j["imageUrl"] = m.imageUrl;
  j["soundUrl"] = m.soundUrl;
  j["hero"] = m.extras().hero;
  j["locked"] = m.locked;
  j["lockedVisible"] = m.lockedVisible;
  j["thumbCollectable"] = m.thumbCollectable;
  j["thumbLocked"] = m.thumbLocked;
  j["heroLocked"] = m.extras().heroLocked;
  j["markerIdList"] = m.extras().markerIdList;
  j["scaleInit"] = Number(m.scaleInit);
  j["scaleMin"] = Number(m.scaleMin);
  j["scaleMax"] = Number(m.scaleMax);
  j["duration"] = Number(m.duration);
  j["instructions"] = m.extras().instructions;
  j["objectTemplate"] = m.objectTemplate;
  j["uniqueId"] = m.uniqueId;
  j["state"] = m.state;
  j["dosTriggerId"] = m.dosTriggerId;
  j["dosBonusContentId"] = m.dosBonusContentId;
  j["thumbForegroundDownloadURL"] = m.thumbForegroundDownloadURL;
  j["thumbBackgroundDownloadURL"] = m.thumbBackgroundDownloadURL;
  j["spriteSheetDownloadURL"] = m.spriteSheetDownloadURL;
  j["sponsor_title"] = m.sponsor_title;
  j["sponsor_image_url"] = m.sponsor_image_url;
  j["sponsor_clickthrough_url"] = m.sponsor_clickthrough_url;
  j["soundFileDownloadURL"] = m.soundFileDownloadURL;
  j["thumbsDownloaded"] = m.thumbsDownloaded;
  j["assetsDownloaded"] = m.assetsDownloaded;
  j["thumbSize"] = m.thumbSize;
  j["size"] = Number(m.size);
  j["framerate"] = m.framerate;
  j["numFrames"] = m.numFrames;
  j["frameWidth"] = m.frameWidth;
  j["frameHeight"] = m.frameHeight;
  j["hasDropShadow"] = m.hasDropShadow;
  return j;
}

Json MetaArray(const BundleMetaList& list) {
  Json a = Json::array();
  for (const auto& m : list) a.push_back(m ? MetaObject(*m) : MetaObject(BundleMeta{}));
  return a;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

std::string BundleMetaJson(const BundleMeta& meta) { return Dump(MetaObject(meta)); }

std::string ApplicationDataJson(const ApplicationData& model) { return ApplicationDataJson(model, model.currentPackId); }

std::string ApplicationDataJson(const ApplicationData& model, std::int32_t currentPackId) {
  Json j = Json::object();
  j["forceReset"] = model.forceReset;
  j["videoCaptureQuality"] = model.videoCaptureQuality;
  j["maxVideoDuration"] = model.maxVideoDuration;
  j["videoCaptureFPS"] = model.videoCaptureFPS;
  j["content"] = MetaArray(model.content);
  j["thumbsPath"] = model.thumbsPath;
  j["herosPath"] = model.herosPath;
  j["deepLinkId"] = model.deepLinkId;
  j["gamesList"] = MetaArray(model.gamesList);
  j["currentPackId"] = currentPackId;
  j["dayOfShowList"] = MetaArray(model.dayOfShowList);
  j["captureOptions"] = MetaArray(model.captureOptions);
  return Dump(j);
}

namespace {
// The whole text into a new file, on the disk before the call returns; 0, or
// the error number of the call that failed.
int WriteSynced(const std::filesystem::path& file, const std::string& text) {
  return engine::durable::WriteSynced(file, text.data(), text.size());
}

// True when the regular file at `file` holds exactly `text`.
bool HoldsExactly(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == text.size();
  char buffer[16 * 1024];
  for (std::size_t at = 0; same && at < text.size();) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof(buffer), text.size() - at));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && std::memcmp(buffer, text.data() + at, static_cast<std::size_t>(n)) == 0;
    if (same) at += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return same;
}

void SyncFolder(const std::filesystem::path& folder) { engine::durable::SyncFolder(folder); }

// The file whose name this process last made durable: while the same file
// (device and inode) stands there, an unchanged rewrite need not sync the
// folder again. A folder sync is a disk flush, the dearest part of handling
// the same configuration again. The writer's, used by one write at a time.
struct DurableName {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};
bool SameFile(const std::filesystem::path& path, dev_t& device, ino_t& inode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}
void SyncFolderOnce(const std::filesystem::path& path, DurableName& last) {
  dev_t device = 0;
  ino_t inode = 0;
  const bool known = SameFile(path, device, inode);
  if (known && last.path == path.native() && last.device == device && last.inode == inode) return;
  SyncFolder(path.parent_path());
  if (known) last = {path.native(), device, inode};
  else last = {};
}

// The file's path, its folder created; empty with `error` set when it cannot be.
std::filesystem::path DataPath(const std::filesystem::path& dataDir, std::string& error) {
  using com::kelvane::utils::Settings;
  const std::filesystem::path folder = dataDir / Settings::JSON_URL_LOCAL;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "=>DataManager::GetDataPath, cannot create [" + folder.string() + "]: " + ec.message();
    return {};
  }
  return folder / Settings::APPLICATION_DATA_FILE;
}

// GLOWTIDE_KILL_IN_DATA_WRITES=N: the process kills itself at the Nth point
// of its writes of the file, so that tests can stop the real program inside
// a write and look at what a later run finds.
void KillPoint() {
  static const std::uint64_t killAt = [] {
    const char* text = std::getenv("GLOWTIDE_KILL_IN_DATA_WRITES");
    if (text == nullptr || *text == '\0') return 0ull;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    return *end == '\0' ? n : 0ull;
  }();
  static std::atomic<std::uint64_t> points{0};
  if (killAt != 0 && ++points == killAt) ::raise(SIGKILL);
}

// Replaces the whole file with `json`; false with `error` set when the folder
// or the file cannot be written.
bool WriteNow(const std::filesystem::path& dataDir, const std::string& json, DurableName& durable, std::string& error) {
  const std::filesystem::path path = DataPath(dataDir, error);
  if (path.empty()) return false;
  // Written beside, synced and renamed over, so neither a failed write nor a
  // power cut leaves half a file, or an empty one, where the previous one was.
  std::filesystem::path temp = path;
  temp += ".tmp";
  // A file that already holds these bytes (a configuration handled again)
  // is left in place rather than written, synced and renamed over again;
  // what the rewrite would also have done still happens: no temporary file
  // stays beside it, and its name is on the disk.
  if (HoldsExactly(path, json)) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    SyncFolderOnce(path, durable);
    return true;
  }
  if (const int failed = WriteSynced(temp, json); failed != 0) {
    error = "=>DataManager::SaveData, cannot write [" + temp.string() + "]: " + std::strerror(failed);
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
  }
  KillPoint();
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "=>DataManager::SaveData, cannot replace [" + path.string() + "]: " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  // The rename itself is made durable with the folder.
  SyncFolderOnce(path, durable);
  KillPoint();
  return true;
}

// A save waiting to be written: the newest text for its folder and the
// tickets of the saves it stands for.
struct Job {
  Ticket first = 0;
  Ticket last = 0;
  std::filesystem::path dataDir;
  std::string json;
};

// Writes the saves handed to it on a thread of its own, one at a time and in
// order. Tickets settle in that order, so every ticket up to `settled_` has
// its outcome, and the failed ones are kept as ranges (a disk that keeps
// failing adds to one range, not one entry per save).
class Writer : engine::WriterThread<Writer, Job> {
 public:
  ~Writer() { Finish(); }

  Ticket Post(std::filesystem::path dataDir, std::string json) {
    std::lock_guard lock(mutex_);
    const Ticket ticket = ++posted_;
    // The last save waiting takes the newer text when it is for the same
    // file; one for another file after a save keeps the order they came in.
    if (!queue_.empty() && queue_.back().dataDir == dataDir) {
      queue_.back().json = std::move(json);
      queue_.back().last = ticket;
    } else {
      queue_.push_back(Job{ticket, ticket, std::move(dataDir), std::move(json)});
    }
    Handed();
    return ticket;
  }

  Outcome OutcomeOf(Ticket ticket) {
    std::lock_guard lock(mutex_);
    if (ticket > settled_) return Outcome::Pending;
    for (const auto& [first, last] : failed_)
      if (ticket >= first && ticket <= last) return Outcome::Failed;
    return Outcome::Written;
  }

  bool Wait() {
    Lock lock(mutex_);
    WaitForAll(lock);
    return !newestFailed_;
  }

  bool WaitFor(std::chrono::milliseconds limit) {
    Lock lock(mutex_);
    WaitForAllFor(lock, limit);
    return Idle() && !newestFailed_;
  }

  Ticket Newest() {
    std::lock_guard lock(mutex_);
    return posted_;
  }

  bool Holds(Ticket ticket) {
    std::lock_guard lock(mutex_);
    return ticket <= written_;
  }

  std::vector<std::string> TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
  }
  static void LogFailures();

 private:
  friend WriterThread;

  Job Take() {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    return job;
  }

  // The error, when the save was not written.
  std::optional<std::string> Do(const Job& job) {
    std::string error;
    if (WriteNow(job.dataDir, job.json, durable_, error)) return std::nullopt;
    return error;
  }

  void Settle(Job&& job, std::optional<std::string> error) {
    settled_ = job.last;
    newestFailed_ = error.has_value();
    if (!error) {
      written_ = job.last;
      return;
    }
    if (!failed_.empty() && failed_.back().second + 1 == job.first) {
      failed_.back().second = job.last;
    } else {
      failed_.emplace_back(job.first, job.last);
    }
    failures_.push_back(std::move(*error));
    engine::MainThread::Post(&LogFailures);
  }

  Ticket posted_ = 0;
  Ticket settled_ = 0;
  Ticket written_ = 0;  // the newest save written
  bool newestFailed_ = false;
  std::vector<std::pair<Ticket, Ticket>> failed_;
  std::vector<std::string> failures_;  // to be logged on the main thread
  DurableName durable_;  // used by whoever writes
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

void Writer::LogFailures() {
  for (const std::string& error : TheWriter().TakeFailures()) engine::log::Error(error);
}
}  // namespace

std::filesystem::path GetDataPath(const std::filesystem::path& dataDir) {
  std::string error;
  std::filesystem::path path = DataPath(dataDir, error);
  if (path.empty()) engine::log::Error(error);
  return path;
}

Ticket Save(const std::filesystem::path& dataDir, std::string json) {
  // A reset (a quit, or a test's fresh start) waits for the writes, which
  // must not land in the next run's folder or be lost with the process.
  static const bool waitsAtReset = (engine::Runtime::AddResetHandler([] { Flush(); }), true);
  (void)waitsAtReset;
  return TheWriter().Post(dataDir, std::move(json));
}

Outcome OutcomeOf(Ticket save) { return TheWriter().OutcomeOf(save); }

bool Flush() {
  const bool written = TheWriter().Wait();
  Writer::LogFailures();
  return written;
}

Ticket Newest() { return TheWriter().Newest(); }

bool Holds(Ticket save) { return TheWriter().Holds(save); }

namespace {
int awaiting = 0;
}  // namespace

Awaiting::Awaiting() { ++awaiting; }
Awaiting::~Awaiting() { --awaiting; }
bool Awaited() { return awaiting > 0; }

bool WaitForWrites(std::chrono::milliseconds limit) { return TheWriter().WaitFor(limit); }

}  // namespace com::kelvane::glowtide::app_data_file
