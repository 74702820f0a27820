#pragma once
// A fresh engine on a device (not the editor) with the log captured.
#include <gtest/gtest.h>

#include <memory>

#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace test_support {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::host::SetIsEditor(false);
    sink = std::make_shared<engine::CaptureSink>();
    engine::log::SetSink(sink);
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::host::SetIsEditor(false);
    engine::log::SetSink(nullptr);
  }
  std::shared_ptr<engine::CaptureSink> sink;
};

}  // namespace test_support
