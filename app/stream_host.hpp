#pragma once
// The host app's side on standard streams: every message the system sends to
// the host is one line of output; log lines go to another stream.
#include <ostream>
#include <string>
#include <string_view>

#include "engine/host.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide::app {

// The host's bridge class: one static method taking one text. Calls to any
// other class or method fail as they would on the device.
class LineChannel : public engine::host::Channel {
 public:
  explicit LineChannel(std::ostream& out) : out_(out) {}
  void CallStatic(const std::string& class_name, const std::string& method, const std::string& text) override;

 private:
  std::ostream& out_;
};

class StreamLogSink : public engine::LogSink {
 public:
  explicit StreamLogSink(std::ostream& out) : out_(out) {}
  void Write(engine::LogLevel level, std::string_view text) override;

 private:
  std::ostream& out_;
};

}  // namespace com::kelvane::glowtide::app
