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
  const std::string_view tag =
      level == engine::LogLevel::Info ? "[I] " : level == engine::LogLevel::Warning ? "[W] " : "[E] ";
  // One write a line: the error stream is unbuffered, and each piece put on it would be a write of its own.
  std::string line;
  line.reserve(tag.size() + text.size() + 1);
  line.append(tag);
  engine::log::AppendPrintable(line, text);
  line.push_back('\n');
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
}

}  // namespace com::kelvane::glowtide::app
