#include "app/loopback_server.hpp"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "engine/log.hpp"

namespace glowtide::app {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct LoopbackServer::Shared {
  fs::path root;  // canonical while running
  std::mutex mutex;
  std::map<std::string, LoopbackRoute> routes;
  bool offline = false;
  std::vector<std::string> log;
  std::condition_variable logged;  // a request was added to the log
  std::atomic<bool> stopping{false};
  std::atomic<int> in_flight{0};
  std::atomic<int> max_concurrent{0};
};

namespace {

// Counts one request from its arrival until its response object is gone,
// that is until the body has been written or the connection dropped.
class InFlightMark {
 public:
  InFlightMark(std::atomic<int>& in_flight, std::atomic<int>& max) : in_flight_(in_flight) {
    const int now = ++in_flight_;
    int seen = max.load();
    while (now > seen && !max.compare_exchange_weak(seen, now)) {
    }
  }
  ~InFlightMark() { --in_flight_; }
  InFlightMark(const InFlightMark&) = delete;
  InFlightMark& operator=(const InFlightMark&) = delete;

 private:
  std::atomic<int>& in_flight_;
};

// Stalls give up on their own after this long, whatever happens.
constexpr auto kStallLimit = std::chrono::seconds(60);
constexpr std::size_t kWritePiece = 64 * 1024;

void SleepUnlessStopping(const std::atomic<bool>& stopping, Clock::duration how_long) {
  const auto end = Clock::now() + how_long;
  while (!stopping.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A held request waits for its route's release, never longer than a stall.
template <typename Held>
void WaitForRelease(const std::atomic<bool>& stopping, Held held) {
  const auto end = Clock::now() + kStallLimit;
  while (!stopping.load() && Clock::now() < end && held()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Starts a worker only when a connection finds none free, up to the library's own pool size: a server that is
// never asked for anything runs no worker, and a session pays for no threads (nor their malloc arenas) it does
// not use. A connection keeps its worker while it is kept alive, as with the library's fixed pool.
class WorkersOnDemand : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
      if (jobs_.size() > idle_ && threads_.size() < Max()) threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
  }
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    wake_.notify_all();
    // No job comes after shutdown: the list no longer changes.
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [&] { return !jobs_.empty() || shutdown_; });
      --idle_;
      // Jobs queued before the shutdown still run.
      if (jobs_.empty()) return;
      std::function<void()> fn = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      fn();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  // The library's pool size, worked out when a worker is first wanted: it reads the system's list of
  // processors (twice), which a server asked for nothing need not.
  std::size_t Max() {
    if (max_ == 0) max_ = CPPHTTPLIB_THREAD_POOL_COUNT;
    return max_;
  }
  std::size_t max_ = 0;
  std::size_t idle_ = 0;
  bool shutdown_ = false;
};

bool Inside(const fs::path& root, const fs::path& p) {
  return std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first == root.end();
}

enum class Lookup { Found, Missing, Refused };

// The file a request path names, never outside the root (symlinks included).
Lookup Resolve(const fs::path& root, const std::string& path, fs::path& out) {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
    return Lookup::Refused;
  fs::path p = root;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") return Lookup::Refused;
    if (!segment.empty() && segment != ".") p /= segment;
    start = end + 1;
  }
  std::error_code ec;
  const fs::path canon = fs::weakly_canonical(p, ec);
  if (ec || !Inside(root, canon)) return Lookup::Refused;
  if (!fs::is_regular_file(canon, ec)) return Lookup::Missing;
  out = canon;
  return Lookup::Found;
}

std::string ContentType(const fs::path& p) {
  static const std::map<std::string, std::string> types = {
      {".png", "image/png"},   {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"}, {".json", "application/json"},
      {".txt", "text/plain"},  {".html", "text/html"},      {".wav", "audio/wav"},   {".bundle", "application/octet-stream"},
  };
  const auto it = types.find(p.extension().string());
  return it != types.end() ? it->second : "application/octet-stream";
}

std::shared_ptr<const std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (!in || ec) return nullptr;
  auto data = std::make_shared<std::string>(size, '\0');
  if (!in.read(data->data(), static_cast<std::streamsize>(size))) return nullptr;
  return data;
}

// Every answer goes through a content provider so that the in-flight mark
// lives exactly as long as the response.
// `paused` tells whether a pause of the route still holds the rest of the body back.
void Respond(httplib::Response& res, int status, std::shared_ptr<const std::string> body, const std::string& type,
             const LoopbackRoute& route, std::shared_ptr<InFlightMark> mark, const std::atomic<bool>& stopping,
             std::function<bool()> paused) {
  res.status = status;
  const std::size_t size = body->size();
  const std::size_t limit = route.drop_after_bytes ? std::min(*route.drop_after_bytes, size) : size;
  const bool drop = route.drop_after_bytes.has_value();
  if (route.pause_after_bytes) {
    const std::size_t before = std::min(*route.pause_after_bytes, limit);
    res.set_content_provider(size, type, [mark, body, before, limit, paused, &stopping](
                                             std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      if (offset >= before) {
        const auto end = Clock::now() + kStallLimit;
        while (!stopping.load() && Clock::now() < end && sink.is_writable() && paused())
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (stopping.load() || paused()) return false;
      }
      if (offset >= limit) return false;  // the drop
      const std::size_t stop = offset < before ? before : limit;
      return sink.write(body->data() + offset, std::min({length, stop - offset, kWritePiece}));
    });
  } else if (route.stall) {
    const std::size_t before = std::min(route.stall_after_bytes, size);
    res.set_content_provider(size, type, [mark, body, before, &stopping](std::size_t offset, std::size_t length,
                                                                         httplib::DataSink& sink) {
      if (offset < before) return sink.write(body->data() + offset, std::min(length, before - offset));
      const auto end = Clock::now() + kStallLimit;
      while (!stopping.load() && Clock::now() < end && sink.is_writable())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return false;
    });
  } else if (route.chunk_size > 0) {
    const std::size_t piece = route.chunk_size;
    res.set_chunked_content_provider(type, [mark, body, limit, drop, piece](std::size_t offset, httplib::DataSink& sink) {
      if (offset >= limit) {
        if (drop) return false;
        sink.done();
        return true;
      }
      return sink.write(body->data() + offset, std::min(piece, limit - offset));
    });
  } else {
    res.set_content_provider(size, type, [mark, body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      if (offset >= limit) return false;  // the drop
      return sink.write(body->data() + offset, std::min({length, limit - offset, kWritePiece}));
    });
  }
}

}  // namespace

LoopbackServer::LoopbackServer(fs::path root) : root_(std::move(root)), shared_(std::make_shared<Shared>()) {}

LoopbackServer::~LoopbackServer() { Stop(); }

int LoopbackServer::Start() {
  const int port = Bind();
  if (port != 0) Serve();
  return port;
}

int LoopbackServer::Bind() {
  if (server_) return port_;
  std::error_code ec;
  shared_->root = fs::weakly_canonical(fs::absolute(root_), ec);
  if (ec) shared_->root = root_;
  shared_->stopping = false;

  auto server = std::make_unique<httplib::Server>();
  // The queue is made here, not by the listening thread: that thread's first allocation would set up a malloc
  // arena of its own before it accepted anything, and a server asked for nothing allocates nothing there.
  auto made = std::make_shared<std::unique_ptr<WorkersOnDemand>>(std::make_unique<WorkersOnDemand>());
  server->new_task_queue = [made]() -> httplib::TaskQueue* { return *made ? made->release() : new WorkersOnDemand; };
  server->set_tcp_nodelay(true);
  server->set_keep_alive_max_count(100000);
  // Short, so that Stop does not wait long on idle kept-alive connections.
  server->set_keep_alive_timeout(1);
  std::shared_ptr<Shared> shared = shared_;
  server->Get(".*", [shared](const httplib::Request& req, httplib::Response& res) {
    auto mark = std::make_shared<InFlightMark>(shared->in_flight, shared->max_concurrent);
    LoopbackRoute route;
    {
      std::lock_guard lock(shared->mutex);
      shared->log.push_back(req.path);
      if (auto it = shared->routes.find(req.path); it != shared->routes.end())
        route = it->second;
      else if (shared->offline)
        route.drop_after_bytes = 0;
    }
    shared->logged.notify_all();
    if (route.hold)
      WaitForRelease(shared->stopping, [&] {
        std::lock_guard lock(shared->mutex);
        const auto it = shared->routes.find(req.path);
        return it != shared->routes.end() && it->second.hold;
      });
    if (route.delay_seconds > 0)
      SleepUnlessStopping(shared->stopping, std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(route.delay_seconds)));
    fs::path file;
    const Lookup found = Resolve(shared->root, req.path, file);
    std::shared_ptr<const std::string> body;
    std::string type = "text/plain";
    int status = 200;
    if (found == Lookup::Found && (body = ReadFile(file))) {
      type = ContentType(file);
    } else if (found == Lookup::Refused) {
      engine::log::Warning("loopback: refused path " + req.path);
      status = 403;
      body = std::make_shared<const std::string>("Forbidden");
    } else {
      status = 404;
      body = std::make_shared<const std::string>("Not Found");
    }
    if (route.status != 0) status = route.status;
    if (route.body) body = std::make_shared<const std::string>(*route.body);
    const std::string path = req.path;
    auto paused = [shared, path] {
      std::lock_guard lock(shared->mutex);
      const auto it = shared->routes.find(path);
      return it != shared->routes.end() && it->second.pause_after_bytes.has_value();
    };
    Respond(res, status, std::move(body), type, route, std::move(mark), shared->stopping, std::move(paused));
  });

