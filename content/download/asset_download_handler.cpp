#include "content/download/asset_download_handler.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.hpp"

namespace com::quenbury::glowtide {

namespace fs = std::filesystem;

namespace {

// A file being written is buffered whole up to this size, so a typical
// sticker file reaches the file system in one write at its close, not in two
// calls per received chunk.
constexpr std::size_t kWriteBufferBytes = 256 * 1024;
// Read and copied in pieces of this size when a body first differs from the cached file.
constexpr std::size_t kCopyBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

constexpr std::string_view kTempExtension = ".part";
// A replaced file's second name while it waits to be removed.
constexpr std::string_view kAsideExtension = ".old";

// Unique per handler, so two downloads aimed at one path never share a file:
// "<save path>.<pid>-<n>.part" (or ".old"). Start-up removes files so named
// that a killed run left behind.
std::string TempPathFor(const std::string& savePath, std::string_view extension = kTempExtension) {
  static std::atomic<unsigned long> counter{0};
  return savePath + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + std::string(extension);
}

// The folders this process made, each with the names it has stored there
// since: any other name in them has no file to compare a body with, so a first
// download skips looking for one. Only a hint: a file another process put
// there is then replaced rather than compared, which is still right.
// Handlers run on the main thread.
std::unordered_map<std::string, std::unordered_set<std::string>>& MadeFolders() {
  static std::unordered_map<std::string, std::unordered_set<std::string>> folders;
  return folders;
}

bool KnownAbsent(const fs::path& file) {
  const auto& folders = MadeFolders();
  const auto it = folders.find(file.parent_path().string());
  return it != folders.end() && !it->second.contains(file.filename().string());
}

void NoteStored(const fs::path& file) {
  auto& folders = MadeFolders();
  const auto it = folders.find(file.parent_path().string());
  if (it != folders.end()) it->second.insert(file.filename().string());
}

// Removes the files a download replaced, off the main thread: letting go of a
// large file's blocks can take longer than a frame.
class Remover {
 public:
  static Remover& Instance() {
    static Remover remover;
    return remover;
  }
  ~Remover() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  void Remove(std::string path) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(path));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }
  void Finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, and nothing is left
      const std::string path = std::move(pending_.front());
      pending_.pop_front();
      busy_ = true;
      lock.unlock();
      ::unlink(path.c_str());
      lock.lock();
      busy_ = false;
      if (pending_.empty()) idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// Buffers start on a page: on some processors (AMD Zen among them) the
// kernel copies a file into a buffer 16 bytes into a page about four times
// slower than into an aligned one, and a large allocation sits exactly there.
constexpr std::align_val_t kBufferAlignment{4096};

// Write buffers, reused: stdio takes a buffer size only together with the
// buffer itself, and a fresh buffer this large per file would be mapped and
// faulted in anew each time. Handlers run on the main thread.
std::vector<AssetDownloadHandler::Buffer>& SpareWriteBuffers() {
  static std::vector<AssetDownloadHandler::Buffer> spare;
  return spare;
}

AssetDownloadHandler::Buffer TakeWriteBuffer() {
  auto& spare = SpareWriteBuffers();
  if (spare.empty())
    return AssetDownloadHandler::Buffer(static_cast<char*>(::operator new[](kWriteBufferBytes, kBufferAlignment)));
  auto buffer = std::move(spare.back());
  spare.pop_back();
  return buffer;
}

void GiveBackWriteBuffer(AssetDownloadHandler::Buffer buffer) {
  constexpr std::size_t kSpareBuffers = 2;
  if (buffer && SpareWriteBuffers().size() < kSpareBuffers) SpareWriteBuffers().push_back(std::move(buffer));
}

}  // namespace

void AssetDownloadHandler::FreeBuffer::operator()(char* buffer) const { ::operator delete[](buffer, kBufferAlignment); }

