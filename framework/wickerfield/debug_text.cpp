#include "framework/wickerfield/debug_text.hpp"


namespace Wickerfield {

DebugText::DebugText() { instance_ = this; }

DebugText::~DebugText() {
  if (instance_ == this) instance_ = nullptr;
}

void DebugText::Log(std::string_view message, float seconds) { Log(message, Color32{255, 255, 255, 255}, seconds); }

void DebugText::Log(std::string_view message, Color32 colour, float seconds) {
  if (instance_ == nullptr) return;
  instance_->messages_.push_back(Message{std::string(message), seconds, colour});
}

void DebugText::LogError(std::string_view message, float seconds) { Log(message, Color32{255, 0, 0, 255}, seconds); }

void DebugText::Update(float deltaTime) {
  // Marked indices are ascending; erase from the back so the rest stay valid.
  for (auto it = removeMessages_.rbegin(); it != removeMessages_.rend(); ++it)
    messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(*it));
  removeMessages_.clear();

  for (std::size_t i = 0; i < messages_.size(); ++i) {
    messages_[i].displayTimer -= deltaTime;
    if (messages_[i].displayTimer < 0.0f) removeMessages_.push_back(i);
  }

  _textBuffer.clear();
  for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
    _textBuffer += "<color=#" + Extensions::ToHex(it->textColor) + ">" + it->text + "</color>\n";
}

}  // namespace Wickerfield
