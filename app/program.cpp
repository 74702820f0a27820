#include "app/program.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/device.hpp"
#include "app/leftover_sweep.hpp"
#include "app/line_reader.hpp"
#include "app/loopback_server.hpp"
#include "app/options.hpp"
#include "app/stream_host.hpp"
#include "content/app_data_file.hpp"
#include "content/download/asset_download_handler.hpp"
#include "content/data_manager_settings.hpp"
#include "engine/host.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/render/fonts.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide::app {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSettingsFile = "settings.db";
// The demo content's probe file, asked by both probe addresses unless they are given.
constexpr const char* kDemoProbeFile = "/probe.txt";

fs::path StateHome() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home) / ".local" / "state";
  return fs::temp_directory_path();
}

// A new directory for this run, so runs never share stored settings by accident.
std::optional<fs::path> FreshDataDir(std::string& error) {
  std::error_code ec;
  const fs::path base = StateHome() / "glowtide";
  fs::create_directories(base, ec);
  std::string pattern = (base / "session-XXXXXX").string();
  if (ec || ::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot create a data directory under " + base.string();
    return std::nullopt;
  }
  return fs::path(pattern);
}

// A file can be created in `dir` (and is removed again).
bool IsWritableDir(const fs::path& dir) {
  std::string probe = (dir / (std::string(kWriteProbePrefix) + "XXXXXX")).string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::optional<fs::path> GivenDataDir(const std::string& dir, std::string& error, LeftoverSweep& sweep) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    error = "cannot use the data directory " + dir;
    return std::nullopt;
  }
  // A killed run's temporary files go before this run writes anything, so none of them is ever taken
  // for a file of this run.
  sweep = RemoveLeftovers(dir);
  if (!IsWritableDir(dir)) {
    error = "the data directory " + dir + " is not writable";
    return std::nullopt;
  }
  // Absolute, as the content loaders read only files that lie, by absolute path, under the data folders.
  return fs::absolute(dir);
}