AssetDownloadHandler::Limits& AssetDownloadHandler::FileLimits() {
  static Limits limits;
  return limits;
}

void AssetDownloadHandler::FinishRemovals() { Remover::Instance().Finish(); }

AssetDownloadHandler::~AssetDownloadHandler() {
  if (!stored_) Discard();
}

void AssetDownloadHandler::AttachTo(engine::http::Request& request) {
  auto self = weak_from_this().lock();
  if (!self) {
    engine::log::Error("=>AssetDownloadHandler::AttachTo, the handler is not shared; path[" + SavePath + "]");
    return;
  }
  engine::http::Options options = request.GetOptions();
  options.idle_timeout_seconds = FileLimits().idleTimeoutSeconds;
  options.max_body_bytes = FileLimits().maxFileBytes;
  request.SetOptions(options);
  request.SetHandler(std::move(self));
  request_ = request.weak_from_this();
}

bool AssetDownloadHandler::OnData(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Fail("a chunk too large to take", Cause::Network);
  return ReceiveData(data, static_cast<int>(size));
}

void AssetDownloadHandler::OnContentLength(std::uint64_t length) {
  ReceiveContentLength(static_cast<int>(std::min<std::uint64_t>(length, std::numeric_limits<int>::max())));
}

bool AssetDownloadHandler::ReceiveData(const std::uint8_t* data, int dataLength) {
  if (data == nullptr || dataLength <= 0) {
    engine::log::Error("LoggingDownloadHandler :: ReceiveData - received a null/empty buffer");
    return false;
  }
  if (failed_) return false;
  OnBytesReceived.Raise(dataLength, AssetID);
  if (!opened_ && !Open()) return false;
  const auto n = static_cast<std::uint64_t>(dataLength);
  const std::uint64_t cap = FileLimits().maxFileBytes;
  if (cap > 0 && written_ + n > cap)
    return Fail("File at path: '" + SavePath + "' exceeds the limit of " + std::to_string(cap) + " bytes",
                Cause::Server);
  check_.Feed(data, static_cast<std::size_t>(n));
  if (existing_ != nullptr && !Matches(data, static_cast<std::size_t>(n)) && !Diverge()) return false;
  if (existing_ == nullptr &&
      std::fwrite(data, 1, static_cast<std::size_t>(dataLength), fileStream) != static_cast<std::size_t>(dataLength)) {
    return FailLocal("Cannot write to file at path: '" + SavePath + "'", errno);
  }
  written_ += n;
  return true;
}

void AssetDownloadHandler::ReadAhead() {
  if (opened_ || existing_ != nullptr || SavePath.empty() || KnownAbsent(SavePath)) return;
  readAhead_ = OpenExisting();
}

bool AssetDownloadHandler::StillInPlace() const {
  struct stat now {};
  return ::stat(SavePath.c_str(), &now) == 0 && now.st_dev == existingInfo_.st_dev &&
         now.st_ino == existingInfo_.st_ino && now.st_size == existingInfo_.st_size &&
         now.st_mtim.tv_sec == existingInfo_.st_mtim.tv_sec && now.st_mtim.tv_nsec == existingInfo_.st_mtim.tv_nsec;
}

bool AssetDownloadHandler::Open() {
  opened_ = true;
  if (SavePath.empty()) return Fail("File at path: '' cannot be opened. Exception: no path", Cause::Content);
  check_ = BodyCheck(Expect.value_or(BodyKindForPath(SavePath)));
  if (readAhead_) {
    readAhead_ = false;
    if (StillInPlace()) return true;
    CloseExisting();  // replaced since it was read: look again
  }
  return (!KnownAbsent(SavePath) && OpenExisting()) || OpenTemp();
}

