#include "content/app_data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/application_data.hpp"
#include "engine/log.hpp"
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
  j["assetBundle"] = m.assetBundle;
  j["title"] = m.title;
  j["contentType"] = m.contentType;
  j["type"] = m.type;
  j["thumb"] = m.thumb;
  j["background"] = m.background;
  j["imageUrl"] = m.imageUrl;
  j["soundUrl"] = m.soundUrl;
  j["hero"] = m.hero;
  j["locked"] = m.locked;
  j["lockedVisible"] = m.lockedVisible;
  j["thumbCollectable"] = m.thumbCollectable;
  j["thumbLocked"] = m.thumbLocked;
  j["heroLocked"] = m.heroLocked;
  j["markerIdList"] = m.markerIdList;
  j["scaleInit"] = Number(m.scaleInit);
  j["scaleMin"] = Number(m.scaleMin);
  j["scaleMax"] = Number(m.scaleMax);
  j["duration"] = Number(m.duration);
  j["instructions"] = m.instructions;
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
// The whole text into a new file, on the disk before the call returns.
bool WriteSynced(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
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

void SyncFolder(const std::filesystem::path& folder) {
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The file whose name this process last made durable: while the same file
// (device and inode) stands there, an unchanged rewrite need not sync the
// folder again. A folder sync is a disk flush, the dearest part of handling
// the same configuration again. Main thread only, as the writes are.
struct DurableName {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};
DurableName& LastDurable() {
  static DurableName name;
  return name;
}
bool SameFile(const std::filesystem::path& path, dev_t& device, ino_t& inode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}
void SyncFolderOnce(const std::filesystem::path& path) {
  DurableName& last = LastDurable();
  dev_t device = 0;
  ino_t inode = 0;
  const bool known = SameFile(path, device, inode);
  if (known && last.path == path.native() && last.device == device && last.inode == inode) return;
  SyncFolder(path.parent_path());
  if (known) last = {path.native(), device, inode};
  else last = {};
}
}  // namespace

std::filesystem::path GetDataPath(const std::filesystem::path& dataDir) {
  using com::kelvane::utils::Settings;
  const std::filesystem::path folder = dataDir / Settings::JSON_URL_LOCAL;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    engine::log::Error("=>DataManager::GetDataPath, cannot create [" + folder.string() + "]: " + ec.message());
    return {};
  }
  return folder / Settings::APPLICATION_DATA_FILE;
}

bool Write(const std::filesystem::path& dataDir, const std::string& json) {
  const std::filesystem::path path = GetDataPath(dataDir);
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
    SyncFolderOnce(path);
    return true;
  }
  if (!WriteSynced(temp, json)) {
    engine::log::Error("=>DataManager::SaveData, cannot write [" + temp.string() + "]: " + std::strerror(errno));
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    engine::log::Error("=>DataManager::SaveData, cannot replace [" + path.string() + "]: " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  // The rename itself is made durable with the folder.
  SyncFolderOnce(path);
  return true;
}

}  // namespace com::kelvane::glowtide::app_data_file
