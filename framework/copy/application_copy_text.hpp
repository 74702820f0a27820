#pragma once
// Puts one copy key's built-in text into the text component beside it, once, when created.
#include <string>
#include <utility>

#include "engine/object.hpp"

namespace com::kelvane::utils {

class ApplicationCopyText : public engine::Component {
 public:
  // The key and caps flag come from the scene, so they are known before the creation hook; add the
  // component after the text it fills.
  explicit ApplicationCopyText(std::string key = {}, bool allCaps = false)
      : isAllCaps(allCaps), _key(std::move(key)) {}

  bool isAllCaps = false;

  const std::string& Key() const { return _key; }
  // Stores the key only; the shown text changes at the next UpdateText.
  void SetKey(const std::string& key);

  // Writes the key's text into the first text kind present on this object: the UI toolkit's text,
  // then the text renderer's 3D text, then its UI text. An unknown key leaves the authored text.
  void UpdateText();

 protected:
  void Awake() override { UpdateText(); }

 private:
  std::string _key;
};

}  // namespace com::kelvane::utils
