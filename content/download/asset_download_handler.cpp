#include "content/download/asset_download_handler.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/log.hpp"

namespace com::quenbury::glowtide {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWriteBufferBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Unique per handler, so two downloads aimed at one path never share a file.
std::string TempPathFor(const std::string& savePath) {
  static std::atomic<unsigned long> counter{0};
  return savePath + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
}

}  // namespace

AssetDownloadHandler::Limits& AssetDownloadHandler::FileLimits() {
  static Limits limits;
  return limits;
}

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
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Fail("a chunk too large to take");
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
  if (fileStream == nullptr && !Open()) return false;
  const auto n = static_cast<std::uint64_t>(dataLength);
  const std::uint64_t cap = FileLimits().maxFileBytes;
  if (cap > 0 && written_ + n > cap)
    return Fail("File at path: '" + SavePath + "' exceeds the limit of " + std::to_string(cap) + " bytes");
  if (std::fwrite(data, 1, static_cast<std::size_t>(dataLength), fileStream) != static_cast<std::size_t>(dataLength)) {
    return Fail("Cannot write to file at path: '" + SavePath + "'. Exception: " + ErrnoText(errno));
  }
  written_ += n;
  return true;
}

bool AssetDownloadHandler::Open() {
  std::error_code ec;
  const fs::path folder = fs::path(SavePath).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  tempPath_ = TempPathFor(SavePath);
  errno = 0;
  fileStream = SavePath.empty() ? nullptr : std::fopen(tempPath_.c_str(), "wb");
  if (fileStream == nullptr) {
    const std::string why = SavePath.empty() ? "no path" : ErrnoText(errno);
    tempPath_.clear();
    return Fail("File at path: '" + SavePath + "' cannot be opened. Exception: " + why);
  }
  // Chunks are small; a larger buffer writes a typical file in one or two calls.
  std::setvbuf(fileStream, nullptr, _IOFBF, kWriteBufferBytes);
  return true;
}

bool AssetDownloadHandler::Fail(std::string why) {
  if (!failed_) {
    engine::log::Error(why);
    failure_ = std::move(why);
  }
  failed_ = true;
  Discard();
  return false;
}

void AssetDownloadHandler::CompleteContent() {
  if (fileStream == nullptr) return;
  const bool closed = std::fclose(fileStream) == 0;
  fileStream = nullptr;
  if (!closed) Fail("Cannot write to file at path: '" + SavePath + "'. Exception: " + ErrnoText(errno));
}

void AssetDownloadHandler::OnComplete(engine::http::Result result) {
  if (failed_) return;
  if (result != engine::http::Result::Success || !FinishedWith2xx()) {
    failure_ = result == engine::http::Result::Success ? "the response status was not 2xx"
                                                        : "the request failed: " + std::string(engine::http::ToString(result));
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
  // An empty body is still this download's content: the file becomes empty.
  if (fileStream == nullptr && !Open()) return;
  CompleteContent();
  if (failed_) return;
  std::error_code ec;
  fs::rename(tempPath_, SavePath, ec);
  if (ec) {
    Fail("File at path: '" + SavePath + "' cannot be replaced. Exception: " + ec.message());
    return;
  }
  tempPath_.clear();
  stored_ = true;
}

void AssetDownloadHandler::Discard() {
  if (fileStream != nullptr) {
    std::fclose(fileStream);
    fileStream = nullptr;
  }
  if (!tempPath_.empty()) {
    std::error_code ec;
    fs::remove(tempPath_, ec);
    tempPath_.clear();
  }
}

}  // namespace com::quenbury::glowtide
