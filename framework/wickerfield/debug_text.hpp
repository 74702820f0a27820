#pragma once
// On-screen log: timed, coloured messages, newest first, as rich text.
// The component part (finding the UI text and writing text() into it every
// frame) sits on top of this.
#include <string>
#include <string_view>
#include <vector>

#include "framework/wickerfield/extensions.hpp"

namespace Wickerfield {

class DebugText {
 public:
  struct Message {
    std::string text;
    float displayTimer = 0.0f;  // seconds left
    Color32 textColor;
  };

  // The newest one created is the instance; destroying it leaves none.
  DebugText();
  ~DebugText();
  DebugText(const DebugText&) = delete;
  DebugText& operator=(const DebugText&) = delete;

  static DebugText* instance() { return instance_; }

  // Add a message to the instance; nothing happens without one.
  static void Log(std::string_view message, float seconds);
  static void Log(std::string_view message, Color32 colour, float seconds);
  static void LogError(std::string_view message, float seconds);

  // Once per frame: drops what expired last frame, counts down, rebuilds the text.
  void Update(float deltaTime);

  const std::string& text() const { return _textBuffer; }
  const std::vector<Message>& messages() const { return messages_; }

 private:
  static inline DebugText* instance_ = nullptr;
  std::vector<Message> messages_;
  std::vector<std::size_t> removeMessages_;  // indices marked last frame
  std::string _textBuffer;
};

}  // namespace Wickerfield
