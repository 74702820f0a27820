#pragma once
// Record of one clue-hunt tile image ("default", "live" or "medal").
#include <string>
#include <string_view>

class ButtonUIConfig {
 public:
  ButtonUIConfig(const std::string& imageUrl, const std::string& btnId);

  std::string id;
  std::string buttonImage_bg;  // source address as configured
  std::string buttonImage_bgPath;
  std::string uniqueId;        // its cache id
  bool buttonImageDownloaded = false;

  // The cache id computed again from the address.
  std::string UniqueId() const;
  // The first 36-character asset id in the address; empty when there is none.
  static std::string CloudfrontIdForURL(std::string_view url);
  // Upper-case hexadecimal MD5 of the text's bytes.
  static std::string CalculateMD5Hash(std::string_view input);
};