// Puts the process's host, log and settings in place for one run and restores them after.
class Session {
 public:
  Session(std::ostream& out, std::ostream& err, const fs::path& dataDir, const fs::path& readonlyDir)
      : previousSink_(engine::log::SetSink(std::make_shared<StreamLogSink>(err))),
        previousChannel_(engine::host::SetChannel(std::make_shared<LineChannel>(out))) {
    engine::host::SetIsEditor(false);
    engine::paths::SetPersistentDataPath(dataDir.string());
    engine::paths::SetStreamingAssetsPath(readonlyDir.string());
    // Every frame that saves waits for its commits (see StepFrame): they are made in that wait, on this
    // thread, rather than handed to the writer thread and waited for.
    engine::prefs::CommitWhenWaitedFor(true);
    // Opened and loaded while the demo server starts and the boot scene is built: the first read or write
    // of a setting waits for it, and whether it opened is asked once the boot scene stands. On a first start
    // there is nothing to load: the store is made by the first save, in the wait of its frame.
    engine::prefs::BeginOpen((dataDir / kSettingsFile).string());
  }
  ~Session() {
    engine::prefs::Save();
    engine::prefs::Close();
    engine::prefs::CommitWhenWaitedFor(false);
    engine::host::SetChannel(previousChannel_);
    engine::log::SetSink(previousSink_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  std::shared_ptr<engine::LogSink> previousSink_;
  std::shared_ptr<engine::host::Channel> previousChannel_;
};

// The demo server's listening thread starts when something is about to connect to it (a transfer, a
// video's address): a session that asks it for nothing starts no thread for it, nor ends one at its exit.
// Only this process connects to it; a connection waits in the port's backlog until the thread accepts.
class ServeWhenConnectedTo {
 public:
  ServeWhenConnectedTo() = default;
  ~ServeWhenConnectedTo() { engine::http::SetBeforeConnect({}); }
  ServeWhenConnectedTo(const ServeWhenConnectedTo&) = delete;
  ServeWhenConnectedTo& operator=(const ServeWhenConnectedTo&) = delete;
  void Set(::glowtide::app::LoopbackServer& server) {
    engine::http::SetBeforeConnect([&server] { server.Serve(); });
  }
};
}  // namespace

int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               SessionEnd end) {
  std::string error;
  const std::optional<Options> options = ParseOptions(args, error);
  if (!options) {
    err << "glowtide: " << error << '\n' << Usage() << std::flush;
    return 2;
  }
  if (options->help) {
    err << Usage() << std::flush;
    return 0;
  }

  // Without its font every text would be blank: refuse to start.
  if (!engine::render::CheckFont(error)) {
    err << "glowtide: " << error << '\n' << std::flush;
    return 2;
  }

  std::ifstream script;
  if (options->script) {
    std::error_code ec;
    // A directory opens as a stream on Linux but reads as nothing.
    if (!fs::is_directory(*options->script, ec)) script.open(*options->script);
    if (!script.is_open() || !script) {
      err << "glowtide: cannot read the script " << *options->script << '\n' << std::flush;
      return 2;
    }
  }
  fs::path readonlyDir = fs::path(GLOWTIDE_SOURCE_DIR) / "data";
  if (options->readonlyDir) {
    readonlyDir = fs::absolute(*options->readonlyDir);
    if (!fs::is_directory(readonlyDir)) {
      err << "glowtide: the read-only data folder " << readonlyDir.string() << " is not a directory\n" << std::flush;
      return 2;
    }
  }
  LeftoverSweep sweep;
  const std::optional<fs::path> dataDir =
      options->dataDir ? GivenDataDir(*options->dataDir, error, sweep) : FreshDataDir(error);
  if (!dataDir) {
    err << "glowtide: " << error << '\n' << std::flush;
    return 2;
  }

  if (options->demoContent && !fs::is_directory(*options->demoContent)) {
    err << "glowtide: the demo content folder " << *options->demoContent << " is not a directory\n" << std::flush;
    return 2;
  }
  // Made before the session, so that it outlives every request the session makes; started after it has
  // begun opening the settings store.
  std::unique_ptr<::glowtide::app::LoopbackServer> demoServer;
  Session session(out, err, *dataDir, readonlyDir);
  ServeWhenConnectedTo serving;
  if (options->demoContent) {
    demoServer = std::make_unique<::glowtide::app::LoopbackServer>(*options->demoContent);
    if (demoServer->Bind() == 0) {
      err << "glowtide: cannot serve the demo content on 127.0.0.1\n" << std::flush;
      return 2;
    }
    serving.Set(*demoServer);
  }
  const std::string demoUrl = demoServer ? demoServer->BaseUrl() : std::string();
  const std::string demoProbe = demoServer ? demoUrl + kDemoProbeFile : std::string();
  engine::log::Info("glowtide: data directory " + dataDir->string() + ", read-only data " + readonlyDir.string());
  if (sweep.removed > 0)
    engine::log::Info("glowtide: removed " + std::to_string(sweep.removed) +
                      " unfinished file(s) an earlier run left in the data directory");
  for (const std::string& failure : sweep.failures)
    engine::log::Warning("glowtide: cannot remove the unfinished file " + failure);
  if (demoServer) {
    engine::log::Info("glowtide: demo content " + *options->demoContent + " served at " + demoUrl);
    // The content puts "https:" before stored addresses; the demo server speaks plain http.
    engine::http::SetPlainHttpOrigin("127.0.0.1:" + std::to_string(demoServer->Port()));
  }
  ApplyConnectivitySettings({options->probePrimary.value_or(demoProbe), options->probeFallback.value_or(demoProbe),
                             options->urlScheme.value_or(demoServer ? "http" : "https")});
  if (options->seed) engine::random::InitState(*options->seed);
  RegisterScenes();
  engine::Scenes::Load(std::string(scene_names::kBootScene));
  if (!engine::prefs::IsOpen()) {
    err << "glowtide: cannot open the settings store in " << dataDir->string() << '\n' << std::flush;
    // Nothing of the boot scene has run a frame: it goes with the session's host and settings still in place.
    engine::Runtime::Reset();
    return 2;
  }

  Device device(err);
  if (demoServer) {
    device.SetDemoUrl(demoUrl);
    device.SetDemoServer(demoServer.get());
  }
  std::istream& input = options->script ? static_cast<std::istream&>(script) : in;
  LineReader lines(input, Device::kMessageRoom);
  std::string line;
  while (!device.stopped() && lines.Next(line)) device.HandleLine(std::move(line));
  device.Finish();
  // With no transfer in flight (whose partial file goes with its handler as the world is taken down), taking
  // the world down object by object would only be undone by the exit: it was a fifth of a session to the
  // lobby. What a quit keeps is finished instead: the app data file written, replaced downloads removed; the
  // session's end saves and closes the settings. The demo server is left serving: with no transfer in
  // flight, stopping it (waking and joining its threads) only delayed the exit that ends it anyway.
  if (end == SessionEnd::ProcessExit && engine::http::InFlightCount() == 0) {
    app_data_file::Flush();
    com::quenbury::glowtide::AssetDownloadHandler::FinishRemovals();
    static_cast<void>(demoServer.release());
    return 0;
  }
  // Ends what is still running (state changes, waits, scenes) while the session's host and settings are in place.
  engine::Runtime::Reset();
  return 0;
}

}  // namespace com::kelvane::glowtide::app
