/*
 * Sends each log message to one process-wide sink, which starts as stderr and can be swapped at
 * run time. Info, Warning and Error go through Emit, which picks up the current sink under a
 * global mutex and then calls its Write. The stderr sink escapes control bytes so that a message
 * stays on one line, while the capture sink stores the raw text under its own mutex for later
 * searching.
 */
#include "engine/log.hpp"

#include <cstdio>

namespace engine {

namespace {
std::mutex g_sink_mutex;
std::shared_ptr<LogSink>& SinkSlot() {
  static std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
  return sink;
}
void Emit(LogLevel level, std::string_view text) {
  // This copy keeps the sink alive if SetSink replaces it meanwhile, and lets Write run without
  // the global mutex held, so a slow sink doesn't block SetSink.
  std::shared_ptr<LogSink> sink;
  {
    std::lock_guard lock(g_sink_mutex);
    sink = SinkSlot();
  }
  if (sink) sink->Write(level, text);
}
}  // namespace

void StderrSink::Write(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Info ? "[I] " : level == LogLevel::Warning ? "[W] " : "[E] ";
  std::string line;
  // Four bytes of tag plus the newline; escapes can still make the line grow past this.
  line.reserve(text.size() + 5);
  line.append(tag);
  log::AppendPrintable(line, text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<CaptureSink::Line> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Takes no lock here because Count locks mutex_ itself.
bool CaptureSink::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool CaptureSink::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

int CaptureSink::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

namespace log {
void AppendPrintable(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto printable = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text intact.
    return byte >= 0x20 && byte != 0x7f;
  };
  for (std::size_t at = 0; at < text.size();) {
    // A run of printable bytes, most often the whole text, goes in at once rather than byte by byte.
    std::size_t end = at;
    while (end < text.size() && printable(text[end])) ++end;
    line.append(text.data() + at, end - at);
    if (end == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[end]);
    at = end + 1;
    switch (byte) {
      case '\t': line.push_back('\t'); break;
      case '\0': line.append("\\0"); break;
      case '\n': line.append("\\n"); break;
      case '\r': line.append("\\r"); break;
      default:
        line.append("\\x");
        // High digit first: byte 0x1b gives 1, then b, so the line gets \x1b.
        line.push_back(kHex[byte >> 4]);
        line.push_back(kHex[byte & 0xf]);
    }
  }
}
std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(g_sink_mutex);
  // Plain auto copies the pointer, so the old sink survives the assignment below.
  auto previous = SinkSlot();
  SinkSlot() = sink ? std::move(sink) : std::make_shared<StderrSink>();
  return previous;
}
void Info(std::string_view text) { Emit(LogLevel::Info, text); }
void Warning(std::string_view text) { Emit(LogLevel::Warning, text); }
void Error(std::string_view text) { Emit(LogLevel::Error, text); }
}  // namespace log

}  // namespace engine
