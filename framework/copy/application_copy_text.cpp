/*
 * Finds the text component on the same object, then replaces its string with the copy for the
 * stored key. SetKey alone shows nothing new until UpdateText runs again.
 */
#include "framework/copy/application_copy_text.hpp"

#include "engine/ui/text.hpp"
#include "framework/copy/copy_text_lookup.hpp"

namespace com::kelvane::utils {

void ApplicationCopyText::SetKey(const std::string& key) {
  if (key != _key) _key = key;
}

void ApplicationCopyText::UpdateText() {
  // Points at the component's own string, so the assignment at the end changes the component
  // itself. The first kind found wins and the others are left alone.
  std::string* target = nullptr;
  if (auto* text = gameObject().GetComponent<engine::ui::Text>())
    target = &text->text;
  else if (auto* mesh = gameObject().GetComponent<engine::ui::TextMesh>())
    target = &mesh->text;
  else if (auto* pro = gameObject().GetComponent<engine::ui::TextPro>())
    target = &pro->text;
  if (target == nullptr) return;

  // The caps flag is read on every call, so a change to it shows at the next UpdateText.
  if (auto copy = CopyTextFor(_key, isAllCaps)) *target = std::move(*copy);
}

}  // namespace com::kelvane::utils
