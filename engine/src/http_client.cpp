#include "http_client.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>

#include "engine/log.hpp"

namespace engine::http::detail {

namespace {

constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 10;
// Bytes taken from the socket per read: a sticker file of 64 KB then comes in
// one or two reads, each handed on in one piece, rather than four or five (and
// the buffer stays below the size malloc maps pages apart for).
constexpr long kReceiveBufferBytes = 96 * 1024;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view s) {
  s = Trim(s);
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

long Millis(double seconds) { return static_cast<long>(std::ceil(seconds * 1000.0)); }

std::string CurlText(CURLcode code, const char* errbuf) {
  std::string text = Curl().easy_strerror(code);
  if (errbuf[0] != '\0') text.append(": ").append(Trim(errbuf));
  return text;
}

std::string SizeCapText(std::uint64_t cap) {
  return "the response body exceeds the limit of " + std::to_string(cap) + " bytes";
}

RequestPtr Take(std::vector<RequestPtr>& list, const Request& r) {
  auto it = std::find_if(list.begin(), list.end(), [&](const RequestPtr& p) { return p.get() == &r; });
  if (it == list.end()) return nullptr;
  RequestPtr p = std::move(*it);
  list.erase(it);
  return p;
}

}  // namespace

Client& Client::Instance() {
  static Client client;
  return client;
}

bool Client::EnsureMulti() {
  static std::once_flag global_init;
  static bool global_ok = false;
  if (!LoadCurl()) return false;
  std::call_once(global_init, [] { global_ok = Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!global_ok) return false;
  if (!multi_) multi_ = Curl().multi_init();
  return multi_ != nullptr;
}

CURL* Client::TakeHandle() {
  if (spare_.empty()) {
    CURL* easy = Curl().easy_init();
    if (easy) ConfigureHandle(easy);
    return easy;
  }
  CURL* easy = spare_.back();
  spare_.pop_back();
  return easy;
}

void Client::KeepHandle(CURL* easy) {
  constexpr std::size_t kSpareHandles = 4;
  if (spare_.size() >= kSpareHandles) return Curl().easy_cleanup(easy);
  // Kept as configured: every request sets all of its own options again, and
  // connections stay with the multi handle. The finished request's error
  // buffer goes with it.
  Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  spare_.push_back(easy);
}

void Client::ConfigureHandle(CURL* e) {
  Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
  Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  // Proxies from the environment apply, but never to this machine itself.
  Curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Client::OnWrite);
  Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Client::OnHeader);
}

bool Client::Configure(Request& r) {
  auto& t = *r.transfer_;
  t.easy = TakeHandle();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const Options& o = r.options_;
  Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
  Curl().easy_setopt(e, CURLOPT_URL, r.url_.c_str());
  Curl().easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&r));
  Curl().easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&r));
  Curl().easy_setopt(e, CURLOPT_HEADERDATA, static_cast<void*>(&r));
  // Each set or cleared, as a reused handle still has the last request's.
  Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeout_seconds > 0 ? std::max(1L, Millis(o.timeout_seconds)) : 0L);
  const bool idle = o.idle_timeout_seconds > 0;
  // Less than one byte a second over the window counts as receiving nothing.
  Curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, idle ? 1L : 0L);
  Curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                     idle ? std::max(1L, static_cast<long>(std::ceil(o.idle_timeout_seconds))) : 0L);
  Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, idle ? std::max(1L, Millis(o.idle_timeout_seconds)) : 0L);
  // Refuses an announced over-long body before it arrives; OnWrite catches the rest.
  Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(o.max_body_bytes, static_cast<std::uint64_t>(INT64_MAX))));
  return true;
}