  const int port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    engine::log::Error("loopback: cannot bind a port on 127.0.0.1");
    return 0;
  }
  server_ = std::move(server);
  port_ = port;
  listening_ = true;
  return port_;
}

void LoopbackServer::Serve() {
  std::lock_guard lock(serving_);
  if (!server_ || thread_.joinable()) return;
  // The socket already listens: a connection made before the thread accepts waits in its backlog.
  thread_ = std::thread([s = server_.get(), &listening = listening_] {
    s->listen_after_bind();
    listening = false;
  });
}

void LoopbackServer::Stop() {
  if (!server_) return;
  // The library closes the socket only from its loop: a server bound and never served begins it now.
  Serve();
  shared_->stopping = true;
  // The library's stop() does nothing until its loop has begun: a Stop right after Start waits for that.
  while (listening_ && !server_->is_running()) std::this_thread::yield();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  port_ = 0;
}

bool LoopbackServer::IsRunning() const { return server_ && listening_; }

std::string LoopbackServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::SetRoute(const std::string& path, const LoopbackRoute& route) {
  std::lock_guard lock(shared_->mutex);
  shared_->routes[path] = route;
}

void LoopbackServer::ClearRoutes() {
  std::lock_guard lock(shared_->mutex);
  shared_->routes.clear();
  shared_->offline = false;
}

void LoopbackServer::Release(const std::string& path) {
  std::lock_guard lock(shared_->mutex);
  if (auto it = shared_->routes.find(path); it != shared_->routes.end()) {
    it->second.hold = false;
    it->second.pause_after_bytes.reset();
  }
}

void LoopbackServer::SetOffline(bool offline) {
  std::lock_guard lock(shared_->mutex);
  shared_->offline = offline;
}

std::vector<std::string> LoopbackServer::RequestLog() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->log;
}

bool LoopbackServer::WaitForRequest(const std::string& path, double guardSeconds) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->logged.wait_for(lock, std::chrono::duration<double>(guardSeconds), [&] {
    return std::find(shared_->log.begin(), shared_->log.end(), path) != shared_->log.end();
  });
}

int LoopbackServer::InFlight() const { return shared_->in_flight.load(); }
int LoopbackServer::MaxConcurrent() const { return shared_->max_concurrent.load(); }

void LoopbackServer::ResetStats() {
  std::lock_guard lock(shared_->mutex);
  shared_->log.clear();
  shared_->max_concurrent = shared_->in_flight.load();
}

}  // namespace glowtide::app
