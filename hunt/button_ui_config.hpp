#pragma once
// Record of one clue-hunt tile image ("default", "live" or "medal").
#include <string>

class ButtonUIConfig {
 public:
  ButtonUIConfig(const std::string& imageUrl, const std::string& btnId);

  std::string id;
  std::string buttonImage_bg;  // source address as configured
  std::string uniqueId;        // its cache id
  std::string buttonImage_bgPath;
  bool buttonImageDownloaded = false;
};
