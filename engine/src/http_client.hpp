#pragma once
// The one curl multi handle behind engine/http.hpp, and the per-request
// transfer state that only it touches.
#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "curl_library.hpp"
#include "engine/http.hpp"

namespace engine::http::detail {

struct Transfer {
  CURL* easy = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  bool cancel = false;
  std::string fail_reason;  // set when our own callbacks stop the transfer

  // The header block being read (redirects and interim responses each send one).
  long block_code = 0;
  std::optional<std::uint64_t> block_length;
  bool block_location = false;
  long status = 0;  // of the final response, once its headers are in

  // SendAfter: the request whose transfer must be over before this one starts.
  std::weak_ptr<const Request> after;
  std::function<bool()> still_wanted;

  // What the next Poll reports.
  Result outcome = Result::InProgress;
  std::string outcome_error;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) Curl().easy_cleanup(easy);
  }
};

// Restores the start value of the default scheme (Shutdown).
void ResetDefaultScheme();

class Client {
 public:
  static Client& Instance();
  ~Client();

  void Start(const RequestPtr& request);
  void StartAfter(const RequestPtr& request, const Request& previous, std::function<bool()> still_wanted);
  void Cancel(Request& request);
  void Poll(double max_wait_seconds);
  std::size_t InFlight() const { return waiting_.size() + queued_.size() + active_.size() + finished_.size(); }
  void Shutdown();

 private:
  void AbortAll();
  bool EnsureMulti();
  bool Configure(Request& r);
  void AddQueued();
  // Starts the waiting requests whose predecessor's transfer is over; true when any was.
  bool ReleaseWaiting();
  void Perform();
  void Complete(Request& r, CURLcode code);
  void Retire(Request& r, Result result, std::string error);
  void Dispatch();
  // Finished handles are kept for the next requests: a new handle per
  // request costs more than the transfer of a small file.
  CURL* TakeHandle();
  void KeepHandle(CURL* easy);
  // The options every request shares, set once per handle.
  static void ConfigureHandle(CURL* easy);

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
  static void OnFinalHeaders(Request& r);
  // True once the request has been sent and its transfer is over (or it is gone).
  static bool TransferOver(const std::weak_ptr<const Request>& weak);

  CURLM* multi_ = nullptr;
  std::vector<RequestPtr> waiting_;   // sent after another request whose transfer is not over yet
  std::vector<RequestPtr> queued_;    // sent, not yet handed to curl
  std::vector<RequestPtr> active_;    // on the wire
  std::vector<RequestPtr> finished_;  // over, waiting to be reported
  std::vector<CURL*> spare_;          // reset handles, not in any transfer
  bool in_perform_ = false;
  bool in_poll_ = false;
};

}  // namespace engine::http::detail
