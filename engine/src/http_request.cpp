/*
 * Turns addresses into HTTP requests and hands them to the one client that runs them. The
 * constructor completes and checks the address, so the default scheme and plain origin must be set
 * before a request is made; later changes leave existing requests as they are. A request is then
 * configured and sent once: sending closes its options and handler, while the completion callback
 * may be replaced until the request is done. The free functions at the end run these steps in that
 * order.
 */
#include <algorithm>
#include <cctype>

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "http_client.hpp"

namespace engine::http {

namespace {

constexpr std::string_view kStartScheme = "https";

// A function-local static is built on first use, so other static initialisers can already call
// this.
std::string& SchemeSlot() {
  static std::string scheme(kStartScheme);
  return scheme;
}

// Host and port whose https addresses are fetched over http; empty for none.
std::string& PlainOriginSlot() {
  static std::string origin;
  return origin;
}

// "https://<origin>" followed by the end, a path, a query or a fragment becomes "http://<origin>...".
void DowngradePlainOrigin(std::string& url) {
  const std::string& origin = PlainOriginSlot();
  constexpr std::string_view kHttps = "https://";
  // The length test keeps the indexing and the compare below inside the address.
  if (origin.empty() || url.size() < kHttps.size() + origin.size()) return;
  for (std::size_t i = 0; i < kHttps.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kHttps[i]) return;
  if (url.compare(kHttps.size(), origin.size(), origin) != 0) return;
  const std::size_t end = kHttps.size() + origin.size();
  if (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#') return;
  url.replace(0, kHttps.size(), "http://");
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values other
  // than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Completes a protocol-relative address and returns why the result may not be
// fetched (empty when it may).
std::string Resolve(std::string& url) {
  if (url.starts_with("//")) url = SchemeSlot() + ":" + url;
  // Runs after the completion above, so "//<origin>/a" is downgraded too when the default scheme
  // is https.
  DowngradePlainOrigin(url);
  const auto colon = url.find(':');
  // A colon further along, as in "/a:b", does not count as ending a scheme. Testing colon > 0
  // first also guarantees that url[0] exists.
  const bool has_scheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) &&
                          std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](unsigned char c) {
                            return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                          });
  if (has_scheme) {
    const std::string scheme = Lower(std::string_view(url).substr(0, colon));
    if ((scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3) return {};
  }
  return "refused address '" + url + "': only http and https addresses are fetched";
}

}  // namespace

std::string_view ToString(Result result) {
  switch (result) {
    case Result::InProgress: return "InProgress";
    case Result::Success: return "Success";
    case Result::ConnectionError: return "ConnectionError";
    case Result::ProtocolError: return "ProtocolError";
    case Result::Aborted: return "Aborted";
    case Result::TimedOut: return "TimedOut";
  }
  return "?";
}

// Only the exact lowercase names are accepted; on failure the previous scheme stays.
bool SetDefaultScheme(std::string_view scheme) {
  if (scheme != "http" && scheme != "https") {
    log::Error("http: default scheme must be http or https, not '" + std::string(scheme) + "'");
    return false;
  }
  SchemeSlot() = std::string(scheme);
  return true;
}

// The reference is to the setting itself, so it shows later changes.
const std::string& DefaultScheme() { return SchemeSlot(); }

void SetPlainHttpOrigin(std::string origin) { PlainOriginSlot() = std::move(origin); }

namespace {
std::function<void()>& BeforeConnectSlot() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetBeforeConnect(std::function<void()> hook) { BeforeConnectSlot() = std::move(hook); }

void BeforeConnect() {
  if (const std::function<void()>& hook = BeforeConnectSlot()) hook();
}

namespace detail {
// The before-connect hook is left in place.
void ResetDefaultScheme() {
  SchemeSlot() = std::string(kStartScheme);
  PlainOriginSlot().clear();
}
}  // namespace detail

// Resolve edits the member in place, after the move into it; an empty refused_ means the address
// may be fetched.
Request::Request(Token, std::string url, Kind kind) : url_(std::move(url)), kind_(kind) { refused_ = Resolve(url_); }

Request::~Request() = default;

std::shared_ptr<Request> Request::MakeGet(std::string url) {
  return std::make_shared<Request>(Token{}, std::move(url), Kind::Memory);
}

std::shared_ptr<Request> Request::MakeTextureGet(std::string url) {
  return std::make_shared<Request>(Token{}, std::move(url), Kind::Texture);
}

bool Request::CheckUnsent(std::string_view what) const {
  if (!sent_) return true;
  log::Warning("http: " + std::string(what) + " ignored, request already sent: " + url_);
  return false;
}

// A null handler sets the kind to Memory, even on a request made for a texture.
void Request::SetHandler(std::shared_ptr<StreamHandler> handler) {
  if (!CheckUnsent("SetHandler")) return;
  handler_ = std::move(handler);
  kind_ = handler_ ? Kind::Stream : Kind::Memory;
}

// Replaces the whole set, including values set earlier through the single setters below.
void Request::SetOptions(const Options& options) {
  if (CheckUnsent("SetOptions")) options_ = options;
}
void Request::SetTimeout(double seconds) {
  if (CheckUnsent("SetTimeout")) options_.timeout_seconds = seconds;
}
void Request::SetIdleTimeout(double seconds) {
  if (CheckUnsent("SetIdleTimeout")) options_.idle_timeout_seconds = seconds;
}
void Request::SetMaxBodyBytes(std::uint64_t bytes) {
  if (CheckUnsent("SetMaxBodyBytes")) options_.max_body_bytes = bytes;
}

// Once the request is done, a new callback is dropped without a warning.
void Request::OnCompleted(Callback callback) {
  if (!done_) callback_ = std::move(callback);
}

void Request::Send() {
  if (sent_) {
    log::Warning("http: request sent twice, ignored: " + url_);
    return;
  }
  // Set before the client is called, so a repeated send or a setter reached from there is already
  // refused.
  sent_ = true;
  detail::Client::Instance().Start(shared_from_this());
}

void Request::SendAfter(const Request& previous, std::function<bool()> stillWanted) {
  if (sent_) {
    log::Warning("http: request sent twice, ignored: " + url_);
    return;
  }
  sent_ = true;
  detail::Client::Instance().StartAfter(shared_from_this(), previous, std::move(stillWanted));
}

void Request::Cancel() {
  if (sent_ && !done_) detail::Client::Instance().Cancel(*this);
}

// ProtocolError is not counted here.
bool Request::IsNetworkError() const {
  return result_ == Result::ConnectionError || result_ == Result::TimedOut || result_ == Result::Aborted;
}

// With 50 of 200 bytes this gives 0.25. An unknown or zero length gives 0 until success, and extra
// bytes are capped at 1.
float Request::Progress() const {
  if (result_ == Result::Success) return 1.0f;
  if (content_length_ && *content_length_ > 0)
    return static_cast<float>(std::min<double>(1.0, static_cast<double>(downloaded_) / static_cast<double>(*content_length_)));
  return 0.0f;
}

// A view into the body, not a copy: it must not outlive the request or a change to its body.
std::string_view Request::BodyText() const {
  return {reinterpret_cast<const char*>(body_.data()), body_.size()};
}

namespace {
// Options must precede Send, which closes them; the callback is in place before completion can
// occur.
RequestPtr SendNew(RequestPtr r, const Options& options, Request::Callback on_completed) {
  r->SetOptions(options);
  r->OnCompleted(std::move(on_completed));
  r->Send();
  return r;
}
}  // namespace

RequestPtr Get(std::string url, const Options& options, Request::Callback on_completed) {
  return SendNew(Request::MakeGet(std::move(url)), options, std::move(on_completed));
}

RequestPtr GetStream(std::string url, std::shared_ptr<StreamHandler> handler, const Options& options,
                     Request::Callback on_completed) {
  auto r = Request::MakeGet(std::move(url));
  // Must come before SendNew, as a sent request ignores a new handler.
  r->SetHandler(std::move(handler));
  return SendNew(std::move(r), options, std::move(on_completed));
}

RequestPtr GetTexture(std::string url, const Options& options, Request::Callback on_completed) {
  return SendNew(Request::MakeTextureGet(std::move(url)), options, std::move(on_completed));
}

void Poll(double max_wait_seconds) { detail::Client::Instance().Poll(max_wait_seconds); }
std::size_t InFlightCount() { return detail::Client::Instance().InFlight(); }
void Shutdown() { detail::Client::Instance().Shutdown(); }

}  // namespace engine::http
