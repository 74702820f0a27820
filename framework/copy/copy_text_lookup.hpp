#pragma once
// The text a copy-text component shows for its key. The component itself
// (finding the text component beside it and writing this into it when created)
// sits on top of this.
#include <optional>
#include <string>
#include <string_view>

namespace com::kelvane::utils {

// Empty key: the empty text. Unknown key: an error is logged and the result
// is none, so the text authored in the scene stays. Otherwise the table's
// text, upper-cased when isAllCaps is set.
std::optional<std::string> CopyTextFor(std::string_view key, bool isAllCaps);

}  // namespace com::kelvane::utils