void Client::Start(const RequestPtr& request) {
  Request& r = *request;
  r.transfer_ = std::make_unique<Transfer>();
  if (!r.refused_.empty()) {
    log::Error("http: " + r.refused_);
    r.transfer_->outcome = Result::ConnectionError;
    r.transfer_->outcome_error = r.refused_;
    finished_.push_back(request);
    return;
  }
  if (!EnsureMulti() || !Configure(r)) {
    log::Error("http: cannot set up a transfer for " + r.url_);
    r.transfer_->outcome = Result::ConnectionError;
    r.transfer_->outcome_error = "cannot set up a transfer";
    finished_.push_back(request);
    return;
  }
  // curl refuses new handles from inside its own callbacks, so every
  // transfer joins the multi handle at the next Poll.
  queued_.push_back(request);
}

bool Client::TransferOver(const std::weak_ptr<const Request>& weak) {
  const auto r = weak.lock();
  return !r || r->IsDone() || (r->IsSent() && r->transfer_ && r->transfer_->outcome != Result::InProgress);
}

void Client::StartAfter(const RequestPtr& request, const Request& previous, std::function<bool()> still_wanted) {
  auto after = previous.weak_from_this();
  if (&previous == request.get() || TransferOver(after)) return Start(request);
  request->transfer_ = std::make_unique<Transfer>();
  request->transfer_->after = std::move(after);
  request->transfer_->still_wanted = std::move(still_wanted);
  waiting_.push_back(request);
}

