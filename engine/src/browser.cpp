/*
 * Logs each URL asked for and keeps it in call order, without starting a browser, until a runtime
 * reset empties the list.
 */
#include "engine/browser.hpp"

#include <utility>

#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace engine::browser {
namespace {
std::vector<std::string> g_opened;

void EnsureResetHandler() {
  static const bool installed = [] {
    Runtime::AddResetHandler([] { g_opened.clear(); });
    return true;
  }();
  (void)installed;
}
}  // namespace

void OpenURL(std::string url) {
  EnsureResetHandler();
  log::Info("browser: open " + url);
  g_opened.push_back(std::move(url));
}

const std::vector<std::string>& OpenedURLs() { return g_opened; }

}  // namespace engine::browser
