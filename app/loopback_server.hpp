#pragma once
// A small HTTP server on 127.0.0.1 that serves the files of one folder, for
// the demo session and the tests. It runs on its own threads; every method is
// safe to call from any thread. Paths with ".." are refused (403), so nothing
// outside the folder is ever served.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace glowtide::app {

// Faults and pacing for one path; the defaults answer normally.
struct LoopbackRoute {
  int status = 0;               // answer with this status (body: the file if any, else a short text); 0: normal
  double delay_seconds = 0;     // wait this long before answering
  std::size_t chunk_size = 0;   // > 0: chunked transfer encoding, the body in pieces of this size
  std::optional<std::size_t> drop_after_bytes;  // close the connection after this many body bytes
  bool stall = false;           // send the headers, then nothing until the client leaves or the server stops
  bool hold = false;            // answer only once Release(path) is called (or the server stops)
  std::size_t stall_after_bytes = 0;  // with stall: send this many body bytes before stalling
  // Send this many body bytes, then nothing until Release(path) (or the server stops), then the rest: a
  // connection that stalls mid-file and comes back.
  std::optional<std::size_t> pause_after_bytes;
  std::optional<std::string> body;  // answer with these bytes instead of the file: a wrong or garbled file
};

class LoopbackServer {
 public:
  explicit LoopbackServer(std::filesystem::path root);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds an ephemeral port and starts serving; returns the port, or 0 on
  // failure (logged). Starting a running server returns its port.
  int Start();
  // Start() without the serving: the port listens, and a connection made to it
  // waits there until Serve() (or Start()) starts the listening thread.
  int Bind();
  void Serve();
  // Ends stalls and delays, closes the connections and joins the threads.
  void Stop();
  bool IsRunning() const;
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;
  const std::filesystem::path& Root() const { return root_; }

  // Keyed by the decoded request path, e.g. "/packs/a.png".
  void SetRoute(const std::string& path, const LoopbackRoute& route);
  // Clears every route, the offline one too.
  void ClearRoutes();
  // Lets the held and paused requests of `path` (and later ones) be answered.
  void Release(const std::string& path);
  // While offline, every path without a route of its own is answered by a connection closed before any
  // byte of the body: what a device without a network meets.
  void SetOffline(bool offline);

  // Request paths in arrival order.
  std::vector<std::string> RequestLog() const;
  // Blocks until a request for `path` has arrived (at once when one has);
  // false when none came within the guard, which only bounds a hung test.
  bool WaitForRequest(const std::string& path, double guardSeconds = 60) const;
  // Requests being answered now, and the most there ever were at once.
  int InFlight() const;
  int MaxConcurrent() const;
  // Empties the log and sets the maximum to the current count.
  void ResetStats();

 private:
  struct Shared;
  std::filesystem::path root_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex serving_;  // starting thread_
  std::thread thread_;
  std::atomic<bool> listening_{false};
  int port_ = 0;
};

}  // namespace glowtide::app
