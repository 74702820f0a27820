/*
 * Gives the code that builds the basketball objects and the code that looks for them one spelling
 * of each string. The builder copies the tags into an object's tag field and creates children
 * under the object names, while the last group holds the keys of registered build functions. A
 * string typed out elsewhere would stop matching once its constant changed.
 */
#pragma once
// Physics tags the basketball's contacts read, and the names of the template's objects that sessions press,
// locate and find.
#include <string_view>

namespace com::kelvane::glowtide::basketball_names {
// Tags.
inline constexpr std::string_view kPointCollider1 = "PointCollider1";
// The lower of the two scoring volumes, from 0.02 to 0.5 m below the rim's centre; it overlaps the
// first one down to 0.25 m.
inline constexpr std::string_view kPointCollider2 = "PointCollider2";
inline constexpr std::string_view kRim = "Rim";
inline constexpr std::string_view kFloor = "BBallFloor";
// Shared by the rim's solid ring and both boards, so the tag alone doesn't tell which of them a
// ball hit.
inline constexpr std::string_view kObstacle = "GameObstacle";

// Objects.
inline constexpr std::string_view kController = "BasketballController";
inline constexpr std::string_view kHoop = "Hoop";
inline constexpr std::string_view kRimBone = "RimBone";
inline constexpr std::string_view kNetBone = "NetBone";
inline constexpr std::string_view kEvergreenBoard = "EvergreenBoard";
inline constexpr std::string_view kDosBoard = "DOSBoard";
inline constexpr std::string_view kBoardShadow = "BoardShadow";
inline constexpr std::string_view kFloorCollider = "BBallFloorCollider";
inline constexpr std::string_view kSceneBall = "Basketball";
inline constexpr std::string_view kShadowTemplateObject = "BallShadowTemplate";
inline constexpr std::string_view kCanvas = "BasketballCanvas";
inline constexpr std::string_view kSlider = "BasketballShotSlider";
inline constexpr std::string_view kTutorial = "BasketballTutorial";
inline constexpr std::string_view kTutorialText = "BasketballTutorialText";
inline constexpr std::string_view kTutorialNext = "BasketballTutorialNext";
inline constexpr std::string_view kTutorialPrevious = "BasketballTutorialPrevious";
inline constexpr std::string_view kLives = "BasketballLives";
inline constexpr std::string_view kLivesDisplay = "BasketballLivesDisplay";
inline constexpr std::string_view kCountdown = "BasketballCountdown";
inline constexpr std::string_view kGameOverText = "BasketballGameOver";
inline constexpr std::string_view kEndScreen = "BasketballEndScreen";
inline constexpr std::string_view kPlayAgain = "BasketballPlayAgain";
inline constexpr std::string_view kDosEndScreen = "BasketballDosEndScreen";
inline constexpr std::string_view kGoToFeed = "BasketballGoToFeed";
inline constexpr std::string_view kFirework1 = "BasketballFirework1";
inline constexpr std::string_view kFirework2 = "BasketballFirework2";

// Templates the pool copies its balls and shadows from.
inline constexpr std::string_view kBallTemplate = "BasketballBall";
// The pool gets this key as a string; the object named by kShadowTemplateObject is made by the
// same build function.
inline constexpr std::string_view kShadowTemplate = "BasketballBallShadow";
}  // namespace com::kelvane::glowtide::basketball_names