bool AssetDownloadHandler::OpenExisting() {
  std::FILE* file = std::fopen(SavePath.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat& info = existingInfo_;
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    std::fclose(file);
    return false;
  }
  existingSize_ = static_cast<std::uint64_t>(info.st_size);
  // A file that fits is read whole, in one read, and the body compared in
  // memory: a read per received chunk costs more than the comparison.
  if (existingSize_ <= kWriteBufferBytes) {
    std::setvbuf(file, nullptr, _IONBF, 0);
    existingCopy_ = TakeWriteBuffer();
    if (std::fread(existingCopy_.get(), 1, static_cast<std::size_t>(existingSize_), file) != existingSize_) {
      GiveBackWriteBuffer(std::move(existingCopy_));
      std::fclose(file);
      return false;
    }
  }
  existing_ = file;
  return true;
}

bool AssetDownloadHandler::OpenTemp() {
  tempPath_ = TempPathFor(SavePath);
  errno = 0;
  fileStream = std::fopen(tempPath_.c_str(), "wb");
  // The folder is made only when it is missing: a sticker's later files find it.
  if (fileStream == nullptr && errno == ENOENT) {
    std::error_code ec;
    const fs::path folder = fs::path(SavePath).parent_path();
    if (!folder.empty() && fs::create_directories(folder, ec)) {
      MadeFolders()[folder.string()].clear();  // just made: nothing stored in it yet
      errno = 0;
      fileStream = std::fopen(tempPath_.c_str(), "wb");
    }
    if (ec) errno = ec.value();
  }
  if (fileStream == nullptr) {
    const int error = errno;
    tempPath_.clear();
    return FailLocal("File at path: '" + SavePath + "' cannot be opened", error);
  }
  writeBuffer_ = TakeWriteBuffer();
  std::setvbuf(fileStream, writeBuffer_.get(), _IOFBF, kWriteBufferBytes);
  return true;
}

bool AssetDownloadHandler::Matches(const std::uint8_t* data, std::size_t size) {
  if (written_ + size > existingSize_) return false;
  if (existingCopy_) return std::memcmp(existingCopy_.get() + written_, data, size) == 0;
  readBack_.resize(size);
  return std::fread(readBack_.data(), 1, size, existing_) == size && std::memcmp(readBack_.data(), data, size) == 0;
}

bool AssetDownloadHandler::Diverge() {
  // The body so far equals the existing file's first written_ bytes: they are
  // copied from it, so the new file starts exactly as the body did.
  std::FILE* existing = existing_;
  existing_ = nullptr;
  replacing_ = true;
  const bool opened = OpenTemp();
  errno = 0;
  bool copied = opened;
  if (copied && existingCopy_) {
    const auto n = static_cast<std::size_t>(written_);
    copied = std::fwrite(existingCopy_.get(), 1, n, fileStream) == n;
  } else if (copied) {
    copied = std::fseek(existing, 0, SEEK_SET) == 0;
    readBack_.resize(kCopyBytes);
  }
  for (std::uint64_t left = existingCopy_ ? 0 : written_; copied && left > 0;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, readBack_.size()));
    copied = std::fread(readBack_.data(), 1, want, existing) == want &&
             std::fwrite(readBack_.data(), 1, want, fileStream) == want;
    left -= want;
  }
  const int error = errno;
  std::fclose(existing);
  GiveBackWriteBuffer(std::move(existingCopy_));
  readBack_ = {};
  if (!opened) return false;
  if (!copied)
    return FailLocal("Cannot write to file at path: '" + SavePath + "'", error != 0 ? error : EIO);
  return true;
}

void AssetDownloadHandler::CloseExisting() {
  if (existing_ == nullptr) return;
  std::fclose(existing_);
  existing_ = nullptr;
  GiveBackWriteBuffer(std::move(existingCopy_));
}

bool AssetDownloadHandler::FailLocal(std::string why, int error) {
  why += ". Exception: " + ErrnoText(error);
  // Said plainly, as nothing about the network can mend it.
  if (error == ENOSPC || error == EDQUOT)
    why += " (this device has no space left for the file)";
  else if (error == EACCES || error == EPERM || error == EROFS)
    why += " (the app has no permission to write there)";
  else
    why += " (this device's storage failed)";
  return Fail(std::move(why), Cause::Local);
}

