// The basketball game's screens on its own canvas: the shot slider on the right, pulled down from its rest
// at the top; the tutorial with its arrows; lives; the game-over text and the end screens. The day-of-show
// variant has a countdown over the board instead of lives.
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/ui/small_screen_sizes.hpp"
#include "games/basketball/basketball_inputs.hpp"
#include "games/basketball/basketball_names.hpp"
#include "games/basketball/basketball_screens.hpp"
#include "games/basketball/basketball_template_parts.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::basketball_template {

namespace {
namespace names = basketball_names;
namespace keys = copy_keys;
using engine::GameObject;
using engine::Vec2;
using engine::World;
using engine::ui::RectTransform;

const Vec2 kReferenceResolution(1080.0f, 1920.0f);
constexpr float kSliderMin = 1.0f;
constexpr float kSliderMax = 8.5f;
const Vec2 kSliderSize(160.0f, 800.0f);
// Its top below the backboard, which reaches down to some 80 units above the screen's middle and out to
// 365 right of it, so that the bar stands beside the ball's way up rather than over the board's edge.
const Vec2 kSliderAt(400.0f, -370.0f);
const Vec2 kButtonSize(200.0f, 140.0f);
const Vec2 kWideButtonSize(480.0f, 150.0f);
constexpr int kLifeIcons = 10;
const Vec2 kLifeIconSize(60.0f, 60.0f);
constexpr float kLifeFrame = 7.0f;
const Vec2 kLivesRowAt(0.0f, 850.0f);
const Vec2 kLivesRowSize(720.0f, 80.0f);
const Vec2 kLivesCounterSize(200.0f, 120.0f);
constexpr float kLivesGap = 24.0f;
constexpr int kFigureSize = 110;
// The end plates, below the hoop; each evergreen score's column: its width and its middle's distance from
// the plate's.
const Vec2 kEndPlateAt(0.0f, -560.0f);
const Vec2 kEndPlateSize(1000.0f, 560.0f);
const Vec2 kEndColumn(460.0f, 250.0f);
// Pixels: two lines of words at a small phone's least size.
constexpr float kEndMessageLeastHeight = 33.0f;

namespace palette = ui_building::palette;

GameObject* Rect(std::string_view name, GameObject& parent, Vec2 at, Vec2 size) {
  return ui_building::Box(name, &parent, at, size);
}

// Held at its distance from the top of the upright design, `at` being from its middle: a taller screen shows
// the backboard higher up the canvas, where a read-out kept from the middle came down over its top.
GameObject* FromTheTop(GameObject* go, Vec2 at) {
  auto& rect = RectTransform::Ensure(*go);
  rect.anchorMin = rect.anchorMax = Vec2(0.5f, 1.0f);
  rect.SetAnchoredPosition(at - Vec2(0.0f, kReferenceResolution.y * 0.5f));
  return go;
}

// A centred label, in the copy of `key` when one is given.
template <typename TextKind>
TextKind* Label(std::string_view name, GameObject& parent, Vec2 at, std::string_view key = {},
                int size = ui_building::text_size::kBody, Vec2 box = {800.0f, 120.0f}) {
  auto* text = ui_building::Captioned(ui_building::Label<TextKind>(name, &parent, at, box), size);
  return key.empty() ? text : ui_building::ShowsCopy(text, key);
}

// A score figure: the styled and the plain text of one number lie on each other in one style, so the two
// copies the end screen writes read as one.
template <typename TextKind>
TextKind* Figure(std::string_view name, GameObject& parent, Vec2 at, float width = 800.0f) {
  return Label<TextKind>(name, parent, at, {}, kFigureSize, {width, 160.0f});
}

engine::ui::Button* MakeButton(std::string_view name, GameObject& parent, Vec2 at) {
  return ui_building::PlainButton(name, &parent, at, kButtonSize);
}

// A screen of the game: a sheet that takes the touches landing on it.
GameObject* Sheet(std::string_view name, GameObject& canvas, Vec2 size, Vec2 at = {0.0f, 0.0f}) {
  return ui_building::Sheet(ui_building::Box(name, &canvas, at, size));
}

// The shot slider stands on the screen only while a round runs: it slides in from the right as the round
// starts and leaves with the end screen, rather than lying dim beside the tutorial's arrows and behind the
// end sheet.
struct ShotSlider {
  GameObject* go;
  CatapultTests* input;
  void Show() const {
    go->SetActive(true);
    input->ShowSlider();
  }
  void Hide() const { go->SetActive(false); }
};

ShotSlider BuildSlider(GameObject& canvas, BasketballGame& game) {
  GameObject* go = Rect(names::kSlider, canvas, kSliderAt, kSliderSize);
  go->AddComponent<engine::ui::Image>()->color = palette::kPanel;
  auto* slider = go->AddComponent<engine::ui::Slider>();
  slider->direction = engine::ui::Slider::Direction::TopToBottom;
  slider->SetMinValue(kSliderMin);
  slider->SetMaxValue(kSliderMax);
  slider->SetValueWithoutNotify(CatapultTests::kRestValue);
  slider->SetEnabled(false);
  auto* release = go->AddComponent<PointerReleaseEvent>();
  game.catapultSlider = slider;
  auto* catapult = game.gameObject().AddComponent<CatapultTests>();
  catapult->mainSlider = slider;
  Bind(slider->onValueChanged, *catapult, [catapult](float v) { catapult->OnTouchMove(v); });
  Bind(release->onPointerUp, *catapult, [catapult] { catapult->Movement(); });
  go->SetActive(false);
  return {go, catapult};
}

void BuildTutorial(GameObject& canvas, BasketballGame& game, const Variant& variant, ShotSlider slider) {
  // Below the hoop, which stands in the upper half of the screen however it is held: a child reads how to
  // shoot while looking at what to shoot at.
  GameObject* go = ui_building::Sheet(Rect(names::kTutorial, canvas, {0.0f, -420.0f}, {900.0f, 500.0f}));
  auto* panel = go->AddComponent<TutorialPanel>();
  panel->_panelRectTransform = RectTransform::Of(*go);
  panel->instructionsText = Label<engine::ui::TextPro>(names::kTutorialText, *go, {0.0f, 80.0f}, {},
                                                          ui_building::text_size::kBody, {840.0f, 300.0f});
  if (variant.evergreen)
    panel->instructionsVariables = {std::string(keys::EVERGREEN_BASKETBALL_INSTRUCTIONS_1),
                                    std::string(keys::EVERGREEN_BASKETBALL_INSTRUCTIONS_2)};
  else
    panel->instructionsVariables = {std::string(keys::DOS_BASKETBALL_INSTRUCTIONS_1)};
  engine::ui::Button* next = MakeButton(names::kTutorialNext, *go, {300.0f, -160.0f});
  engine::ui::Button* previous = MakeButton(names::kTutorialPrevious, *go, {-300.0f, -160.0f});
  // Arrows, as the other games' instruction pages have them: a bare plate does not say where it leads.
  ui_building::Caption(&next->gameObject(), ">");
  ui_building::Caption(&previous->gameObject(), "<");
  panel->nextButton = &next->gameObject();
  panel->previousButton = &previous->gameObject();
  // On a small phone the arrows grow for a fingertip: the plate grows to keep them on it below the words.
  auto* fit = go->AddComponent<com::kelvane::ui::PlateFitsItsRow>();
  fit->plate = go;
  fit->words = &panel->instructionsText->gameObject();
  fit->button = &next->gameObject();
  fit->buttonSize = kButtonSize;
  // The first page has no way back, and its words read, from the frame the game is placed in on.
  previous->gameObject().SetActive(false);
  panel->ShowInstructionText();
  Bind(next->onClick, *panel, [panel] { panel->ShowNextInstruction(); });
  Bind(previous->onClick, *panel, [panel] { panel->ShowPreviousInstruction(); });
  auto first = std::make_shared<engine::Event<>>();
  Bind(*first, game, [g = &game] { g->OnTutorialStart(); });
  panel->InstructionEvents = {first};
  Bind(panel->OnTutorialComplete, game, [g = &game, slider] {
    g->OnTutorialEnd();
    g->GameStart();
    slider.Show();
  });
}

void BuildLives(GameObject& canvas, BasketballGame& game) {
  // A row of decorative icons between the corner buttons, clear of them.
  GameObject* icons = ui_building::List(names::kLives, &canvas, kLivesRowAt, kLivesRowSize,
                                        ui_building::Grid(kLifeIconSize, {12.0f, 0.0f}));
  FromTheTop(icons, kLivesRowAt);
  auto* lives = icons->AddComponent<Lives>();
  lives->lifeCount = game.GameLives;
  // Each yellow icon framed in the dark of the game's other plates, shown and hidden with it: alone, the
  // icons vanish over a light camera picture.
  for (int i = 0; i < kLifeIcons; ++i) {
    engine::ui::Image* frame =
        ui_building::Picture("Life" + std::to_string(i), icons, {0.0f, 0.0f}, kLifeIconSize, palette::kPlate);
    ui_building::Picture("LifeIcon" + std::to_string(i), &frame->gameObject(), {0.0f, 0.0f},
                         kLifeIconSize - Vec2(2.0f * kLifeFrame), palette::kMark);
    lives->lives.emplace_back(frame);
  }
  // Laid out now: the row shows in the frame the game is placed in, before it would lay out its icons itself.
  icons->GetComponent<engine::ui::ListLayout>()->Arrange();
  // Under the row's right end, a gap apart from it, so the two read as two things.
  const Vec2 counterAt(400.0f, kLivesRowAt.y - kLivesRowSize.y / 2 - kLivesGap - kLivesCounterSize.y / 2);
  GameObject* counter = FromTheTop(Rect(names::kLivesDisplay, canvas, counterAt, kLivesCounterSize), counterAt);
  auto* display = counter->AddComponent<LivesDisplay>();
  display->livesVar = game.GameLives;
  // Read at a glance beside the icons, in the size of the game's other figures' captions, on a plate drawn
  // before it: white figures alone vanish over a light camera picture.
  ui_building::Backdrop(counter, palette::kPlate);
  display->livesText = ui_building::Captioned(counter->AddComponent<engine::ui::TextPro>(), ui_building::text_size::kBody);
  display->_rectTransform = RectTransform::Of(*counter);
  counter->SetActive(false);
  game.GameLivesDisplay = counter;
}

// The end plates' button along the plate's foot: grown for a fingertip on the smallest sideways phones it
// grows upwards past the room above the foot, where it stood past the plate.
const Vec2 kEndButtonAt(0.0f, -170.0f);
void KeepsOnThePlate(engine::ui::Button& button) {
  button.gameObject().GetComponent<com::kelvane::ui::FingertipSize>()->roomBelow =
      kEndPlateSize.y / 2 + kEndButtonAt.y - kWideButtonSize.y / 2;
}

void BuildEvergreenEnd(GameObject& canvas, BasketballGame& game, ShotSlider slider) {
  // On a dark plate: the white words would barely read over a light camera picture. The plate stops short
  // of the shot slider beside it, which stays up until the end screen comes.
  const Vec2 plate(2.0f * (kSliderAt.x - kSliderSize.x * 0.5f) - 20.0f, 200.0f);
  // Below the hoop, as the tutorial and the end plate after it stand: over the rim it hid what was missed.
  GameObject* over = Rect(names::kGameOverText, canvas, kEndPlateAt, plate);
  ui_building::Backdrop(over, palette::kSheet);
  auto* overText = Label<engine::ui::TextPro>("GameOverCaption", *over, {0.0f, 0.0f}, {},
                                              ui_building::text_size::kTitle, plate);
  overText->text = "Game Over";
  // Shown by a game's end only, from the frame the game is placed in on.
  over->SetActive(false);
  game.GameOverTextGO = over;

  // A short plate below the hoop, the two scores side by side over Play Again: the board, rim and net stay
  // in view above it, upright, sideways and on a tablet.
  GameObject* go = Sheet(names::kEndScreen, canvas, kEndPlateSize, kEndPlateAt);
  auto* screen = go->AddComponent<EvergreenBasketballEndScreen>();
  screen->scoreVar = game.GameScore;
  screen->highScore = game.HighScore;
  const Vec2 heading(kEndColumn.y, 190.0f), figure(kEndColumn.y, 50.0f);
  const Vec2 left(-1.0f, 1.0f);
  Label<engine::ui::TextPro>("YourScoreHeading", *go, heading * left, keys::EVERGREEN_BASKETBALL_YOUR_SCORE,
                             ui_building::text_size::kTitle, {kEndColumn.x, 120.0f});
  screen->scoreText = Figure<engine::ui::TextPro>("Score", *go, figure * left, kEndColumn.x);
  screen->scoreTextSTD = Figure<engine::ui::Text>("ScoreSTD", *go, figure * left, kEndColumn.x);
  Label<engine::ui::TextPro>("HighScoreHeading", *go, heading, keys::EVERGREEN_BASKETBALL_HIGH_SCORE,
                             ui_building::text_size::kTitle, {kEndColumn.x, 120.0f});
  screen->highScoreText = Figure<engine::ui::TextPro>("HighScore", *go, figure, kEndColumn.x);
  screen->hiScoreTextSTD = Figure<engine::ui::Text>("HighScoreSTD", *go, figure, kEndColumn.x);
  engine::ui::Button* again = ui_building::PlainButton(names::kPlayAgain, go, kEndButtonAt, kWideButtonSize);
  KeepsOnThePlate(*again);
  ui_building::CopyCaption(&again->gameObject(), keys::EVERGREEN_BASKETBALL_PLAY_AGAIN);
  go->SetActive(false);
  // The end screen takes the play view's read-outs off the screen: the lives counter's "00" beside the
  // score's "00" would read as a second score, and the game-over text would show through the sheet between
  // the figures. The next round's start shows the counter again.
  Bind(game.OnGameEndEventsEvergreen, *screen, [go, over, g = &game, slider] {
    if (auto* lives = g->GameLivesDisplay.get()) lives->SetActive(false);
    over->SetActive(false);
    slider.Hide();
    go->SetActive(true);
  });
  Bind(again->onClick, game, [g = &game, screen, go, over, slider] {
    screen->ReplayButtonClicked();
    go->SetActive(false);
    over->SetActive(false);
    g->GameStart();
    slider.Show();
  });
}

void BuildDosEnd(engine::GameObject& root, GameObject& canvas, BasketballGame& game, ShotSlider slider) {
  // The evergreen end plate's place and size, the score over the message over the way to the feed: the
  // board, rim and net stay in view above it.
  GameObject* go = Sheet(names::kDosEndScreen, canvas, kEndPlateSize, kEndPlateAt);
  auto* screen = go->AddComponent<DOSBasketballEndScreen>();
  screen->GameScore = game.GameScore;
  screen->scoreText = Figure<engine::ui::TextPro>("Score", *go, {0.0f, 170.0f});
  auto* message = Label<engine::ui::TextPro>("EndMessage", *go, {0.0f, 20.0f}, keys::DOS_BASKETBALL_END_SCREEN,
                                             ui_building::text_size::kCaption, {900.0f, 120.0f});
  // On the smallest sideways phones its words, raised to be read, take two lines where the box holds one and
  // the second ran down onto the way to the feed: the box grows upwards, under the score, to hold both.
  auto* tall = message->gameObject().AddComponent<com::kelvane::ui::FingertipSize>();
  tall->fingertip = kEndMessageLeastHeight;
  tall->grows = com::kelvane::ui::FingertipSize::Grows::HeightOnly;
  tall->roomBelow = 0.0f;
  engine::ui::Button* feed = ui_building::PlainButton(names::kGoToFeed, go, kEndButtonAt, kWideButtonSize);
  KeepsOnThePlate(*feed);
  ui_building::CopyCaption(&feed->gameObject(), keys::EVERGREEN_BASKETBALL_QUIT);
  go->SetActive(false);
  Bind(game.OnGameEndEventsDOS, *screen, [go, slider] {
    slider.Hide();
    go->SetActive(true);
  });
  Bind(feed->onClick, *screen, [screen] { screen->GoToFeedButtonClicked(); });

  // The round's clock stands over the board.
  GameObject* clock = World::Create(std::string(names::kCountdown), &root);
  clock->transform().localPosition = {0.0f, 2.5f, 0.75f};
  auto* timer = clock->AddComponent<CountDownTimer>();
  timer->countdownTimerValue = game.CountdownTimerValue;
  timer->timerText = clock->AddComponent<engine::ui::TextMesh>();
  // Its figures stand centred on the board's top edge, about a third of the board's height: whole over the
  // board in any screen shape instead of running from its middle off the screen's edge.
  timer->timerText->anchor = engine::ui::TextAnchor::LowerCenter;
  timer->timerText->characterSize = 0.2f;
  // White figures with a dark edge, readable over a light camera picture as over the board.
  timer->timerText->outline = ui_building::palette::kInk;
  Bind(game.OnGameStart, *timer, [timer] { timer->StartTimer(); });
  Bind(timer->OnTimerEnded, game, [g = &game] { g->OnGameEnd(); });
}
}  // namespace

void BuildCanvas(GameObject& root, BasketballGame& game, const Variant& variant) {
  GameObject* canvas = World::Create(std::string(names::kCanvas), &root);
  auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kReferenceResolution;
  // Turned or reshaped, the screen still holds the whole portrait design: HUD, tutorial and end screen.
  scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  canvas->AddComponent<engine::ui::Canvas>();
  const ShotSlider slider = BuildSlider(*canvas, game);
  BuildTutorial(*canvas, game, variant, slider);
  if (variant.evergreen) {
    BuildLives(*canvas, game);
    BuildEvergreenEnd(*canvas, game, slider);
  } else {
    BuildDosEnd(root, *canvas, game, slider);
  }
}

}  // namespace com::kelvane::glowtide::basketball_template
