#pragma once
// Logging to a replaceable sink. Log texts are diagnostics, never an interface.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Writes "[I] text" / "[W] text" / "[E] text" lines to stderr.
class StderrSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
};

// Keeps every line; tests assert on it.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view text) override;
  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

namespace log {
// Appends `text` to `line` with its control bytes written as \0, \n, \r or \xNN (tabs kept), so that
// a text carrying any of them, as a host message's words may, stays one readable line of a log.
void AppendPrintable(std::string& line, std::string_view text);
// Replaces the sink; nullptr restores stderr. Returns the previous one.
std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
}  // namespace log

}  // namespace engine