bool Client::ReleaseWaiting() {
  // Taken out first, so a check that sends or cancels requests finds the list whole.
  // A request waiting after one released now still waits: that one's transfer has just begun.
  std::vector<RequestPtr> ready;
  for (std::size_t i = 0; i < waiting_.size();) {
    if (!TransferOver(waiting_[i]->transfer_->after)) {
      ++i;
      continue;
    }
    ready.push_back(std::move(waiting_[i]));
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  bool released = false;
  for (RequestPtr& p : ready) {
    Transfer& t = *p->transfer_;
    bool wanted = true;
    try {
      wanted = !t.still_wanted || t.still_wanted();
    } catch (const std::exception& e) {
      log::Error("http: the check before " + p->url_ + " threw: " + e.what());
      wanted = false;
    }
    if (wanted) {
      Start(p);
      released = true;
    } else {
      t.outcome = Result::Aborted;
      t.outcome_error = "no longer wanted";
      finished_.push_back(std::move(p));
    }
  }
  return released;
}

void Client::Cancel(Request& r) {
  if (RequestPtr p = Take(waiting_, r)) {
    r.transfer_->outcome = Result::Aborted;
    r.transfer_->outcome_error = "cancelled";
    finished_.push_back(std::move(p));
    return;
  }
  if (RequestPtr p = Take(queued_, r)) {
    r.transfer_->outcome = Result::Aborted;
    r.transfer_->outcome_error = "cancelled";
    finished_.push_back(std::move(p));
    return;
  }
  auto it = std::find_if(active_.begin(), active_.end(), [&](const RequestPtr& p) { return p.get() == &r; });
  if (it == active_.end()) return;  // already over, waiting to be reported
  r.transfer_->cancel = true;
  // Inside a curl callback the handle cannot be removed; Perform sweeps it.
  if (!in_perform_) Retire(r, Result::Aborted, "cancelled");
}

void Client::AddQueued() {
  if (!queued_.empty()) BeforeConnect();
  for (auto& p : queued_) {
    if (Curl().multi_add_handle(multi_, p->transfer_->easy) == CURLM_OK) {
      active_.push_back(std::move(p));
    } else {
      p->transfer_->outcome = Result::ConnectionError;
      p->transfer_->outcome_error = "cannot start the transfer";
      finished_.push_back(std::move(p));
    }
  }
  queued_.clear();
}

void Client::Perform() {
  // A request released by a transfer that just ended gets a second round, so
  // it is on the wire before its predecessor is reported.
  for (int round = 0; round < 2; ++round) {
    int running = 0;
    in_perform_ = true;
    Curl().multi_perform(multi_, &running);
    in_perform_ = false;
    int left = 0;
    while (CURLMsg* m = Curl().multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      Curl().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
      if (priv) Complete(*reinterpret_cast<Request*>(priv), m->data.result);
    }
    std::vector<Request*> cancelled;
    for (auto& p : active_)
      if (p->transfer_->cancel) cancelled.push_back(p.get());
    for (Request* r : cancelled) Retire(*r, Result::Aborted, "cancelled");
    const bool released = !waiting_.empty() && ReleaseWaiting();
    AddQueued();
    if (!released || active_.empty()) break;
  }
}

void Client::Complete(Request& r, CURLcode code) {
  const Transfer& t = *r.transfer_;
  if (t.cancel) return Retire(r, Result::Aborted, "cancelled");
  if (!t.fail_reason.empty()) return Retire(r, Result::ConnectionError, t.fail_reason);
  long status = 0;
  Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  switch (code) {
    case CURLE_OK:
      if (status >= 400) return Retire(r, Result::ProtocolError, "HTTP error " + std::to_string(status));
      return Retire(r, Result::Success, {});
    case CURLE_OPERATION_TIMEDOUT: return Retire(r, Result::TimedOut, "timed out: " + CurlText(code, t.errbuf));
    case CURLE_FILESIZE_EXCEEDED: return Retire(r, Result::ConnectionError, SizeCapText(r.options_.max_body_bytes));
    default: return Retire(r, Result::ConnectionError, CurlText(code, t.errbuf));
  }
}

void Client::Retire(Request& r, Result result, std::string error) {
  RequestPtr p = Take(active_, r);
  if (!p) return;
  Transfer& t = *r.transfer_;
  long status = 0;
  Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.response_code_ = status;
  if (!r.content_length_) {
    curl_off_t length = -1;
    if (Curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
      r.content_length_ = static_cast<std::uint64_t>(length);
  }
  Curl().multi_remove_handle(multi_, t.easy);
  KeepHandle(t.easy);
  t.easy = nullptr;
  t.outcome = result;
  t.outcome_error = std::move(error);
  finished_.push_back(std::move(p));
}

void Client::Dispatch() {
  // Only what finished before this point: a callback that starts a request
  // that fails at once is reported by the next Poll, never in a loop here.
  std::vector<RequestPtr> batch;
  batch.swap(finished_);
  for (auto& p : batch) {
    Request& r = *p;
    r.result_ = r.transfer_->outcome;
    r.error_ = std::move(r.transfer_->outcome_error);
    r.transfer_.reset();
    if (r.kind_ == Request::Kind::Texture && r.result_ == Result::Success) r.texture_ = image::Decode(r.body_);
    r.done_ = true;
    auto handler = std::move(r.handler_);
    auto callback = std::move(r.callback_);
    r.handler_ = nullptr;
    r.callback_ = nullptr;
    try {
      if (handler) handler->OnComplete(r.result_);
      if (callback) callback(r);
    } catch (const std::exception& e) {
      log::Error("http: completion of " + r.url_ + " threw: " + e.what());
    }
  }
}

void Client::Poll(double max_wait_seconds) {
  if (in_poll_) {
    log::Error("http: Poll called from inside an HTTP callback; ignored");
    return;
  }
  in_poll_ = true;
  if (!waiting_.empty()) ReleaseWaiting();
  if (multi_) AddQueued();
  if (!active_.empty()) {
    Perform();
    // Waits for data until a transfer ends or the allowance is spent: a
    // response that comes in several reads is handed over in this frame, not
    // one read per frame. Whole milliseconds left, truncated, so the wait
    // never exceeds what the caller allows.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::min(max_wait_seconds, 3600.0));
    while (!active_.empty() && finished_.empty() && max_wait_seconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      Curl().multi_poll(multi_, nullptr, 0, static_cast<int>(left.count()), nullptr);
      Perform();
    }
  }
  Dispatch();
  in_poll_ = false;
}

std::size_t Client::OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
  Request& r = *static_cast<Request*>(user);
  Transfer& t = *r.transfer_;
  const std::size_t n = size * count;
  if (t.cancel) return 0;
  if (n == 0) return 0;
  if (t.status == 0) Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
  const std::uint64_t cap = r.options_.max_body_bytes;
  if (cap > 0 && r.downloaded_ + n > cap) {
    t.fail_reason = SizeCapText(cap);
    return 0;
  }
  r.downloaded_ += n;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  if (r.kind_ != Request::Kind::Stream) {
    r.body_.insert(r.body_.end(), bytes, bytes + n);
    return n;
  }
  // An error page is counted but never handed on: it must not end up in a
  // file that later reads as the requested content.
  if (t.status >= 400 || !r.handler_) return n;
  try {
    if (!r.handler_->OnData(bytes, n)) {
      t.fail_reason = "the download handler refused the data";
      return 0;
    }
  } catch (const std::exception& e) {
    t.fail_reason = std::string("the download handler failed: ") + e.what();
    return 0;
  }
  return t.cancel ? 0 : n;
}

void Client::OnFinalHeaders(Request& r) {
  Transfer& t = *r.transfer_;
  t.status = t.block_code;
  r.response_code_ = t.block_code;
  r.content_length_ = t.block_length;
  if (!t.block_length || t.status >= 400) return;
  const std::uint64_t cap = r.options_.max_body_bytes;
  if (r.kind_ != Request::Kind::Stream) {
    // Reserve what was announced, within the cap and a sane bound.
    const std::uint64_t want = std::min<std::uint64_t>(*t.block_length, cap > 0 ? cap : UINT64_MAX);
    r.body_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(want, 64ull << 20)));
  } else if (r.handler_) {
    try {
      r.handler_->OnContentLength(*t.block_length);
    } catch (const std::exception& e) {
      t.fail_reason = std::string("the download handler failed: ") + e.what();
    }
  }
}

