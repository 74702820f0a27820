/*
 * Holds the in-memory content model: it files records into lists, unlocks them, answers lookups by
 * id and keeps track of what has been collected. An unlock finds the record, clears its locked
 * flag, appends it to the list its content type selects and then raises an event. Sticker lists
 * are kept per pack, and their index is also the pack's index in the data manager's configuration.
 * Some queries read those lists while others read the data manager's pack configurations, so
 * InitStickerLists has to size the lists to the packs before they are filled. Lists it replaces
 * stay alive until they are released, which lets the caller choose when that happens.
 */
#include "content/application_data.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "bridge/deep_linker.hpp"
#include "bridge/notification_qr_sender.hpp"
#include "content/shared_block.hpp"
#include "content/app_data_file.hpp"
#include "content/data_manager.hpp"
#include "engine/runtime.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"

namespace com::kelvane::glowtide {

namespace {

// Reset() leaves this many empty packs, so pack indexes 0 and 1 are usable before InitStickerLists
// gives the real count.
constexpr int kResetPackCount = 2;

// Each pack gets a list object of its own, so filling one never shows in another. A negative count
// gives no lists.
ApplicationData::PerPackLists NewPerPackLists(int count) {
  ApplicationData::PerPackLists lists;
  lists.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) lists.push_back(std::make_shared<BundleMetaList>());
  return lists;
}

// Every pack's configuration until ConfigureStickerList gives it its own:
// one empty list, shared, so it is never taken as a spare to be read over.
std::vector<std::shared_ptr<StickerConfigList>> NewConfigLists(int count) {
  // Allocated once and never deleted, so the shared empty list stays valid even while other
  // statics are being destroyed at exit.
  static const auto* const kNone = new std::shared_ptr<StickerConfigList>(std::make_shared<StickerConfigList>());
  return std::vector<std::shared_ptr<StickerConfigList>>(static_cast<std::size_t>(std::max(count, 0)), *kNone);
}

// `lists` as `count` empty lists. A list that nothing but `lists` holds stays,
// emptied, with its storage: a configuration after the last one makes and
// frees no lists. A list held elsewhere (a download comparing the lists it
// started with) is never changed under its holder: it goes to `replaced` and
// a new one takes its place, as do the lists past `count`.
void RenewPerPackLists(ApplicationData::PerPackLists& lists, int count,
                       std::vector<std::vector<BundleMetaListRef>>& replaced, RecordArena* records) {
  // The count must not be negative, since the cast would turn it into a huge size;
  // InitStickerLists clamps it first.
  const auto n = static_cast<std::size_t>(count);
  // Slots are per pack and only ever added here, because several calls in a row gather their lists
  // into the same `replaced`.
  if (replaced.size() < lists.size()) replaced.resize(lists.size());
  for (std::size_t p = 0; p < lists.size(); ++p) {
    // A few packs on, the list's block (its sharing count before it) is on its way.
    if (p + 4 < lists.size() && lists[p + 4])
      __builtin_prefetch(SharedBlockOf(lists[p + 4].get()));
    // Moving a list out leaves its slot null, which is what the last loop looks for. Going from 3
    // packs to 2, lists 0 and 1 are emptied or swapped for new ones, and list 2 moves to
    // replaced[2] before the resize drops its slot.
    BundleMetaListRef& list = lists[p];
    if (p < n && list && list.use_count() == 1)
      list->clear();
    else
      replaced[p].push_back(std::move(list));
  }
  // Growing adds null slots, and the loop below fills them together with those whose list was
  // moved out.
  lists.resize(n);
  for (BundleMetaListRef& list : lists)
    if (!list) list = MakeSharedIn<BundleMetaList>(records);
}

// The configured packs: entries 0 to numPacks - 1 of the data manager's list.
std::vector<PackConfig*> ConfiguredPacks() {
  // The pointers are borrowed from the data manager and last only as long as its packs do. Null
  // entries are skipped, so a position in the result equals the pack's index only when no entry
  // before it is null.
  std::vector<PackConfig*> packs;
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return packs;
  // numPacks may be negative or larger than the list; the clamp and the minimum keep the loop
  // inside the list in both cases.
  const std::size_t n = std::min(dm->configsPacks.size(), static_cast<std::size_t>(std::max(dm->numPacks, 0)));
  for (std::size_t i = 0; i < n; ++i)
    if (dm->configsPacks[i]) packs.push_back(dm->configsPacks[i].get());
  return packs;
}

// The first match in pack order wins. The result points into the pack's own sticker storage, so
// callers copy what they need at once.
const StickerConfig* FindStickerConfig(const std::string& id) {
  for (PackConfig* pack : ConfiguredPacks())
    for (const StickerConfig& s : *pack->stickers)
      if (s.id == id) return &s;
  return nullptr;
}

std::string Upper(std::string s) {
  // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
  // outside ASCII can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

ApplicationData::ApplicationData() { Reset(); }

ApplicationData& ApplicationData::Shared() {
  // The slot itself is never freed, but a runtime reset destroys the model in it and puts a new
  // one there. A reference from Shared() must therefore not be kept across a reset.
  static std::unique_ptr<ApplicationData>* shared = [] {
    auto* slot = new std::unique_ptr<ApplicationData>(std::make_unique<ApplicationData>());
    // A fresh process for tests gets a fresh model.
    engine::Runtime::AddResetHandler([slot] { *slot = std::make_unique<ApplicationData>(); });
    return slot;
  }();
  return **shared;
}

void ApplicationData::OnEnable() {
  // The reset has to come before the options are added, because it empties captureOptions.
  if (forceReset) Reset();
  AddCaptureOptions(captureOptions);
}

// An option is added even when the copy has no title for its key, so the image option always
// precedes the video one.
void ApplicationData::AddCaptureOptions(BundleMetaList& list) {
  for (std::string_view key : {copy_keys::CAMERA_CAROUSEL_IMAGE, copy_keys::CAMERA_CAROUSEL_VIDEO}) {
    auto option = std::make_shared<BundleMeta>();
    if (const std::string* title = ApplicationCopy::Copy().Find(key)) option->title = *title;
    list.push_back(std::move(option));
  }
}

// Puts new lists in place rather than emptying the old ones, so anyone still holding an old list
// sees it unchanged. The content, gamesList and currentPackId fields keep their values.
void ApplicationData::Reset() {
  ReleaseReplacedStickerLists();
  oldStickersList = NewPerPackLists(kResetPackCount);
  downloadedStickersList = NewPerPackLists(kResetPackCount);
  stickersToBeDownloaded = NewPerPackLists(kResetPackCount);
  stickersList = NewPerPackLists(kResetPackCount);
  lastConfig = NewConfigLists(kResetPackCount);
  dayOfShowList.clear();
  captureOptions.clear();
  deepLinkId.clear();
}

// Releasing first means replacedLists_ holds only what this call replaces. All four families share
// it, so one pack's slot can collect up to four lists; going from 3 packs to 2, slot 2 receives
// every list of the dropped pack.
void ApplicationData::InitStickerLists(int packNum, RecordArena* records) {
  packNum = std::max(packNum, 0);
  ReleaseReplacedStickerLists();
  for (PerPackLists* lists : {&oldStickersList, &downloadedStickersList, &stickersToBeDownloaded, &stickersList})
    RenewPerPackLists(*lists, packNum, replacedLists_, records);
  lastConfig = NewConfigLists(packNum);
}

void ApplicationData::ReleaseReplacedStickerLists() { replacedLists_.clear(); }

// Empties the pack's slot without erasing it, so the other packs keep their positions. An index
// outside the range does nothing.
void ApplicationData::ReleaseReplacedStickerLists(int packid) {
  if (packid >= 0 && static_cast<std::size_t>(packid) < replacedLists_.size())
    replacedLists_[static_cast<std::size_t>(packid)].clear();
}

// The lists are copied but the records in them are shared, so unlocking a record through one model
// shows in the other. Sticker lists are not copied and stay as Reset() leaves them.
void ApplicationData::CloneApplicationData(const ApplicationData& other) {
  Reset();
  content = other.content;
  thumbsPath = other.thumbsPath;
  herosPath = other.herosPath;
  deepLinkId = other.deepLinkId;
  captureOptions = other.captureOptions;
}

void ApplicationData::Process() {
  if (deepLinkId.empty()) return;
  if (DeepLinker* linker = DeepLinker::Instance()) linker->SetContentId(deepLinkId);
}

// A locked record is listed only if it is marked visible while locked; any other locked record
// waits for UnlockMeta.
void ApplicationData::AddBundleMetaToListEnd(const BundleMetaRef& meta) {
  if (meta && (!meta->locked || meta->lockedVisible)) AppendBundleMetaToList(meta, true);
}

// Same as the end variant, so a newly unlocked record lands last in its list.
void ApplicationData::AddBundleMetaToListStart(const BundleMetaRef& meta) { AddBundleMetaToListEnd(meta); }

void ApplicationData::AppendBundleMetaToList(const BundleMetaRef& meta, bool end) {
  if (!meta) return;
  switch (static_cast<Content::ContentTypes>(meta->contentType)) {
    case Content::ContentTypes::DayOfShow:
      AddMetaToList(meta, dayOfShowList, end);
      break;
    case Content::ContentTypes::Interactive:
      AddMetaToList(meta, gamesList, end);
      break;
    case Content::ContentTypes::Sticker:
      // A sticker goes to the current pack's old list. If currentPackId has no list, the record is
      // not filed anywhere.
      if (BundleMetaList* list = PackList(oldStickersList, currentPackId)) AddMetaToList(meta, *list, end);
      break;
    default:
      break;
  }
}

void ApplicationData::AddMetaToList(const BundleMetaRef& meta, BundleMetaList& list, bool end) {
  // Compares references, not ids: the same record is never listed twice, but two separate records
  // with equal ids both are.
  if (std::find(list.begin(), list.end(), meta) != list.end()) return;
  if (end) {
    list.push_back(meta);
  } else {
    list.insert(list.begin(), meta);
  }
}

// Changes the model as well as reading it: the pending deep link is dropped first, so the text
// carries an empty deepLinkId. Call Process() before this if the link is still wanted.
std::string ApplicationData::GetJSON() {
  deepLinkId.clear();
  return app_data_file::ApplicationDataJson(*this);
}

// Null for a negative index, one past the end or an empty slot, so callers must check. With the
// two packs left by Reset(), index 2 gives null.
BundleMetaList* ApplicationData::PackList(const PerPackLists& lists, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= lists.size() || !lists[static_cast<std::size_t>(p)]) return nullptr;
  return lists[static_cast<std::size_t>(p)].get();
}

// ---- unlocking ----

bool ApplicationData::UnlockContent(const std::string& contentId, bool silent) {
  // True means the record was found, not that it was locked: an already unlocked record is not
  // filed again, but its event is still raised.
  BundleMetaRef meta = GetBundleMetaFromId(contentId);
  if (!meta) return false;
  UnlockMeta(meta);
  if (silent) {
    DispatchOnContentUnlockedSilently(meta);
  } else {
    DispatchOnContentUnlocked(meta);
  }
  return true;
}

bool ApplicationData::UnlockMeta(const BundleMetaRef& meta) {
  if (!meta || !meta->locked) return false;
  // Cleared before filing, because the filter in AddBundleMetaToListEnd would otherwise turn away
  // a record that is not visible while locked.
  meta->locked = false;
  AddBundleMetaToListStart(meta);
  return true;
}

void ApplicationData::DispatchOnContentUnlocked(const BundleMetaRef& meta) {
  if (OnContentUnlocked.HasListeners()) OnContentUnlocked.Raise(meta);
}

void ApplicationData::DispatchOnContentUnlockedSilently(const BundleMetaRef& meta) {
  if (OnContentUnlockedSilently.HasListeners()) OnContentUnlockedSilently.Raise(meta);
}

// ---- lookups ----

BundleMetaRef ApplicationData::GetBundleMetaFromId(const std::string& id) {
  // The search order decides which record wins when an id occurs more than once: content first,
  // then the sticker lists, then the downloaded ones. Only when all of these fail is the id tried
  // as a pack id.
  auto byId = [&](const BundleMetaRef& m) { return m && m->id == id; };
  if (auto it = std::find_if(content.begin(), content.end(), byId); it != content.end()) return *it;
  for (const PerPackLists* lists : {&stickersList, &downloadedStickersList}) {
    for (const auto& list : *lists) {
      if (!list) continue;
      if (auto it = std::find_if(list->begin(), list->end(), byId); it != list->end()) return *it;
    }
  }
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return nullptr;
  // For a pack id, the answer is the first sticker of that pack whose state is UNLOCKED or
  // COLLECTABLE. A pack without one is passed over and the search goes on.
  for (std::size_t p = 0; p < dm->configsPacks.size(); ++p) {
    if (!dm->configsPacks[p] || dm->configsPacks[p]->id != id) continue;
    BundleMetaList* list = PackList(stickersList, static_cast<int>(p));
    if (list == nullptr) continue;
    for (const auto& m : *list) {
      if (m && (m->state == UNLOCKED || m->state == COLLECTABLE)) {
        // This lookup has a side effect: the deep linker is pointed at the chosen sticker, since
        // the id asked for named the pack.
        if (DeepLinker* linker = DeepLinker::Instance()) linker->SetContentId(m->id);
        return m;
      }
    }
  }
  return nullptr;
}

BundleMetaRef ApplicationData::GetBundleMetaFromMarkerId(const std::string& markerId) const {
  for (const auto& m : content) {
    if (!m) continue;
    const std::vector<std::string>& markers = m->extras().markerIdList;
    if (std::find(markers.begin(), markers.end(), markerId) != markers.end()) return m;
  }
  return nullptr;
}

// An empty optional means no configured pack has the sticker, which keeps it distinct from a
// sticker whose state is an empty string.
std::optional<std::string> ApplicationData::GetStickerStateFromId(const std::string& id) const {
  if (const StickerConfig* s = FindStickerConfig(id)) return s->state;
  return std::nullopt;
}

std::optional<std::string> ApplicationData::GetStickerTitleFromId(const std::string& id) const {
  if (const StickerConfig* s = FindStickerConfig(id)) return s->title;
  return std::nullopt;
}

std::optional<std::string> ApplicationData::GetDosTriggerIdFromBadgeId(const std::string& id) const {
  if (const StickerConfig* s = FindStickerConfig(id)) return s->dosTriggerId;
  return std::nullopt;
}

// 0 stands both for the first pack and for an id found in no pack.
std::int32_t ApplicationData::GetPackNumFromStickerId(const std::string& id) const {
  const std::vector<PackConfig*> packs = ConfiguredPacks();
  for (std::size_t p = 0; p < packs.size(); ++p)
    for (const StickerConfig& s : *packs[p]->stickers)
      if (s.id == id) return static_cast<std::int32_t>(p);
  return 0;
}

// Looks through all entries of the data manager's list, not just the first numPacks that
// ConfiguredPacks() is limited to.
PackConfigRef ApplicationData::GetPackConfigFromId(const std::string& id) const {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return nullptr;
  for (const auto& pack : dm->configsPacks)
    if (pack && pack->id == id) return pack;
  return nullptr;
}

namespace {
// The first record with that id over every pack's sticker list.
const BundleMeta* FindListedSticker(const ApplicationData::PerPackLists& lists, const std::string& id) {
  for (const auto& list : lists) {
    if (!list) continue;
    for (const auto& m : *list)
      if (m && m->id == id) return m.get();
  }
  return nullptr;
}
}  // namespace

// The trigger must match exactly, including case, whereas CheckDosTrigger compares in upper case.
std::optional<std::string> ApplicationData::GetIdFromDosTriggerId(const std::string& triggerId) const {
  for (const auto& list : stickersList) {
    if (!list) continue;
    for (const auto& m : *list)
      if (m && m->dosTriggerId == triggerId) return m->id;
  }
  return std::nullopt;
}

std::optional<std::string> ApplicationData::GetSponsorUrlFromId(const std::string& id) const {
  if (const BundleMeta* m = FindListedSticker(stickersList, id)) return m->sponsor_image_url;
  return std::nullopt;
}

std::optional<std::string> ApplicationData::GetDosTriggerIdFromId(const std::string& id) const {
  if (const BundleMeta* m = FindListedSticker(stickersList, id)) return m->dosTriggerId;
  return std::nullopt;
}

std::optional<std::string> ApplicationData::GetDosBonusContentIdFromId(const std::string& id) const {
  if (const BundleMeta* m = FindListedSticker(stickersList, id)) return m->dosBonusContentId;
  return std::nullopt;
}

// ---- collection state ----

bool ApplicationData::HasBeenCollected(const std::string& id) const {
  // The first entry with the id decides, even if a later pack lists the same id with another
  // value.
  for (PackConfig* pack : ConfiguredPacks())
    for (const CollectableConfig& c : pack->collectableData)
      if (c.id == id) return c.isCollected;
  return false;
}

bool ApplicationData::HasPackBeenCollected(const std::string& id) const { return HasBeenCollected(id); }

void ApplicationData::UnlockCollectableSticker(const std::string& id) {
  // Does not stop at the first match, so every configured pack that lists the id is marked.
  for (PackConfig* pack : ConfiguredPacks())
    for (CollectableConfig& c : pack->collectableData)
      if (c.id == id) c.SetCollected(id);
}

void ApplicationData::UnlockCollectablePack(const std::string& id) {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return;
  for (const auto& pack : dm->configsPacks)
    if (pack && pack->id == id) pack->SetPackCollected(id);
}

void ApplicationData::ClearCollectableStickers() {
  for (PackConfig* pack : ConfiguredPacks()) {
    for (CollectableConfig& c : pack->collectableData) {
      c.isCollected = false;
      c.status = 1;
    }
  }
}

std::int32_t ApplicationData::GetAvailableStickers() const {
  std::int32_t count = 0;
  for (const auto& list : stickersList) {
    if (!list) continue;
    for (const auto& m : *list) {
      if (!m) continue;
      // Unlocked stickers count at once, collectable and bonus ones only after being collected.
      // Three unlocked and two collectable stickers, one of them collected, give 4.
      if (m->state == UNLOCKED || ((m->state == COLLECTABLE || m->state == BONUS) && HasBeenCollected(m->id))) ++count;
    }
  }
  return count;
}

std::string ApplicationData::GetNext3DStickerToBeAwarded(int count) const {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return "";
  const PackConfig* pack = dm->ConfiguredPack(dm->collectablePackIndex);
  if (pack == nullptr) return "";
  // Only the exact counts 4, 8 and 12 earn an award: the first, second and third bonus entry. A
  // count of 8 gives the id of the second; 9 gives an empty string.
  const int wanted = count == 4 ? 1 : count == 8 ? 2 : count == 12 ? 3 : 0;
  if (wanted == 0) return "";
  int bonus = 0;
  // The state test comes first so that only bonus entries advance the counter. With fewer bonus
  // entries than wanted, the result is empty.
  for (const CollectableConfig& c : pack->collectableData)
    if (c.state == BONUS && ++bonus == wanted) return c.id;
  return "";
}

// ---- day-of-show trigger check ----

bool ApplicationData::CheckDosTrigger(const std::string& id) {
  auto notify = [](const std::string& message) {
    if (NotificationQrSender* sender = NotificationQrSender::Instance()) sender->SendNotifcation(message);
  };
  std::string prizeTrigger;
  int prizePack = 0;
  // There is no early exit, so the last sticker with a trigger, over all packs, sets the prize
  // trigger and its pack.
  for (std::size_t p = 0; p < stickersList.size(); ++p) {
    if (!stickersList[p]) continue;
    for (const auto& m : *stickersList[p]) {
      if (m && !m->dosTriggerId.empty()) {
        prizeTrigger = m->dosTriggerId;
        prizePack = static_cast<int>(p);
      }
    }
  }
  // Only the pack that holds the prize trigger is searched for the scanned code; the other packs'
  // triggers are not looked at.
  const BundleMetaList* pack = PackList(stickersList, prizePack);
  const std::string scanned = Upper(id);
  const std::string prize = Upper(prizeTrigger);
  if (pack != nullptr) {
    for (const auto& m : *pack) {
      if (!m || Upper(m->dosTriggerId) != scanned) continue;
      // Any trigger in the pack other than the prize's is accepted without counting badges.
      if (scanned != prize) return true;
      int total = 0;
      int collected = 0;
      for (const auto& r : *pack) {
        if (!r) continue;
        if (r->state == COLLECTABLE) ++total;
        if (HasBeenCollected(r->id)) ++collected;
      }
      // Has to be tested before the next check, which a full count would also pass. With 5
      // collectable stickers, 5 collected means the prize was already claimed, 4 lets it be
      // redeemed, and 3 gives the "3 of 4" message.
      if (collected == total) {
        notify("You already claimed your Zezuv Uvadi. The limit is one per person");
        return false;
      }
      if (collected >= total - 1) return true;
      const std::string needed = std::to_string(total - 1);
      notify("You only collected " + std::to_string(collected) + " of " + needed +
             "!\nYou\u2019re almost there! Finish collecting all " + needed + " badges before redeeming your prize.");
      return false;
    }
  }
  // Reached when no sticker in the searched pack has the scanned trigger.
  notify("This QR Code is not used in OOZEGALA");
  return false;
}

}  // namespace com::kelvane::glowtide
