/*
 * Holds compile-time strings, with no logic or state, so that code naming an object or template
 * and code looking it up can share one spelling.
 */
#pragma once
// Object and template names of the clue hunt's landing screen, medal menu and tooltips.
#include <string_view>

namespace com::kelvane::glowtide::hunt_menu_names {
inline constexpr std::string_view kLandingCanvas = "HuntTheHintCanvas";
inline constexpr std::string_view kLandingObject = "HuntTheHint";
inline constexpr std::string_view kLandingPreGame = "HTHPreGame";
inline constexpr std::string_view kLandingLive = "HTHLive";
inline constexpr std::string_view kLandingPlayButton = "HTHPlayButton";
inline constexpr std::string_view kLandingMedalsButton = "HTHMedalsButton";
inline constexpr std::string_view kLandingCloseButton = "HTHLandingCloseButton";
// The landing's score bars, portrait then landscape, and their words: names of their own, apart from the
// medal menu's, which stays loaded beside the landing.
inline constexpr std::string_view kLandingScoreBars[2] = {"LandingScoreBarPortrait", "LandingScoreBarLandscape"};
inline constexpr std::string_view kLandingLevelText = "LandingLevelText";
inline constexpr std::string_view kLandingXpText = "LandingXpText";

// The medal menu's names stay in use across scene loads, so a scene object given one of them would
// make a lookup by name ambiguous.
inline constexpr std::string_view kMedalMenuObject = "HTHMainMenu";
inline constexpr std::string_view kMedalMenuOverlay = "HTHMainMenuOverlay";
inline constexpr std::string_view kMedalMenuUi = "HTHMainMenuUI";
inline constexpr std::string_view kMedalMenuCloseButton = "HTHMainMenuCloseButton";
inline constexpr std::string_view kMedalMenuPlayButton = "HTHMainMenuPlayButton";
inline constexpr std::string_view kMedalMenuPlayText = "PlayButtonText";
// The menu and the tooltip hang under the same kept canvas, so their play captions need different
// names.
inline constexpr std::string_view kMedalMenuTooltipPlayText = "TooltipPlayButtonText";
// Score bars and header panels, portrait then landscape.
inline constexpr std::string_view kScoreBars[2] = {"ScoreBarPortrait", "ScoreBarLandscape"};
// Indexed like the bars above: 0 is portrait and 1 landscape, so one index picks a matching bar
// and panel.
inline constexpr std::string_view kScorePanels[2] = {"ScorePanelPortrait", "ScorePanelLandscape"};
// Unlike the bars, the fill, badge and texts have one name for both orientations, so the name
// alone doesn't say which layout a part belongs to.
inline constexpr std::string_view kScoreFill = "ScoreBarFill";
inline constexpr std::string_view kScoreLevelBadge = "LevelBadge";
inline constexpr std::string_view kScoreLevelText = "LevelText";
inline constexpr std::string_view kScoreXpText = "XpText";
inline constexpr std::string_view kMedalList = "MedalCollectionList";
// Not unique: the games menu's hero and indicator strips and the pack list also name their
// scrolled child "Content" under the same kept canvas, so search beneath the medal list, not the
// whole world.
inline constexpr std::string_view kMedalListContent = "Content";
inline constexpr std::string_view kMedalsTooltip = "SQSMedalsTooltip";

// The "HTH/" prefix is part of a template's key, so registration and use must both pass the whole
// string.
inline constexpr std::string_view kCollectionRowTemplate = "HTH/MedalCollectionRow";
inline constexpr std::string_view kCollectionSpacerTemplate = "HTH/MedalCollectionSpacer";
// Separate from the tile heading the menu, an object named "HTHButtonMedal" that AddMedalTile
// makes.
inline constexpr std::string_view kMedalTileTemplate = "HTH/MedalTile";
inline constexpr std::string_view kRowTitle = "CollectionName";
inline constexpr std::string_view kRowCount = "CollectedNumber";
inline constexpr std::string_view kRowMedals = "Medals";
inline constexpr std::string_view kTileName = "MedalName";
inline constexpr std::string_view kTileProgress = "MedalProgress";
inline constexpr std::string_view kTileBackground = "MedalBackground";
inline constexpr std::string_view kTilePicture = "MedalImage";
inline constexpr std::string_view kTilePadlock = "Padlock";
inline constexpr std::string_view kTileCount = "MedalCount";
}  // namespace com::kelvane::glowtide::hunt_menu_names
