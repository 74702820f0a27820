/*
 * Static log calls append to the current instance's list, and each Update ages that list and joins
 * it into one rich-text string. Expiry spans two frames: an index marked in one Update is erased
 * at the start of the next, so a message is still drawn once after its timer drops below zero.
 */
#include "framework/wickerfield/debug_text.hpp"

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/ui/text.hpp"

namespace Wickerfield {

void DebugText::Awake() {
  instance_ = this;
  textObj = gameObject().GetComponent<engine::ui::Text>();
  if (!textObj) engine::log::Warning("DebugText: no UI text on " + gameObject().name + "; messages are kept but not shown");
}

void DebugText::OnDestroy() {
  // A newer component may have taken over the pointer, and destroying an older one must not clear
  // it.
  if (instance_ == this) instance_ = nullptr;
}

void DebugText::Log(std::string_view message, float seconds) { Log(message, Color32{255, 255, 255, 255}, seconds); }

void DebugText::Log(std::string_view message, Color32 colour, float seconds) {
  if (instance_ == nullptr) return;
  // Appending at the back keeps the indices already waiting in removeMessages_ valid.
  instance_->messages_.push_back(Message{std::string(message), seconds, colour});
}

void DebugText::LogError(std::string_view message, float seconds) { Log(message, Color32{255, 0, 0, 255}, seconds); }

void DebugText::Update() {
  // Marked indices are ascending; erase from the back so the rest stay valid.
  for (auto it = removeMessages_.rbegin(); it != removeMessages_.rend(); ++it)
    messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(*it));
  removeMessages_.clear();

  const auto deltaTime = static_cast<float>(engine::time::DeltaTime());
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    messages_[i].displayTimer -= deltaTime;
    if (messages_[i].displayTimer < 0.0f) removeMessages_.push_back(i);
  }

  _textBuffer.clear();
  for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
    _textBuffer += "<color=#" + Extensions::ToHex(it->textColor) + ">" + it->text + "</color>\n";
  if (auto* text = textObj.get()) text->text = _textBuffer;
}

}  // namespace Wickerfield
