#pragma once
// Scene paths and the object names and tags that code and scenes agree on.
#include <string_view>

#include "engine/camera.hpp"

namespace com::kelvane::glowtide::scene_names {

// Scenes, by the path they are registered under. The boot scene is loaded once, at start.
inline constexpr std::string_view kBootScene = "Scenes/Boot";
inline constexpr std::string_view kLobbyScene = "Scenes/Lobby";
inline constexpr std::string_view kMarkersScene = "Scenes/Markers";
inline constexpr std::string_view kDayOfShowScene = "Scenes/DayOfShow";
inline constexpr std::string_view kIdleScene = "Scenes/Idle";

// The host sends its messages to this object; the name is agreed with the host.
inline constexpr std::string_view kNativeBridgeObject = "NativeBridge";
inline constexpr std::string_view kDebugMenuObject = "DebugMenu";
inline constexpr std::string_view kMainCameraObject = "Main Camera";
inline constexpr std::string_view kMainCameraTag = engine::kMainCameraTag;
inline constexpr std::string_view kLightObject = "Directional Light";

// Boot scene objects: the managers kept across loads, and the start-up chain (not kept).
inline constexpr std::string_view kManagersObject = "Managers";
inline constexpr std::string_view kSoundPlayerObject = "SoundPlayer";
inline constexpr std::string_view kStartUpObject = "StartUp";
inline constexpr std::string_view kIdleModeObject = "IdleMode";

// The permission screens, kept across loads. Sessions and tests press their buttons by these names.
inline constexpr std::string_view kPermissionCanvas = "PermissionCanvas";
inline constexpr std::string_view kAllowCameraObject = "AllowCamera";
inline constexpr std::string_view kAllowSaveObject = "AllowSave";
inline constexpr std::string_view kPermissionPanel = "Panel";
inline constexpr std::string_view kAllowMessage = "AllowMsg";
inline constexpr std::string_view kErrorMessage = "ErrorMsg";
inline constexpr std::string_view kContinueButton = "Continue";
inline constexpr std::string_view kCancelButton = "Cancel";
inline constexpr std::string_view kSettingsButton = "Settings";

// The screens kept across loads: the sticker screen and its rail, the download prompts, the notices and
// the objects the data manager holds (it sits under the managers).
inline constexpr std::string_view kScreensCanvas = "ScreensCanvas";
inline constexpr std::string_view kPopupsCanvas = "PopupsCanvas";
// The notices, on a canvas above the permission screens': a notice that is shown can be pressed.
inline constexpr std::string_view kNoticesCanvas = "NoticesCanvas";
inline constexpr std::string_view kDataManagerObject = "DataManager";
inline constexpr std::string_view kPackButtonList = "PackButtonList";
inline constexpr std::string_view kStickerButton = "StickerButton";

// The AR objects of the lobby, markers and day-of-show scenes.
inline constexpr std::string_view kArControllerObject = "ARController";
inline constexpr std::string_view kAnchorControllerObject = "ARAnchorController";
inline constexpr std::string_view kPlacementPromptCanvas = "PlacementPromptCanvas";
inline constexpr std::string_view kPlacementPrompt = "PlacementPrompt";
inline constexpr std::string_view kPlacementPromptText = "PlacementPromptText";
inline constexpr std::string_view kAnchorStageObject = "AnchorStage";
inline constexpr std::string_view kContentContainerObject = "ARContent";
inline constexpr std::string_view kArTickObject = "ARTick";
inline constexpr std::string_view kArTickAnimator = "Tick";
inline constexpr std::string_view kArTargetObject = "Target";
inline constexpr std::string_view kArTargetPulse = "TargetPulse";
inline constexpr std::string_view kPlaneIndicatorObject = "PlaneIndicator";
inline constexpr std::string_view kContentLoaderObject = "ARObjectLoader";
inline constexpr std::string_view kPreloaderObject = "ARPreloader";
inline constexpr std::string_view kPreloaderIndicator = "Indicator";
// The effects of a 2D sticker's placement and removal.
inline constexpr std::string_view kStickerPortalTemplate = "StickerPortal";
inline constexpr std::string_view kStickerSmokeTemplate = "StickerSmoke";
inline constexpr std::string_view kStickerSparksTemplate = "StickerSparks";

// What the games leave outside their templates, removed when the games menu is entered.
inline constexpr std::string_view kMalletParentObject = "MalletParent";
inline constexpr std::string_view kMalletRestingPositionObject = "MalletRestingPosition";
inline constexpr std::string_view kMittObject = "Mitt";
inline constexpr std::string_view kFootballBallTemplate = "FootballBall";
inline constexpr std::string_view kFootballDirectionPointTemplate = "FootballDirectionPoint";

// The lobby's objects. Sessions and tests press the buttons by these names.
inline constexpr std::string_view kLobbyCanvas = "MainUICanvas";
inline constexpr std::string_view kLobbyObject = "EvergreenUI";
inline constexpr std::string_view kLobbyMenu = "Menu";
inline constexpr std::string_view kLobbyCloseButton = "LobbyCloseButton";
inline constexpr std::string_view kLobbyHuntTile = "HuntTheHintButton";
inline constexpr std::string_view kLobbyGamesTile = "InteractiveButton";
inline constexpr std::string_view kLobbyStickersTile = "StickersButton";
inline constexpr std::string_view kLobbyPlayLiveNow = "HTHPlayLiveNow";
inline constexpr std::string_view kLobbyNewStickersBadge = "NewStickersBadge";
// Where the show-mode tiles go.
inline constexpr std::string_view kLobbyShowModeTiles = "DosModeTiles";
inline constexpr std::string_view kLobbyDownloadStickers = "DownloadStickers";
inline constexpr std::string_view kLobbyCollectedPopup = "CollectedPopup";
inline constexpr std::string_view kLobbyCurrentCollectionPopup = "CurrentCollectionPopup";
inline constexpr std::string_view kLobbyAwardPopup = "AwardPopup";
inline constexpr std::string_view kEvergreenIntroObject = "EvergreenIntro";
inline constexpr std::string_view kEvergreenIntroScreen = "IntroScreen";
inline constexpr std::string_view kEvergreenIntroOkay = "IntroOkayButton";
inline constexpr std::string_view kNewTooltipObject = "NewTooltip";

// The games menu and the sticker-pack menu, kept across loads. A hero cell's start button is named
// "Start_" + the game's id.
inline constexpr std::string_view kGamesObject = "Games";
inline constexpr std::string_view kGamesPanel = "GamesPanel";
inline constexpr std::string_view kGamesRailObject = "GamesCarousel";
inline constexpr std::string_view kGamesHeroCarouselObject = "GamesHeroCarousel";
inline constexpr std::string_view kGamesIndicatorCarouselObject = "GamesIndicatorCarousel";
inline constexpr std::string_view kGamesBackButton = "GamesBackButton";
inline constexpr std::string_view kGameInstructionsObject = "InstructionsGame";
// The placement instructions of the games menu; apart from the day-of-show scene's "Instructions".
inline constexpr std::string_view kGamesInstructionsPanel = "GamesInstructions";
inline constexpr std::string_view kGamesHeaderBand = "GamesHeaderBand";
inline constexpr std::string_view kGamesRailCellTemplate = "GamesCarouselItem";
inline constexpr std::string_view kGamesRailContentTemplate = "GamesCarouselContent";
inline constexpr std::string_view kGamesHeroCellTemplate = "GamesHeroCarouselItem";
inline constexpr std::string_view kGamesIndicatorCellTemplate = "GamesIndicatorCarouselItem";
inline constexpr std::string_view kPacksObject = "Packs";
inline constexpr std::string_view kPacksPanel = "PacksPanel";
inline constexpr std::string_view kPacksCloseButton = "PacksCloseButton";
inline constexpr std::string_view kPacksHeaderBand = "PacksHeaderBand";
// A pack's button is named "PackButton_" + the pack's id.
inline constexpr std::string_view kPackButtonTemplate = "PackButton";
inline constexpr std::string_view kPackButtonBigTemplate = "PackButtonBig";

// Object templates of the authored content, named by the asset bundles' template assets.
inline constexpr std::string_view kWhackAMoleTemplate = "WhackAMoleGame";
inline constexpr std::string_view kBaseballTemplate = "BaseballGame";
inline constexpr std::string_view kFootballTemplate = "FootballGame";
inline constexpr std::string_view kBasketballTemplate = "BasketballGame";
inline constexpr std::string_view kBasketballDosTemplate = "BasketballDosGame";
inline constexpr std::string_view kAuthoredStickerTemplate = "AuthoredSticker";
// The sticker templates built into the app: the blank one plays a downloaded sprite sheet.
inline constexpr std::string_view kBlankStickerTemplate = "BlankSticker";
inline constexpr std::string_view kBallStickerTemplate = "BallSticker";
inline constexpr std::string_view kSlimeStickerTemplate = "SlimeSticker";
inline constexpr std::string_view kBlimpStickerTemplate = "BlimpSticker";
inline constexpr std::string_view kWendricStickerTemplate = "WendricSticker";
inline constexpr std::string_view kPellamStickerTemplate = "PellamSticker";
// Parts of the sticker templates.
inline constexpr std::string_view kStickerSpriteObject = "Sprite";
inline constexpr std::string_view kStickerShadowObject = "DropShadow";
inline constexpr std::string_view kStickerModelObject = "Model";

}  // namespace com::kelvane::glowtide::scene_names