bool AssetDownloadHandler::Fail(std::string why, Cause cause) {
  if (!failed_) {
    engine::log::Error(why);
    failure_ = std::move(why);
    cause_ = cause;
  }
  failed_ = true;
  Discard();
  return false;
}

void AssetDownloadHandler::CompleteContent() {
  if (fileStream == nullptr) return;
  const bool closed = std::fclose(fileStream) == 0;
  fileStream = nullptr;
  GiveBackWriteBuffer(std::move(writeBuffer_));
  if (!closed) FailLocal("Cannot write to file at path: '" + SavePath + "'", errno);
}

void AssetDownloadHandler::OnComplete(engine::http::Result result) {
  if (failed_) return;
  if (result != engine::http::Result::Success || !FinishedWith2xx()) {
    failure_ = result == engine::http::Result::Success ? "the response status was not 2xx"
                                                        : "the request failed: " + std::string(engine::http::ToString(result));
    cause_ = result == engine::http::Result::Success || result == engine::http::Result::ProtocolError ? Cause::Server
                                                                                                      : Cause::Network;
    failed_ = true;
    Discard();
    return;
  }
  Commit();
}

bool AssetDownloadHandler::FinishedWith2xx() const {
  auto request = request_.lock();
  if (!request) return true;  // attached without AttachTo: the layer's success is all there is
  return request->ResponseCode() >= 200 && request->ResponseCode() < 300;
}

void AssetDownloadHandler::Commit() {
  // The file is opened at the first chunk: no chunk, no file, and the download
  // has not stored anything a later run could trust.
  if (!opened_) {
    Fail("File at path: '" + SavePath + "' got an empty body; nothing is stored", Cause::Server);
    return;
  }
  if (const std::string wrong = check_.Verdict(); !wrong.empty()) {
    // The file in place holds this very body: it is no better, and goes too.
    const bool sameAsCached = existing_ != nullptr && written_ == existingSize_;
    Fail("File at path: '" + SavePath + "' was not stored: " + wrong, Cause::Content);
    if (sameAsCached) {
      std::error_code ec;
      fs::remove(SavePath, ec);
    }
    return;
  }
  if (existing_ != nullptr) {
    // Every byte matched: the file in place already holds this body, unless it is longer.
    if (written_ == existingSize_) {
      CloseExisting();
      stored_ = true;
      return;
    }
    if (!Diverge()) return;
  }
  CompleteContent();
  if (failed_) return;
  // The file replaced keeps a second name until the rename is done, so that
  // the rename does not free it here; it is removed off the main thread.
  std::string aside;
  if (replacing_) {
    aside = TempPathFor(SavePath, kAsideExtension);
    if (::link(SavePath.c_str(), aside.c_str()) != 0) aside.clear();
  }
  std::error_code ec;
  fs::rename(tempPath_, SavePath, ec);
  if (!aside.empty()) {
    if (ec)
      ::unlink(aside.c_str());  // the old file is still in place under its own name
    else
      Remover::Instance().Remove(std::move(aside));
  }
  if (ec) {
    FailLocal("File at path: '" + SavePath + "' cannot be replaced", ec.value());
    return;
  }
  tempPath_.clear();
  stored_ = true;
  NoteStored(SavePath);
}

void AssetDownloadHandler::Discard() {
  CloseExisting();
  if (fileStream != nullptr) {
    std::fclose(fileStream);
    fileStream = nullptr;
    GiveBackWriteBuffer(std::move(writeBuffer_));
  }
  if (!tempPath_.empty()) {
    std::error_code ec;
    fs::remove(tempPath_, ec);
    tempPath_.clear();
  }
}

}  // namespace com::quenbury::glowtide
