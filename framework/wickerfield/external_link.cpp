/*
 * Hands an address to the browser once its form has passed: an http or https scheme, something
 * after it that can begin a host, and no spaces or control characters. Whether the host exists is
 * not looked at.
 */
#include "framework/wickerfield/external_link.hpp"

#include <cctype>
#include <string>

#include "engine/browser.hpp"
#include "engine/log.hpp"

namespace Wickerfield {
namespace {

// prefix must be given in lower case, since only text is lowered before comparing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Printable form for the log: control characters would let an address forge log lines.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
  return out;
}

}  // namespace

bool ExternalLink::IsWebAddress(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() == rest || url[rest] == '/') return false;  // no host
  for (char c : url)
    if (c == ' ' || std::iscntrl(static_cast<unsigned char>(c))) return false;
  return true;
}

void ExternalLink::GoToURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    engine::log::Error("ExternalLink: not a web address, not opened: \"" + Printable(url) + "\"");
    return;
  }
  engine::browser::OpenURL(std::string(url));
}

}  // namespace Wickerfield
