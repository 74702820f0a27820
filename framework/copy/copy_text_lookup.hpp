#pragma once
// The text a copy-text component (application_copy_text.hpp) shows for its key;
// also for code that looks a key up the same way.
#include <optional>
#include <string>
#include <string_view>

namespace com::kelvane::utils {

// Empty key: the empty text. Unknown key: an error is logged and the result
// is none, so the text authored in the scene stays. Otherwise the table's
// text, upper-cased when isAllCaps is set.
std::optional<std::string> CopyTextFor(std::string_view key, bool isAllCaps);

}  // namespace com::kelvane::utils
