#pragma once
// Opens a web address in the device's browser, for button bindings.
#include <string_view>

#include "engine/object.hpp"

namespace Wickerfield {

class ExternalLink : public engine::Component {
 public:
  // Only http and https addresses are handed on: a scene-bound address must not start another
  // app through its scheme. Anything else is logged and dropped.
  void GoToURL(std::string_view url);

  // "http://" or "https://" (any case) followed by a host, with no spaces or control characters.
  static bool IsWebAddress(std::string_view url);
};

}  // namespace Wickerfield
