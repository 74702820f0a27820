#pragma once
// The streaming handler of one download: writes each received chunk into a
// file and announces every chunk through one process-wide event.
//
// The bytes go to a temporary file beside SavePath, renamed over it only when
// the request finished with a 2xx status and a body of at least one byte. An error page, a dropped or stalled
// connection, a body over the size cap or a failed open or write never becomes
// the cache file; a file that cannot be opened or written fails the request.
// When a file is already at SavePath the body is first compared with it as it
// arrives: a body equal to it leaves it untouched (replacing a file costs the
// file system far more than reading it), and the temporary file is made, from
// the equal prefix read back, only at the first difference.
// The body must also be what the file stands for (a picture or a sound, by
// `Expect`): one that is not, even under 200, is a failed download and leaves
// no file behind, not even an equal one already in place.
// One handler per request; never reused.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/download/body_check.hpp"
#include "engine/event.hpp"
#include "engine/http.hpp"

namespace com::quenbury::glowtide {

class AssetDownloadHandler : public engine::http::StreamHandler,
                             public std::enable_shared_from_this<AssetDownloadHandler> {
 public:
  using BytesReceived = engine::Event<int, const std::string&>;

  // Applied by AttachTo to every file request, so a stalled server or an
  // endless body cannot hold a download queue for good.
  struct Limits {
    double idleTimeoutSeconds = 30;               // nothing received for this long fails the request
    std::uint64_t maxFileBytes = 256ull << 20;    // far above any sticker or image
  };
  static Limits& FileLimits();

  // Returns once the files that downloads replaced are removed; they are
  // removed off the main thread.
  static void FinishRemovals();

  // The file buffers handlers take and give back, page-aligned.
  struct FreeBuffer {
    void operator()(char* buffer) const;
  };
  using Buffer = std::unique_ptr<char[], FreeBuffer>;

  // (numOfBytes, assetId): once per non-empty chunk, before it is written.
  static inline BytesReceived OnBytesReceived;

  AssetDownloadHandler() = default;
  ~AssetDownloadHandler() override;
  AssetDownloadHandler(const AssetDownloadHandler&) = delete;
  AssetDownloadHandler& operator=(const AssetDownloadHandler&) = delete;

  // The cache id of what is downloaded; only passed on with the event.
  std::string AssetID;
  // Full path of the file to write.
  std::string SavePath;
  // What the body must be to be stored; unset, what SavePath's extension
  // stands for (".png" a picture, ".wav" a sound, as the cache names files).
  std::optional<BodyKind> Expect;

  // Where a failed download went wrong: the network, the server (an error
  // status, an empty or oversized body), the body (not what it stands for),
  // or this device (the file could not be made, written or put in place).
  enum class Cause { None, Network, Server, Content, Local };

  // Makes this the request's download handler, with the file limits. Call
  // before the request is sent; the handler must be owned by a shared_ptr.
  void AttachTo(engine::http::Request& request);

  // Reads the file already at SavePath now, before the request's transfer
  // (while an earlier one still runs), so that the body's first chunk does
  // not wait for it; that chunk only checks it is still the same file.
  void ReadAhead();

  // True once the complete body is in place at SavePath.
  bool Stored() const { return stored_; }
  // Why the file was not stored; empty while running or when stored.
  const std::string& Failure() const { return failure_; }
  Cause FailureCause() const { return cause_; }

  // Nothing is kept in memory: always empty.
  std::vector<std::uint8_t> GetData() const { return {}; }
  // One chunk; false stops the download.
  bool ReceiveData(const std::uint8_t* data, int dataLength);
  // The announced length is not used.
  void ReceiveContentLength(int contentLength) { (void)contentLength; }
  // Closes the file if one is open and forgets it.
  void CompleteContent();

  // The HTTP layer's calls.
  bool OnData(const std::uint8_t* data, std::size_t size) override;
  void OnContentLength(std::uint64_t length) override;
  void OnComplete(engine::http::Result result) override;

 private:
  bool Open();
  bool OpenExisting();
  bool StillInPlace() const;
  bool OpenTemp();
  bool Matches(const std::uint8_t* data, std::size_t size);
  bool Diverge();
  void CloseExisting();
  bool Fail(std::string why, Cause cause);
  bool FailLocal(std::string why, int error);
  void Commit();
  void Discard();
  bool FinishedWith2xx() const;

  std::FILE* fileStream = nullptr;
  Buffer writeBuffer_;  // fileStream's buffer while it is open
  std::string tempPath_;
  // The file already at SavePath while the body still equals its start.
  std::FILE* existing_ = nullptr;
  std::uint64_t existingSize_ = 0;
  struct stat existingInfo_ {};  // that file when it was opened
  bool readAhead_ = false;        // opened by ReadAhead, not yet checked by a chunk
  Buffer existingCopy_;  // that file whole, when it is small enough
  std::vector<std::uint8_t> readBack_;
  bool opened_ = false;
  bool replacing_ = false;  // a file was at SavePath when the body began
  std::weak_ptr<engine::http::Request> request_;
  std::uint64_t written_ = 0;  // bytes taken: written, or matched while comparing
  bool failed_ = false;
  bool stored_ = false;
  std::string failure_;
  Cause cause_ = Cause::None;
  BodyCheck check_;
};

}  // namespace com::quenbury::glowtide
