#pragma once
// The device's browser: addresses handed to the system's handler. The stand-in records them, oldest
// first, and forgets them at Runtime::Reset.
#include <string>
#include <vector>

namespace engine::browser {

// Hands the address to the device as it stands; deciding which addresses may be opened is the caller's.
void OpenURL(std::string url);
const std::vector<std::string>& OpenedURLs();

}  // namespace engine::browser
