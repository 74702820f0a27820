#pragma once
// The boot fixture with the demo content served from 127.0.0.1: the connectivity probe and ${DEMO_URL} in
// session lines point at the loopback server.
#include <filesystem>
#include <string>

#include "app/loopback_server.hpp"
#include "content/data_manager_settings.hpp"
#include "engine/http.hpp"
#include "tests/app/boot_fixture.hpp"

namespace app_test {

inline const std::filesystem::path kDemoContent = std::filesystem::path(GLOWTIDE_SOURCE_DIR) / "data" / "demo";

class DemoServerFixture : public BootFixture {
 protected:
  void SetUp() override {
    ASSERT_GT(server.Start(), 0);
    ASSERT_TRUE(com::kelvane::glowtide::ApplyConnectivitySettings({server.BaseUrl() + "/probe.txt", "", "http"}));
    BootFixture::SetUp();
    device->SetDemoUrl(server.BaseUrl());
    device->SetDemoServer(&server);
  }
  void TearDown() override {
    BootFixture::TearDown();
    engine::http::Shutdown();
    server.Stop();
    com::kelvane::glowtide::ApplyConnectivitySettings({});
  }

  glowtide::app::LoopbackServer server{kDemoContent};
};

}  // namespace app_test
