/*
 * Builds a row of cells from records, turns touches, buttons and deep links into scrolls, and
 * announces where the row comes to rest. Init makes the cells once assets are loaded or dummy
 * records exist, and state changes are ignored until it has run. A snap, button or link goes
 * through ScrollToItem, which enters Scrolling; the end of its tween enters Selected, where the
 * centred cell is compared with lastSelection to decide whether a new selection is announced. So
 * lastSelection has to be recorded before the row moves.
 */
#include "framework/ui/carousel.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "bridge/deep_linker.hpp"
#include "content/asset_loader.hpp"
#include "content/bundle_data.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"
#include "framework/ui/carousel_item.hpp"

namespace com::kelvane::ui {

using engine::Vec2;
namespace log = engine::log;

void Carousel::Awake() {
  CarouselBase::Awake();
  HideEmptyItemsMessage();
  // UpdateItemsForPosition blends with these two differences, so they must be set before the first
  // cell is styled.
  scaleMinDif = 1.0f - scaleMin;
  alphaMinDif = 1.0f - alphaMin;
  scrollRect = gameObject().GetComponent<engine::ui::ScrollRect>();
  if (scrollRect) scrolled_ = scrollRect->onValueChanged.Connect(Life(), [this](Vec2 p) { OnScroll(p); });
  if (nextButton) next_ = nextButton->onClick.Connect(Life(), [this] { ScrollToNextItem(); });
  if (prevButton) prev_ = prevButton->onClick.Connect(Life(), [this] { ScrollToPreviousItem(); });
  if (addItemButton) add_ = addItemButton->onClick.Connect(Life(), [this] { TestAppendItem(); });
  state_ = utils::StateMachine::OnStateChange.Connect(Life(), [this](utils::State s) { OnStateChange(s); });
  if (!useDummyData)
    assets_ = glowtide::AssetLoader::OnAssetsLoaded.Connect(Life(), [this] { OnAssetsLoaded(); });
}

void Carousel::Start() {
  if (useDummyData) LoadDummyData();
}

// The state machine and asset loader events do not belong to this object, and their callbacks
// capture it, so the connections are dropped here.
void Carousel::OnDestroy() {
  CarouselBase::OnDestroy();
  scrolled_.Reset();
  next_.Reset();
  prev_.Reset();
  add_.Reset();
  state_.Reset();
  assets_.Reset();
}

void Carousel::AddItem(BundleMetaRef meta) {
  engine::GameObject* cell = engine::Templates::Instantiate(itemTemplate, content ? &content->gameObject() : nullptr);
  if (cell == nullptr) {
    log::Error("=>Carousel::AddItem() no cell template [" + itemTemplate + "]");
    return;
  }
  // The new cell is already counted, so this is its own index. The x set from it is provisional:
  // UpdateDimensions places each cell anew.
  const int before = GetItemsCount() - 1;
  cell->layer = 5;  // "UI"
  cell->transform().localScale = engine::Vec3(1.0f);
  auto& rt = engine::ui::RectTransform::Ensure(*cell);
  rt.SetAnchoredPosition(Vec2(scaleMin * itemSize * static_cast<float>(before + 1), 0.0f));
  if (auto* item = cell->GetComponent<CarouselItem>()) {
    item->InitWithData(meta, this);
    item->LoadThumb();
    item->LoadBackground();
  } else {
    log::Error("=>Carousel::AddItem() the cell has no CarouselItem");
  }
  if (LaysOutEachCell()) UpdateDimensions();
}

// Auto-snap is switched off first, so the position changes made by the tween cannot make OnScroll
// start another snap.
void Carousel::ScrollToItem(int i, bool anim) {
  ChangeState(CarouselState::Scrolling);
  isAutoSnap = false;
  // A new scroll takes over from one still under way: both running, they fought over the row, and the
  // first to end announced a cell the row then moved on from.
  if (scrollTween_.IsActive()) scrollTween_.Kill();
  CarouselBase::ScrollToItem(i, anim);
}

// Reached only when a scroll runs to its end; one killed by a newer scroll announces nothing.
void Carousel::OnScrollTweenComplete() { ChangeState(CarouselState::Selected); }

void Carousel::OnPointerDown(engine::ui::PointerEventData&) {
  isAutoSnap = false;
  if (currentState != CarouselState::Scrolling || !TouchJoinsTheScroll()) lastSelection = GetSelectedId();
  log::Info("=>OnPointerDown() =========================>lastSelection[" + std::to_string(lastSelection) + "]");
}

// A slow release snaps at once, a fast one leaves the snap to OnScroll. With the default threshold
// of 100, a release at 60 snaps here, while one at 900 coasts until the speed has dropped to 100.
void Carousel::OnPointerUp(engine::ui::PointerEventData&) {
  if (GetItemsCount() == 0) return;
  if (GetDiff() <= stoppingTreshold) {
    if (scrollRect) scrollRect->StopMovement();
    ScrollToItem(GetSelectedId(), true);
  } else {
    isAutoSnap = true;
  }
}

void Carousel::OnBeginDrag(engine::ui::PointerEventData& data) {
  ChangeState(CarouselState::Scrolling);
  if (scrollRect) scrollRect->OnBeginDrag(data);
}

void Carousel::OnAssetsLoaded() { Init(); }

void Carousel::Init() {
  RemoveAll();
  AddItems(items);
  // No cell has index -1, so coming to rest on cell 0 straight after a rebuild still counts as a
  // new selection.
  lastSelection = -1;
  // In reverse order the first record sits at the right end, and the layout has just left the row
  // at 0.
  if (reverseOrder) SetNormalizedPosition(Vec2(1.0f, 0.0f));
  UpdateItemsForPosition(NormalizedPosition());
  hasInit = true;
  // Set directly rather than through ChangeState, so a rebuild announces neither a selection nor a
  // state change.
  currentState = CarouselState::Selected;
  CheckForEmptyItems();
}

void Carousel::DispatchOnContentDeepLinked(BundleMetaRef meta) {
  log::Info("=>Carousel::DispatchOnContentDeepLinked()");
  if (!OnContentDeepLinked.HasListeners()) {
    log::Info("=>Carousel::DispatchOnContentDeepLinked() NULL");
    return;
  }
  if (meta) log::Info("=>Carousel::OnContentDeepLinked[" + meta->id + "]");
  OnContentDeepLinked.Raise(meta);
}

// Returns whether the state changed. The new state is stored before the announcements, so handlers
// read it, and the selection is announced before the state. A drag that leaves cell 2 and settles
// on it again announces only the state.
bool Carousel::ChangeState(CarouselState s) {
  if (!hasInit || s == currentState) return false;
  previousState = currentState;
  currentState = s;
  if (s == CarouselState::Selected && GetSelectedId() != lastSelection) DispatchOnItemSelected();
  DispatchStateChanged();
  return true;
}

void Carousel::OnScroll(Vec2 newPosition) {
  UpdateItemsForPosition(newPosition);
  // ScrollToItem clears isAutoSnap, so one swipe gives one snap.
  if (isAutoSnap && GetDiff() <= stoppingTreshold && GetItemsCount() > 0) {
    if (scrollRect) scrollRect->StopMovement();
    ScrollToItem(FindNearestTo(newPosition), true);
  }
}

float Carousel::GetDiff() const { return scrollRect ? std::fabs(scrollRect->velocity().x) : 0.0f; }

void Carousel::ScrollToNextItem() {
  const int n = GetItemsCount();
  if (n == 0) return;
  lastSelection = GetSelectedId();
  log::Info("=>ScrollToNextItem() =========================>lastSelection[" + std::to_string(lastSelection) + "]");
  // Wraps round: with 5 cells, next from 4 goes to 0.
  ScrollToItem(lastSelection >= n - 1 ? 0 : lastSelection + 1, true);
}

void Carousel::ScrollToPreviousItem() {
  const int n = GetItemsCount();
  if (n == 0) return;
  lastSelection = GetSelectedId();
  log::Info("=>ScrollToPreviousItem() =========================>lastSelection[" + std::to_string(lastSelection) +
            "]");
  ScrollToItem(lastSelection <= 0 ? n - 1 : lastSelection - 1, true);
}

// Marks the centred cell as already known, so settling on it again is not announced as a
// selection.
void Carousel::SetLastSelection() {
  log::Info("=>SetLastSelection() =========================>lastSelection[" + std::to_string(lastSelection) + "]");
  lastSelection = GetSelectedId();
}

void Carousel::LoadFirst() {
  log::Info("=>Carousel::PreloadFirst()");
  if (items.empty() || StartDeepLinkedContent()) return;
  if (BundleMetaRef selected = RecordToPreload()) DispatchOnFirstPreloaded(selected);
}

// The flag is set only when someone was listening; without listeners a later call can still make
// the announcement.
void Carousel::DispatchOnFirstPreloaded(BundleMetaRef meta) {
  if (!OnFirstPreloaded.HasListeners()) return;
  OnFirstPreloaded.Raise(meta);
  hasPreloadedFirst = true;
}

// Returns true when a linked record was found and scrolled to. The link is resolved from its id if
// need be, and dropped if that yields no record. A record of another content type leaves the link
// untouched for a carousel of that kind. The list is searched for the same object first, then for
// an equal id.
bool Carousel::StartDeepLinkedContent() {
  log::Info("=>Carousel::StartDeepLinkedContent()");
  auto* linker = glowtide::DeepLinker::Instance();
  if (linker == nullptr) return false;
  if (!linker->contentMeta) {
    log::Info("=>Carousel::StartDeepLinkedContent() contentid[" + linker->contentId + "]");
    linker->SetDeepLink(linker->contentId);
  }
  log::Info("=>HERE 1");
  if (!linker->contentMeta) {
    log::Info("=>Carousel::ResetDeepLink()");
    linker->ResetDeepLink();
    return false;
  }
  log::Info("=>HERE 2");
  // Holds its own reference, because the record is still announced after the link is reset.
  const BundleMetaRef record = linker->contentMeta;
  if (record->contentType != static_cast<std::int32_t>(contentType)) return false;
  log::Info("=>HERE 3");
  for (const BundleMetaRef& meta : items) {
    if (!meta) continue;
    log::Info("meta.id =  " + meta->id);
    if (meta != record) continue;
    log::Info("Match " + meta->id);
    ScrollToItem(CellForLinked(record), false);
    linker->ResetDeepLink();
    // The deep-linked record is this visit's first announcement: later rebuilds place nothing.
    hasPreloadedFirst = true;
    DispatchOnContentDeepLinked(record);
    if (items.size() == 1) {
      log::Info("<=SPECIAL CASE=>");
      // LoadFirst enters this method again, so the link must have been reset by now.
      LoadFirst();
    }
    return true;
  }
  log::Info("=>HERE 4 - NO MATCH");
  const std::string id = linker->contentId;
  for (const BundleMetaRef& meta : items) {
    if (!meta || meta->id != id) continue;
    log::Info("2-Match " + id);
    ScrollToItem(CellForLinked(meta), false);
    linker->ResetDeepLink();
    hasPreloadedFirst = true;
    DispatchOnContentDeepLinked(meta);
    return true;
  }
  return false;
}

void Carousel::CheckForEmptyItems() {
  // Goes by the records, not the cells: a cell that could not be made does not bring up the
  // message.
  if (items.empty())
    ShowEmptyItemsMessage();
  else
    HideEmptyItemsMessage();
}

void Carousel::ShowEmptyItemsMessage() {
  if (emptyMessage) emptyMessage->SetActive(true);
}

void Carousel::HideEmptyItemsMessage() {
  if (emptyMessage) emptyMessage->SetActive(false);
}

void Carousel::LoadDummyData() {
  items.clear();
  for (int n = 1; n <= dummyDataItems; ++n) {
    auto meta = std::make_shared<glowtide::BundleMeta>();
    meta->title = "Item " + std::to_string(n);
    items.push_back(meta);
    gameObject().AddComponent<glowtide::BundleData>()->SetMeta(meta);
  }
  Init();
}

void Carousel::TestAppendItem() {
  auto meta = std::make_shared<glowtide::BundleMeta>();
  meta->title = "Item " + std::to_string(GetItemsCount() + 1);
  // The record goes in first: AppendItem makes a cell only when there are fewer cells than
  // records.
  items.push_back(meta);
  AppendItem(meta);
}

void Carousel::SetCellsActive(bool active, int except) {
  if (!content) return;
  int i = 0;
  // The index advances only while deactivating, the one case where it matters. With active false
  // and except 2, only the third cell stays on; -1 matches none.
  for (engine::Transform* child : content->transform().children())
    child->gameObject().SetActive(active || i++ == except);
}

}  // namespace com::kelvane::ui
