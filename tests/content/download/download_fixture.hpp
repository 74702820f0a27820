#pragma once
// A fresh process over a private data directory and settings file, a loopback
// server with the sticker files, the data manager and the downloader, and the
// frame loop driven as the app drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/config_parser.hpp"
#include "content/download/cache_paths.hpp"
#include "content/data_manager.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/host.hpp"
#include "engine/http.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "tests/support/media_bodies.hpp"
#include "tests/support/scratch_dir.hpp"

namespace download_test {

using namespace com::kelvane::glowtide;
using com::quenbury::glowtide::AssetDownloadHandler;
using com::quenbury::glowtide::OnlineDownloader;
using glowtide::app::LoopbackRoute;

inline std::vector<std::uint8_t> Bytes(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return out;
}

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sticker's files as served: its thumbnails carry a 36-character asset id,
// so the sticker gets a cache id of its own.
struct ServedSticker {
  std::string id;
  std::string type = "2d";
  std::string state = "unlocked";
  bool sheetAndSound = true;
  std::size_t size = 3000;  // bytes of every file

  std::string AssetId() const {
    std::string hex = id;
    for (char& c : hex) c = "0123456789abcdef"[static_cast<unsigned char>(c) % 16];
    hex.resize(12, '0');
    return "0a1b2c3d-4e5f-6a7b-8c9d-" + hex;
  }
  std::string Path(const std::string& file) const { return "/" + id + "/" + AssetId() + "/" + file; }
  std::vector<std::string> Files() const {
    std::vector<std::string> files{"fg.png", "bg.png"};
    if (sheetAndSound) files.insert(files.end(), {"sheet.png", "sound.wav"});
    return files;
  }
};

struct HostCalls : engine::host::Channel {
  std::vector<std::string> texts;
  void CallStatic(const std::string&, const std::string&, const std::string& text) override { texts.push_back(text); }
};

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetSink(sink);
    engine::host::SetChannel(host);
    ASSERT_GT(server.Start(), 0);
    engine::paths::SetPersistentDataPath(DataDir().string());
    std::filesystem::create_directories(DataDir());
    Boot();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::http::Shutdown();
    server.Stop();
    engine::prefs::Close();
    AssetDownloadHandler::FileLimits() = {};
    engine::host::SetChannel(nullptr);
    engine::log::SetSink(nullptr);
  }

  std::filesystem::path DataDir() const { return scratch.path() / "data"; }

  // A fresh process over the same data directory and settings file.
  void Boot() {
    connections.clear();
    events.clear();
    engine::Runtime::Reset();
    engine::prefs::Close();
    engine::prefs::Open((scratch.path() / "settings.db").string());
    dm = engine::World::Create("DataManager")->AddComponent<DataManager>();
    // These tests chain the phases themselves: the data manager's own answers
    // to the downloader's events (subscribed when it starts) stay off.
    dm->SetEnabled(false);
    model = dm->applicationData;
    downloader = OnlineDownloader::Instance();
  }

  void Serve(const ServedSticker& s) {
    for (const auto& f : s.Files())
      served.Write(s.Path(f).substr(1),
                   glowtide::testing::MediaBytes(f, s.size, static_cast<std::uint32_t>(std::hash<std::string>{}(s.Path(f)))));
  }
  std::vector<std::uint8_t> ServedBytes(const ServedSticker& s, const std::string& file) const {
    return ReadFile(served.path() / s.Path(file).substr(1));
  }

  std::string StickerJson(const ServedSticker& s) const {
    auto url = [&](const std::string& f) { return server.BaseUrl() + s.Path(f); };
    std::string json = R"({"id":")" + s.id + R"(","type":")" + s.type + R"(","state":")" + s.state +
                       R"(","asset_size":)" + std::to_string(s.size / 1024.0) + R"(,"asset_thumbnail":")" +
                       url("fg.png") + R"(","asset_thumbnail_bg":")" + url("bg.png") + "\"";
    if (s.sheetAndSound)
      json += R"(,"asset_sprite_sheet":")" + url("sheet.png") + R"(","asset_sound":")" + url("sound.wav") + "\"";
    return json + "}";
  }

  // Serves and configures packs of stickers, then hands pack p's list to the
  // downloader as the data manager does when it processes the pack.
  void Configure(const std::vector<std::vector<ServedSticker>>& packs) {
    std::string list;
    for (std::size_t p = 0; p < packs.size(); ++p) {
      std::string stickers;
      for (const auto& s : packs[p]) {
        Serve(s);
        stickers += std::string(stickers.empty() ? "" : ",") + StickerJson(s);
      }
      list += std::string(list.empty() ? "" : ",") + R"({"id":"pack)" + std::to_string(p) + R"(","state":"active","stickers":[)" +
              stickers + "]}";
    }
    auto doc = engine::json::Document::Parse(R"({"packs":[)" + list + "]}");
    ASSERT_TRUE(doc.has_value());
    std::vector<std::string> games;
    bool live = false, mandatory = false;
    ParseConfig(doc->Root(), true, {games, live, mandatory});
    downloader->DataToBeDownloaded.assign(model->stickersToBeDownloaded.size(), nullptr);
    for (std::size_t p = 0; p < model->stickersToBeDownloaded.size(); ++p)
      if (!model->stickersToBeDownloaded[p]->empty()) downloader->DataToBeDownloaded[p] = model->stickersToBeDownloaded[p];
  }

  // Chains the phases as the data manager does.
  void ChainPhases() {
    connections.push_back(OnlineDownloader::OnThumbnailsDownloadCompleted.Connect([this] {
      events.push_back("thumbnails done");
      downloader->DownloadAssets();
    }));
    connections.push_back(OnlineDownloader::OnAssetsDownloadCompleted.Connect([this] { events.push_back("assets done"); }));
    connections.push_back(OnlineDownloader::OnPacksThumbnailsDownloadCompleted.Connect([this] {
      events.push_back("packs thumbnails done");
      downloader->DownloadPacksAssets();
    }));
    connections.push_back(
        OnlineDownloader::OnPacksAssetsDownloadCompleted.Connect([this] { events.push_back("packs assets done"); }));
  }

  // Steps frames until the predicate holds; a bound turns a hang into a failure.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine::Runtime::Step();
    return done();
  }
  bool RunIdle() {
    return RunUntil([] { return engine::http::InFlightCount() == 0; }) && (engine::Runtime::Steps(3), true);
  }
  bool Happened(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

  // Downloads pack 0's stickers, both phases, chained as the data manager chains them.
  void DownloadPack() {
    ChainPhases();
    model->currentPackId = 0;
    downloader->DownloadThumbnails();
    ASSERT_TRUE(RunUntil([this] { return Happened("assets done"); }));
    connections.clear();
    events.clear();
  }
  std::filesystem::path CacheFile(const BundleMetaRef& m, std::string_view type) const {
    return com::quenbury::glowtide::cache_paths::StickerFilePath(m->uniqueId, type);
  }

  // Pack p's stickers waiting for download, as configured.
  BundleMetaList ToDownload(std::size_t p = 0) const { return *model->stickersToBeDownloaded.at(p); }

  std::vector<std::filesystem::path> PartFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(DataDir()))
      if (e.path().extension() == ".part") found.push_back(e.path());
    return found;
  }

  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  std::shared_ptr<HostCalls> host = std::make_shared<HostCalls>();
  glowtide::testing::ScratchDir scratch;
  glowtide::testing::ScratchDir served;
  glowtide::app::LoopbackServer server{served.path()};
  DataManager* dm = nullptr;
  ApplicationData* model = nullptr;
  OnlineDownloader* downloader = nullptr;
  std::vector<engine::Connection> connections;
  std::vector<std::string> events;
};

}  // namespace download_test
