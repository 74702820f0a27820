#include "app/stream_host.hpp"

#include <stdexcept>

#include "bridge/native_bridge.hpp"

namespace com::kelvane::glowtide::app {

void LineChannel::CallStatic(const std::string& class_name, const std::string& method, const std::string& text) {
  if (class_name != NativeBridge::ANDROIDS_ORVEX_BRIDGE)
    throw std::runtime_error("ClassNotFoundException: " + class_name);
  if (method != NativeBridge::ANDROIDS_METHOD)
    throw std::runtime_error("NoSuchMethodError: " + class_name + "." + method);
  // Flushed at once: the host may be waiting for this very line.
  out_ << text << '\n' << std::flush;
}

void StreamLogSink::Write(engine::LogLevel level, std::string_view text) {
  const char* tag = level == engine::LogLevel::Info ? "[I] " : level == engine::LogLevel::Warning ? "[W] " : "[E] ";
  out_ << tag << text << '\n' << std::flush;
}

}  // namespace com::kelvane::glowtide::app
