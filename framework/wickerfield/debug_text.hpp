#pragma once
// On-screen log: timed, coloured messages, newest first, as rich text in the UI text on the same
// object, rebuilt every frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "framework/wickerfield/extensions.hpp"

namespace engine::ui {
class Text;
}

namespace Wickerfield {

class DebugText : public engine::Component {
 public:
  struct Message {
    std::string text;
    float displayTimer = 0.0f;  // seconds left
    Color32 textColor;
  };

  // The newest one created; none once it has been destroyed.
  static DebugText* instance() { return instance_; }

  // Add a message to the instance; nothing happens without one.
  static void Log(std::string_view message, float seconds);
  static void Log(std::string_view message, Color32 colour, float seconds);
  static void LogError(std::string_view message, float seconds);

  const std::string& text() const { return _textBuffer; }
  const std::vector<Message>& messages() const { return messages_; }

 protected:
  // Becomes the instance and takes the UI text on its object.
  void Awake() override;
  // Drops what expired last frame, counts down by the frame time, rebuilds and shows the text.
  void Update() override;
  void OnDestroy() override;

 private:
  static inline DebugText* instance_ = nullptr;
  engine::Weak<engine::ui::Text> textObj;
  std::vector<Message> messages_;
  std::vector<std::size_t> removeMessages_;  // indices marked last frame
  std::string _textBuffer;
};

}  // namespace Wickerfield