std::size_t Client::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  Request& r = *static_cast<Request*>(user);
  Transfer& t = *r.transfer_;
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    const auto code = space == std::string_view::npos ? std::nullopt : ParseUnsigned(line.substr(space + 1, 3));
    t.block_code = code ? static_cast<long>(*code) : 0;
    t.block_length.reset();
    t.block_location = false;
  } else if (Trim(line).empty()) {
    // End of a header block. Interim (1xx) and followed redirects are not the answer.
    const long c = t.block_code;
    const bool interim = c < 200;
    const bool redirect = c >= 300 && c < 400 && t.block_location;
    if (!interim && !redirect) OnFinalHeaders(r);
  } else if (StartsWithNoCase(line, "content-length:")) {
    t.block_length = ParseUnsigned(line.substr(15));
  } else if (StartsWithNoCase(line, "location:")) {
    t.block_location = !Trim(line.substr(9)).empty();
  }
  return t.fail_reason.empty() ? n : 0;
}

void Client::Shutdown() {
  if (in_poll_) {
    log::Error("http: Shutdown called from inside an HTTP callback; ignored");
    return;
  }
  AbortAll();
  ResetDefaultScheme();
}

Client::~Client() { AbortAll(); }

void Client::AbortAll() {
  for (auto* list : {&waiting_, &queued_, &active_, &finished_}) {
    for (auto& p : *list) {
      Request& r = *p;
      if (r.transfer_ && r.transfer_->easy && multi_) Curl().multi_remove_handle(multi_, r.transfer_->easy);
      r.transfer_.reset();
      r.result_ = Result::Aborted;
      r.error_ = "shut down";
      r.done_ = true;
      r.handler_ = nullptr;
      r.callback_ = nullptr;
    }
    list->clear();
  }
  for (CURL* easy : spare_) Curl().easy_cleanup(easy);
  spare_.clear();
  if (multi_) Curl().multi_cleanup(multi_);
  multi_ = nullptr;
}

}  // namespace engine::http::detail
