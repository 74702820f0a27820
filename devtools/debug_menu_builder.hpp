#pragma once
// The developer menu's layout and buttons, shared by the main scenes' menu and the clue-hunt scanner's.
#include <functional>
#include <string_view>

#include "engine/object.hpp"

class DebugMenuUI;

namespace com::kelvane::glowtide::debug_menu {

// The values the demo buttons carry.
inline constexpr std::string_view kDemoNotificationMessage = "Debug notification";
inline constexpr std::string_view kDemoNotificationContentId = "dos_content";
inline constexpr std::string_view kDemoAwardId = "badge_prize";
inline constexpr std::string_view kDemoTriggerId = "pellam";
inline constexpr int kCollectNextPack = 0;
inline constexpr int kTopSortingOrder = 1000;

struct Parts {
  engine::GameObject* panel = nullptr;
  engine::GameObject* toggle = nullptr;
  // With the buttons left for later: makes them in the panel.
  std::function<void()> buildButtons;
};

// Under `menuObject`: the panel with every button (or, with `buttonsLater`, the panel of their size and a
// step that makes them), then the toggle, labelled `toggleLabel`, outside it in row `toggleRow` down the
// left edge. Every object's name starts with `prefix`, so the two menus' buttons can be told apart.
Parts BuildContent(engine::GameObject& menuObject, std::string_view prefix, int toggleRow, std::string_view toggleLabel,
                   bool buttonsLater = false);

// The main scenes' menu on `menuObject`: a top-most screen-space canvas, the content, then the panel
// component, which collects the buttons and hides the panel.
DebugMenuUI* AddDebugMenu(engine::GameObject& menuObject);

}  // namespace com::kelvane::glowtide::debug_menu
