/*
 * Pages through the tutorial texts and mirrors the life and score counters on screen. Arrow
 * presses move a wrapping pointer in the shared text data, and ShowPage then brings text, arrows
 * and dots in line with it. The life and score displays subscribe to their holders' events while
 * enabled and also read the current value once in Start, since an event reports only later
 * changes.
 */
#include "games/baseball/tutorial_ui.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace BaseballGame::UI {

using Helper::RoutineHelper;

// With 4 pages, 4 becomes 0 and -1 becomes 3. With no pages the pointer ends at 0 or -1, neither a
// valid index, which is why Current checks the range.
void ListOfTextData::SetPointer(int value) {
  if (value < 0)
    pointer = TextCount() - 1;
  else if (value > TextCount() - 1)
    pointer = 0;
  else
    pointer = value;
}

std::string ListOfTextData::Current() const {
  return pointer >= 0 && pointer < TextCount() ? text[static_cast<std::size_t>(pointer)] : std::string();
}

std::string ListOfTextData::GetNextText() {
  SetPointer(pointer + 1);
  return Current();
}

std::string ListOfTextData::GetPreviousText() {
  SetPointer(pointer - 1);
  return Current();
}

void ListOfText::Init() {
  engine::log::Info("ListOfText Init");
  if (!listOfTextData) return;
  // Parks the pointer on the last page so that the NextText below wraps to the first and shows it
  // by the usual path: of 4 pages, 3 + 1 becomes 0.
  listOfTextData->SetPointer(listOfTextData->TextCount() - 1);
  if (previousButton) previousButton->SetActive(false);
  // Dots are made once; a later Init reuses them.
  if (points.empty()) InstantiatePoints(listOfTextData->TextCount());
  NextText();
}

void ListOfText::InstantiatePoints(int count) {
  engine::log::Info("ListOfText InstantiatePoints " + std::to_string(count));
  if (!point) return;
  // The authored dot stands for page 0, so the loop starts at 1: 4 pages need 3 copies. The order
  // matters, as SelectPoint uses the page number as the index.
  points.emplace_back(point);
  engine::Transform* parent = point->transform().parent();
  for (int k = 1; k < count && pointTemplate; ++k) {
    engine::GameObject* copy = engine::World::Create(point->gameObject().name, parent ? &parent->gameObject() : nullptr);
    pointTemplate(*copy);
    points.emplace_back(copy->GetComponent<engine::ui::Image>());
  }
}

void ListOfText::ShowPage(const std::string& page) {
  if (tutorialText) tutorialText->text = page;
  if (!listOfTextData) return;
  const int at = listOfTextData->Pointer();
  // The pointer could wrap, but the arrows hide at the ends: the first page has no previous arrow,
  // the last no next, and a single page has neither.
  if (nextButton) nextButton->SetActive(at != listOfTextData->TextCount() - 1);
  if (previousButton) previousButton->SetActive(at != 0);
  SelectPoint(at);
}

void ListOfText::NextText() {
  if (listOfTextData) ShowPage(listOfTextData->GetNextText());
}

void ListOfText::PreviousText() {
  if (listOfTextData) ShowPage(listOfTextData->GetPreviousText());
}

void ListOfText::BroadcastClickArrowOnTutorialGameEvent() {
  if (eventsForAnalytics) eventsForAnalytics->Broadcast(GameEvents::EventsType::GameInstructionsToggling);
}

void ListOfText::DeselectAllPoints() {
  for (auto& dot : points)
    if (dot) dot->color = deselectedPoint;
}

// An index without a dot leaves them all in the deselected colour.
void ListOfText::SelectPoint(int index) {
  DeselectAllPoints();
  if (index >= 0 && static_cast<std::size_t>(index) < points.size() && points[static_cast<std::size_t>(index)])
    points[static_cast<std::size_t>(index)]->color = currentTextPointColor;
}

void UILifes::Start() {
  if (lifeGO && lifes.empty() && lifesHolder) {
    // The authored icon is the first life, so a maximum of 3 adds 2 copies. What gets switched on
    // and off is each icon's first child, not the icon itself.
    std::vector<engine::GameObject*> icons{lifeGO.get()};
    for (int k = 1; k < lifesHolder->MaxLifes() && lifeTemplate; ++k) {
      engine::GameObject* copy = engine::World::Create(lifeGO->name, &gameObject());
      lifeTemplate(*copy);
      icons.push_back(copy);
    }
    for (engine::GameObject* icon : icons)
      if (icon->transform().childCount() > 0) lifes.emplace_back(&icon->transform().GetChild(0)->gameObject());
  }
  // Called again here in case the holder was not yet set when the component was enabled; the
  // Connected check prevents a double subscription.
  OnEnable();
  OnLifeChange();
}

void UILifes::OnEnable() {
  if (lifesHolder && !connection_.Connected())
    connection_ = lifesHolder->OnLifeChange.Connect([this] { OnLifeChange(); });
}

void UILifes::OnLifeChange() {
  if (!lifesHolder) return;
  for (int k = 0; k < lifesHolder->MaxLifes() && static_cast<std::size_t>(k) < lifes.size(); ++k) {
    engine::GameObject* marker = lifes[static_cast<std::size_t>(k)].get();
    if (marker == nullptr) continue;
    // With 2 of 3 lives left, markers 0 and 1 are on and marker 2 goes off. Testing activeSelf
    // first means only a marker that is still on starts the animation, so lives lost earlier do
    // not replay it.
    if (k < lifesHolder->Lifes()) {
      if (!marker->activeSelf()) marker->SetActive(true);
    } else if (marker->activeSelf()) {
      marker->SetActive(false);
      // The parent icon is animated because the marker itself has just been switched off.
      if (engine::Transform* icon = marker->transform().parent())
        StartRoutine(engine::RunSteps(LoseLife(&icon->gameObject())), "LoseLife");
    }
  }
}

engine::StepSequence UILifes::LoseLife(engine::Weak<engine::GameObject> icon) {
  // Lasts 0.3 when no timings are set.
  auto scale = RoutineHelper::TimerRoutine(gameTimings ? gameTimings->TimeForLoseLife() : 0.3f, [icon](float p) {
    if (icon) icon->transform().localScale = engine::Vec3(1.0f) * p;
  });
  co_yield std::move(scale);
}

void UIScore::Start() {
  OnEnable();
  if (scoreHolder) OnScoreUpdate(scoreHolder->Score());
}

void UIScore::OnEnable() {
  if (scoreHolder && !connection_.Connected())
    connection_ = scoreHolder->OnScoreUpdated.Connect([this](int score) { OnScoreUpdate(score); });
}

void UIScore::OnScoreUpdate(int newScore) {
  if (scoreText) scoreText->text = std::to_string(newScore);
}

}  // namespace BaseballGame::UI
