#pragma once
// A device that takes session lines, with what it answers on stdout kept per run of lines.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "engine/screen.hpp"
#include "tests/support/device_fixture.hpp"

namespace test_support {

class CommandDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    engine::screen::SetSize(1080, 1920);
    device = std::make_unique<com::kelvane::glowtide::app::Device>(answers);
  }
  void TearDown() override {
    device.reset();
    DeviceTest::TearDown();
  }
  // The answers to these lines only.
  std::string Run(const std::vector<std::string>& lines) {
    answers.str("");
    for (const auto& l : lines) device->HandleLine(l);
    return answers.str();
  }
  std::string Run(const char* line) { return Run(std::vector<std::string>{line}); }

  std::ostringstream answers;
  std::unique_ptr<com::kelvane::glowtide::app::Device> device;
};

}  // namespace test_support
