// The data manager's download flows: the prompts' answers, the connectivity
// probe, the size threshold, the downloader's completions and the sticker
// prompt's state handling.
#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "content/download/download_prompt_names.hpp"
#include "content/download/download_prompts.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/android.hpp"
#include "engine/host.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "screens/stickers_carousel.hpp"
#include "screens/stickers_ui.hpp"

namespace com::kelvane::glowtide {

namespace {

using com::kelvane::utils::StateMachine;
using com::quenbury::glowtide::DownloadPacksUI;
using com::quenbury::glowtide::DownloadStickersUI;
using com::quenbury::glowtide::OnlineDownloader;
namespace names = com::quenbury::glowtide::prompt_names;
using State = ApplicationStates::State;

// Without a state machine the request is dropped silently, so the callers below need no check of
// their own.
void RequestState(State state) {
  if (StateMachine* sm = StateMachine::Instance()) sm->ChangeState(state);
}

// With no state machine the answer is false, and a caller then behaves as it would outside the
// state it asks about.
bool InState(State state) {
  const StateMachine* sm = StateMachine::Instance();
  return sm != nullptr && sm->IsCurrentState(state);
}

// Left for another screen while the files came (the host's link, say): the prompt hid with its screen, so
// no question, sticker or screen change follows the user there. What came is kept for the next visit, where
// selecting a sticker places it, and what failed is offered again then.
bool LeftTheDownload(std::span<const State> promptStates, const char* origin) {
  if (StateMachine::HeadedForAnyOf(promptStates)) return false;
  engine::log::Info(std::string("=>DataManager::") + origin + ", the user has left the download; nothing is shown");
  return true;
}

// The states in which each prompt stays up; any other hides it.
constexpr std::array kStickerPromptStates{State::DownloadStickerPackCheck, State::Stickers, State::Sticker};
constexpr std::array kPacksPromptStates{State::MandatoryDownload};

// A miss is only logged: the null goes into the weak reference, and the handlers test each prompt
// before use, so a scene without one of these objects still runs.
template <typename T>
T* FindComponent(std::string_view objectName) {
  engine::GameObject* go = engine::World::Find(objectName);
  T* found = go != nullptr ? go->GetComponent<T>() : nullptr;
  if (found == nullptr)
    engine::log::Warning("=>DataManager::Start, no " + engine::FullTypeName<T>() + " on [" + std::string(objectName) +
                         "]");
  return found;
}

// The rail hides with the sticker screen while a download runs, so a hidden one counts.
StickersCarousel* FindRail() {
  engine::GameObject* go = engine::World::FindIncludingInactive(names::kStickersCarousel);
  return go != nullptr ? go->GetComponent<StickersCarousel>() : nullptr;
}

// Received over total; a total of 0 reads as done once anything arrived.
float Fraction(float received, float total) {
  // For example, 500 KB of 2000 KB gives 0.25. The test for a positive total also keeps a division
  // by zero out of the progress bar.
  if (total > 0.0f) return received / total;
  return received > 0.0f ? 1.0f : 0.0f;
}

// The pending deep link is dropped before a return to the lobby.
void ResetPendingDeepLink() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->ResetDeepLink();
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A prompt's answer to a probe that found no connection: its warning, whose OK and settings buttons offer the
// question again (with the question put away and nothing else up, the user would be left with nothing to
// press).
template <typename Prompt>
bool WarnedOffline(Prompt* prompt, bool connected, bool& offerAgain) {
  // True means the caller must stop, because the user has been warned. The flag is set even when
  // the prompt is gone, since the matching OK handler acts on the flag and tests the prompt
  // itself.
  if (connected) return false;
  offerAgain = true;
  if (prompt != nullptr) prompt->ShowInternetWarningPrompt();
  return true;
}

// A download strictly above the threshold asks for Wi-Fi first.
template <typename Prompt>
bool WarnedLarge(Prompt* prompt, float sizeKB, int thresholdKB) {
  // With a threshold of 5000, a size of 5000 goes straight on and 5001 asks first. With a
  // threshold of 0, any size above 0 asks. True tells the caller not to start, as the answer
  // arrives later through one of the Wi-Fi buttons.
  if (sizeKB <= static_cast<float>(thresholdKB)) return false;
  if (prompt != nullptr) prompt->ShowBigDownloadInfoWithSize(sizeKB);
  return true;
}

}  // namespace

// The prompts' and the downloader's events belong to their classes, not to instances, so they can
// be connected before any prompt or downloader has been looked up. The flow then runs entirely on
// these events: button, probe, size question, thumbnails, assets, completion.
void DataManager::Start() {
  using Packs = DownloadPacksUI;
  using Stickers = DownloadStickersUI;
  // The handler is captured as a member pointer together with a bare this, which is valid only
  // while the manager lives. Keeping each connection in connections_ lets OnDestroy end them all
  // together.
  auto on = [this](engine::Event<>& event, void (DataManager::*handler)()) {
    connections_.push_back(event.Connect([this, handler] { (this->*handler)(); }));
  };
  on(Packs::OnDownloadButtonClicked, &DataManager::DownloadPacksButtonClicked);
  on(Packs::OnNotNowButtonClicked, &DataManager::NotNowPacksButtonClicked);
  on(Packs::OnWiFiProceedButtonClicked, &DataManager::WiFiProceedPacksButtonClicked);
  on(Packs::OnWiFiCancelButtonClicked, &DataManager::WiFiCancelPacksButtonClicked);
  on(Packs::OnInternetWarningSettingsButtonClicked, &DataManager::InternetWarningSettingsPacksButtonClicked);
  on(Packs::OnInternetWarningOKButtonClicked, &DataManager::InternetWarningOKPacksButtonClicked);
  on(Packs::OnRemainingButtonClicked, &DataManager::RemainingPacksButtonClicked);
  on(Stickers::OnDownloadButtonClicked, &DataManager::DownloadButtonClicked);
  on(Stickers::OnNotNowButtonClicked, &DataManager::NotNowButtonClicked);
  on(Stickers::OnWiFiProceedButtonClicked, &DataManager::WiFiProceedButtonClicked);
  on(Stickers::OnWiFiCancelButtonClicked, &DataManager::WiFiCancelButtonClicked);
  on(Stickers::OnInternetWarningSettingsButtonClicked, &DataManager::InternetWarningSettingsButtonClicked);
  on(Stickers::OnInternetWarningOKButtonClicked, &DataManager::InternetWarningOKButtonClicked);
  on(Stickers::OnRemainingButtonClicked, &DataManager::RemainingButtonClicked);
  on(OnlineDownloader::OnThumbnailsDownloadCompleted, &DataManager::OnThumbnailsDownloaded);
  on(OnlineDownloader::OnAssetsDownloadCompleted, &DataManager::OnAssetsDownloaded);
  on(OnlineDownloader::OnPacksThumbnailsDownloadCompleted, &DataManager::OnPacksThumbnailsDownloaded);
  on(OnlineDownloader::OnPacksAssetsDownloadCompleted, &DataManager::OnPacksAssetsDownloaded);
  connections_.push_back(OnlineDownloader::OnAssetDownloadProgress.Connect(
      [this](BundleMetaRef asset, int kb) { OnAssetDownloadProgress(asset, kb); }));
  connections_.push_back(StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); }));

  // The prompts are looked up once, here. The fields are weak, so later code calls get() each time
  // and accepts null once the object has gone.
  downloadStickersUI = FindComponent<DownloadStickersUI>(names::kDownloadStickers);
  downloadPacksUI = FindComponent<DownloadPacksUI>(names::kDownloadPacks);
  stickersUI = FindComponent<StickersUI>(names::kStickers);
}

// The connected handlers hold a bare this, so the connections have to go before the manager does.
void DataManager::OnDestroy() { connections_.clear(); }

// ---- connectivity ----

void DataManager::CheckInternetConnection(std::function<void(bool)> action) {
  // This returns before the answer is known. Whatever the action captures must still be valid some
  // frames later, and code placed after the call runs before the action.
  StartRoutine(ProbeConnection(std::move(action)), "CheckInternetConnection");
}

namespace {
// One probe request; `connected` when it received at least one byte.
engine::Routine ProbeAttempt(std::string address, std::string attempt, bool& connected) {
  // An empty address is only reported. The request is still made, and its result is judged like
  // that of any other address.
  if (address.empty()) engine::log::Warning("=>CheckInternetConnection, no probe address is set");
  engine::http::Options options;
  options.timeout_seconds = DataManager::kProbeTimeoutSeconds;
  // The handle is also copied into the predicate below, so the request stays alive while the
  // routine is suspended between frames.
  const engine::http::RequestPtr request = engine::http::Get(std::move(address), options);
  // A named predicate: g++ 12 destroys a capturing lambda temporary in a co_await operand twice.
  const auto finished = [request] { return request->IsDone(); };
  co_await engine::WaitUntil(finished);
  engine::log::Info(attempt + ". ==========>CheckInternetConnection: isDone[" + TrueFalse(request->IsDone()) +
                    "] bytesDownloaded[" + std::to_string(request->DownloadedBytes()) + "]");
  // This writes into a local of ProbeConnection. The reference stays valid because that routine is
  // suspended on this one and keeps its frame until this one ends. A request that ended without a
  // single byte counts as not connected.
  connected = request->IsDone() && request->DownloadedBytes() > 0;
}
}  // namespace

engine::Routine DataManager::ProbeConnection(std::function<void(bool)> action) {
  engine::log::Info("=>CheckInternetConnection()");
  // The settings are copied once, so both attempts use the same set even if the current settings
  // change while the first request is waiting.
  const ConnectivitySettings settings = CurrentConnectivitySettings();
  const std::string first = "1st Attempt";
  const std::string second = "2nd Attempt";
  bool connected = false;
  engine::Routine primary = ProbeAttempt(settings.probePrimary, first, connected);
  co_await primary;
  engine::log::Info(first + ". ==========>CheckInternetConnection: " + (connected ? "TRUE" : "FALSE"));
  // The fallback is asked only after the primary failed. With both silent, the time-outs add up
  // and the user waits about 20 seconds for the answer.
  if (!connected) {
    engine::Routine fallback = ProbeAttempt(settings.probeFallback, second, connected);
    co_await fallback;
  }
  // The single call sits after both attempts, so the action gets the final result and not the
  // first attempt's failure.
  if (action) action(connected);
}

void DataManager::ShowOsWiFiSettings() {
  if (engine::host::IsEditor()) return;
  engine::android::StartActivity({std::string(engine::android::kActionWifiSettings), ""});
}

// ---- one pack's stickers ----

void DataManager::DownloadButtonClicked() {
  // The count restarts here, not in StartStickerDownload. The Wi-Fi question lies between the two,
  // and its proceed button relies on the zero set here.
  CumulativeAssetsDownloadedSize = 0;
  CheckInternetConnection([this](bool connected) {
    // The prompt is fetched inside the callback because the probe can take many frames, during
    // which the prompt may be destroyed.
    DownloadStickersUI* prompt = downloadStickersUI.get();
    if (WarnedOffline(prompt, connected, offerAgainStickers_)) return;
    // Offline, the sticker screen stays as it is. Once connected it hides before the size is
    // tested, so it is out of the way for the Wi-Fi question as well as for the progress display.
    if (StickersUI* screen = stickersUI.get()) screen->HideStickers();
    const OnlineDownloader* downloader = OnlineDownloader::Instance();
    // Without a downloader the size reads as 0, which is not above a threshold of 0 or more, so no
    // size question is asked.
    if (WarnedLarge(prompt, downloader != nullptr ? downloader->GetDownloadSize() : 0.0f, AllowedDownloadSizeInKB)) return;
    StartStickerDownload();
  });
}

// No probe and no size test here: the size question is put only after a probe found a connection,
// and the user has just accepted the size.
void DataManager::WiFiProceedButtonClicked() { StartStickerDownload(); }

// Both the direct path and the Wi-Fi proceed button end here. The order matters: running_ is
// filled before the downloader is called, so an event raised from within that call already finds
// the pack, the configuration and the total it belongs to.
void DataManager::StartStickerDownload() {
  packsDownload = false;
  offerAgainStickers_ = false;
  if (DownloadStickersUI* prompt = downloadStickersUI.get()) prompt->ShowDownloadProgress();
  // The -1 stands for no pack. It fails IsValidPackIndex, so a completion cannot take it for a
  // real one.
  const int pack = applicationData != nullptr ? applicationData->currentPackId : -1;
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  running_ = RunningDownload{false, pack, configuration_, downloader != nullptr ? downloader->GetDownloadSize() : 0.0f};
  if (downloader != nullptr) downloader->DownloadThumbnails();
}

void DataManager::WiFiCancelButtonClicked() {
  if (DownloadStickersUI* prompt = downloadStickersUI.get())
    prompt->ShowRemainingDownloadButtonWithCount(DownloaderEntryCount(applicationData ? applicationData->currentPackId : -1));
}

void DataManager::OnThumbnailsDownloaded() {
  // Thumbnails are the first stage and the sticker files the second. The record in running_
  // carries over from one to the other and is cleared when the assets are done.
  if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->DownloadAssets();
}

void DataManager::OnAssetDownloadProgress(const BundleMetaRef& /*asset*/, int kbytesDownloaded) {
  // Each event brings the kilobytes of one chunk, so they are summed. Chunks of 300 and 200 in a
  // download of 2000 give 500, shown as 0.25.
  CumulativeAssetsDownloadedSize += kbytesDownloaded;
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  if (downloader == nullptr) return;
  const auto received = static_cast<float>(CumulativeAssetsDownloadedSize);
  // The size of the running download is taken once, when it starts, not summed again per chunk.
  const bool known = running_ && running_->packs == packsDownload;
  // The stored total is used only when the record is of the same kind as the flow being shown.
  // Otherwise the downloader is asked for its size now, so one flow's progress is not measured
  // against the other's total.
  if (packsDownload) {
    if (DownloadPacksUI* prompt = downloadPacksUI.get())
      prompt->UpdateDownloadProgressWithPercentage(
          Fraction(received, known ? running_->totalKB : downloader->GetTotalPacksDownloadSize()));
  } else if (DownloadStickersUI* prompt = downloadStickersUI.get()) {
    prompt->UpdateDownloadProgressWithPercentage(
        Fraction(received, known ? running_->totalKB : downloader->GetDownloadSize()));
  }
}

bool DataManager::SameConfiguration(const char* origin) const {
  // With no recorded start there is nothing to compare, and the completion is accepted.
  if (!running_ || running_->configuration == configuration_) return true;
  engine::log::Warning(std::string("=>DataManager::") + origin +
                       ", a new configuration arrived during the download; no pack is marked downloaded");
  return false;
}

// Call this before running_ is cleared, since it compares against that record. A download started
// on pack 3 that completes while pack 5 is current gives no pack, so pack 5 is not marked for
// files it did not get.
std::optional<int> DataManager::CompletedPack(const char* origin) {
  if (applicationData == nullptr || !SameConfiguration(origin)) return std::nullopt;
  const int p = applicationData->currentPackId;
  if (running_ && running_->pack != p) {
    engine::log::Warning(std::string("=>DataManager::") + origin + ", the download was for pack[" +
                         std::to_string(running_->pack) + "] but the current pack is [" + std::to_string(p) +
                         "]; no pack is marked downloaded");
    return std::nullopt;
  }
  // A returned index is therefore within both flag arrays, which is why OnAssetsDownloaded indexes
  // them without a further test.
  if (!IsValidPackIndex(p)) {
    engine::log::Error(std::string("=>DataManager::") + origin + ", no pack[" + std::to_string(p) + "]");
    return std::nullopt;
  }
  return p;
}

// A download in which every file failed is not a completion: the prompt says
// so and the user stays where the download can be tried again.
bool DataManager::FetchedNothing(const char* origin) const {
  const OnlineDownloader* downloader = OnlineDownloader::Instance();
  if (downloader == nullptr || !downloader->LastDownloadFetchedNothing()) return false;
  engine::log::Error(std::string("=>DataManager::") + origin + ", none of the download's files was fetched");
  return true;
}

// The caller must have checked applicationData, which is used here directly. A pack without one of
// the three lists has nothing moved and reports 0 kept.
std::size_t DataManager::MoveStoredStickers(int p) {
  BundleMetaList* toDownload = ApplicationData::PackList(applicationData->stickersToBeDownloaded, p);
  BundleMetaList* downloaded = ApplicationData::PackList(applicationData->downloadedStickersList, p);
  BundleMetaList* shown = ApplicationData::PackList(applicationData->stickersList, p);
  if (toDownload == nullptr || downloaded == nullptr || shown == nullptr) return 0;
  const OnlineDownloader* downloader = OnlineDownloader::Instance();
  // Failure is looked up by sticker id. A null record, or a missing downloader, counts as not
  // failed, so such an entry moves along with the others.
  const auto failed = [downloader](const BundleMetaRef& m) {
    return downloader != nullptr && m != nullptr && downloader->StickerFailed(m->id);
  };
  if (std::none_of(toDownload->begin(), toDownload->end(), failed)) {
    // With no failures, the current pack goes through the model's own step for downloaded
    // stickers. Any other pack, as in the mandatory download, is moved by hand below.
    if (p == applicationData->currentPackId) {
      applicationData->ProcessDownloadedStickers();
    } else {
      downloaded->insert(downloaded->end(), toDownload->begin(), toDownload->end());
      shown->insert(shown->end(), toDownload->begin(), toDownload->end());
      toDownload->clear();
    }
    return 0;
  }
  // The list itself stays: the downloader's entry for the pack is this list.
  BundleMetaList kept;
  // With A, B and C waiting and B failed, A and C are appended to both lists in that order, B
  // stays, and the result is 1.
  for (BundleMetaRef& m : *toDownload) {
    if (failed(m)) {
      kept.push_back(std::move(m));
      continue;
    }
    // Copy first, move second: the other way round, the second list would receive an emptied
    // reference.
    downloaded->push_back(m);
    shown->push_back(std::move(m));
  }
  *toDownload = std::move(kept);
  return toDownload->size();
}

void DataManager::ReportIncompleteDownload(bool packs, const char* origin) {
  const OnlineDownloader* downloader = OnlineDownloader::Instance();
  const std::string local = downloader != nullptr ? downloader->LastDownloadLocalFailure() : std::string();
  // Without a downloader no cause can be named, so the failure is treated as one of the network
  // and leads to the internet warning.
  const bool network = downloader == nullptr || !downloader->LastDownloadNetworkFailure().empty();
  DownloadPacksUI* packsPrompt = downloadPacksUI.get();
  DownloadStickersUI* stickersPrompt = downloadStickersUI.get();
  // A local failure decides even if the network failed too, because a better connection would not
  // make room on the device.
  if (!local.empty() || !network) {
    // Nothing about the connection would help (no room on this device, or a server that answered with an
    // error or a broken file): the no-internet warning would send the user to the Wi-Fi settings for
    // nothing. The question again, for a later try.
    engine::log::Error(std::string("=>DataManager::") + origin +
                       (local.empty() ? ", the server did not give every sticker's files; the connection is not at fault"
                                      : ", the stickers could not be stored on this device; the network is not at fault: " +
                                            local));
    // The question itself is shown here, so the offer-again flags, which serve the warning's OK
    // button, are left alone.
    if (packs && packsPrompt != nullptr) packsPrompt->ShowPacksDialog();
    if (!packs && stickersPrompt != nullptr) stickersPrompt->ShowNewStickersDialog();
    return;
  }
  engine::log::Warning(std::string("=>DataManager::") + origin +
                       ", some stickers did not download; they stay waiting and are offered again");
  (packs ? offerAgainPacks_ : offerAgainStickers_) = true;
  if (packs && packsPrompt != nullptr) packsPrompt->ShowInternetWarningPrompt();
  if (!packs && stickersPrompt != nullptr) stickersPrompt->ShowInternetWarningPrompt();
}

void DataManager::OnAssetsDownloaded() {
  const std::optional<int> completed = CompletedPack("OnAssetsDownloaded");
  running_.reset();
  DownloadStickersUI* prompt = downloadStickersUI.get();
  if (prompt != nullptr) prompt->HideDownloadProgress();
  if (!completed) return;
  const auto p = static_cast<std::size_t>(*completed);
  if (MoveStoredStickers(*completed) > 0) {
    FetchedNothing("OnAssetsDownloaded");
    SaveApplicationData();
    if (StickersCarousel* rail = FindRail()) rail->Refresh();
    if (LeftTheDownload(kStickerPromptStates, "OnAssetsDownloaded")) return;
    ReportIncompleteDownload(false, "OnAssetsDownloaded");
    return;
  }
  NewStickersAvailable[p] = false;
  CreatedNewStickers[p] = false;
  applicationData->OrderStickers();
  SaveApplicationData();
  if (PackConfig* pack = ConfiguredPack(*completed)) pack->mandatoryDownloadRequired = false;
  if (auto* bridge = engine::World::FindFirst<NativeBridge>()) bridge->mandatoryDownloadCheck = false;

  StickersCarousel* rail = FindRail();
  if (rail == nullptr) return;
  rail->Refresh();
  if (LeftTheDownload(kStickerPromptStates, "OnAssetsDownloaded")) return;
  rail->ShowFirstItemSelected();
  // A pack whose downloaded stickers are none to offer (hidden, or bonus ones not collected) ends in the
  // lobby rather than on an empty rail behind the finished download.
  if (!rail->items.empty())
    RequestState(State::StickersInstructions);
  else
    rail->LeaveWhenNothingToOffer();
}

// Declining leads on only if there is something to look at. With stickers already shown, the user
// continues to them; with none, the download check returns to the pack menu, and outside that
// check nothing changes.
void DataManager::NotNowButtonClicked() {
  if (applicationData == nullptr) return;
  const int p = applicationData->currentPackId;
  const BundleMetaList* shown = ApplicationData::PackList(applicationData->stickersList, p);
  const bool downloadCheck = InState(State::DownloadStickerPackCheck);
  if (applicationData->GetAvailableStickers() != 0 && shown != nullptr && !shown->empty()) {
    // Clearing this flag while NewStickersAvailable stays set turns the full question into the
    // smaller remaining-downloads button the next time ShowStickerPromptFor runs.
    if (IsValidPackIndex(p)) CreatedNewStickers[static_cast<std::size_t>(p)] = false;
    if (downloadCheck) {
      RequestState(State::StickersInstructions);
    } else if (DownloadStickersUI* prompt = downloadStickersUI.get()) {
      prompt->ShowRemainingDownloadButtonWithCount(DownloaderEntryCount(p));
    }
  } else if (downloadCheck) {
    RequestState(State::Packs);
  }
}

void DataManager::RemainingButtonClicked() {
  ReportNewStickersPopUp();
  if (DownloadStickersUI* prompt = downloadStickersUI.get()) prompt->ShowNewStickersDialog();
}

// The settings put the warning away as they open: the question waits under them for the user's return.
void DataManager::InternetWarningSettingsButtonClicked() {
  ShowOsWiFiSettings();
  InternetWarningOKButtonClicked();
}

void DataManager::InternetWarningOKButtonClicked() {
  // The flag is read and cleared in one step, so one warning leads to one new question. OK on a
  // warning that did not set it just returns.
  if (!std::exchange(offerAgainStickers_, false)) return;
  ReportNewStickersPopUp();
  if (DownloadStickersUI* prompt = downloadStickersUI.get()) prompt->ShowNewStickersDialog();
}

// ---- the mandatory download of every pack ----

void DataManager::DownloadPacksButtonClicked() {
  if (applicationData != nullptr) applicationData->currentPackId = 0;
  CumulativeAssetsDownloadedSize = 0;
  CheckInternetConnection([this](bool connected) {
    DownloadPacksUI* prompt = downloadPacksUI.get();
    if (WarnedOffline(prompt, connected, offerAgainPacks_)) return;
    const OnlineDownloader* downloader = OnlineDownloader::Instance();
    // The total is calculated afresh for the threshold test, before the user commits. The total
    // used for progress is read separately in StartPacksDownload.
    const float size = downloader != nullptr ? downloader->CalculateTotalPacksDownloadSize() : 0.0f;
    if (WarnedLarge(prompt, size, AllowedDownloadSizeInKB)) return;
    StartPacksDownload();
  });
}

void DataManager::WiFiProceedPacksButtonClicked() { StartPacksDownload(); }

void DataManager::StartPacksDownload() {
  packsDownload = true;
  offerAgainPacks_ = false;
  if (DownloadPacksUI* prompt = downloadPacksUI.get()) prompt->ShowDownloadProgress();
  // The pack is -1 because this download belongs to no single one. OnStateChange leaves such a
  // record alone, so changing packs does not end it.
  running_ = RunningDownload{true, -1, configuration_};
  if (OnlineDownloader* downloader = OnlineDownloader::Instance()) {
    downloader->DownloadPacksThumbnails();
    running_->totalKB = downloader->GetTotalPacksDownloadSize();
  }
}

void DataManager::WiFiCancelPacksButtonClicked() {
  if (DownloadPacksUI* prompt = downloadPacksUI.get())
    prompt->ShowRemainingDownloadButtonWithCount(DownloaderEntryCount(applicationData ? applicationData->currentPackId : -1));
}

void DataManager::OnPacksThumbnailsDownloaded() {
  if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->DownloadPacksAssets();
}

void DataManager::OnPacksAssetsDownloaded() {
  const bool sameConfiguration = SameConfiguration("OnPacksAssetsDownloaded");
  running_.reset();
  DownloadPacksUI* prompt = downloadPacksUI.get();
  if (prompt != nullptr) prompt->HideDownloadProgress();
  const std::size_t kept = sameConfiguration && applicationData != nullptr ? CompletePacks() : 0;
  SaveApplicationData();
  if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->TotalPackDataToBeDownloaded = {};
  if (kept > 0) {
    FetchedNothing("OnPacksAssetsDownloaded");
    // The packs that got everything are processed as after any download; the
    // others keep their lists and flags for the offer that follows.
    const int current = applicationData->currentPackId;
    for (std::size_t i = 0; i < configsPacks.size(); ++i) {
      const BundleMetaList* waiting = ApplicationData::PackList(applicationData->stickersToBeDownloaded, static_cast<int>(i));
      if (waiting == nullptr || !waiting->empty()) continue;
      applicationData->currentPackId = static_cast<int>(i);
      ProcessData();
    }
    applicationData->currentPackId = current;
    if (LeftTheDownload(kPacksPromptStates, "OnPacksAssetsDownloaded")) return;
    ReportIncompleteDownload(true, "OnPacksAssetsDownloaded");
    return;
  }
  if (applicationData != nullptr) {
    for (std::size_t i = 0; i < configsPacks.size(); ++i) {
      applicationData->currentPackId = static_cast<int>(i);
      ProcessData();
    }
  }
  // The link the user followed meanwhile stays pending for its screen.
  if (LeftTheDownload(kPacksPromptStates, "OnPacksAssetsDownloaded")) return;
  if (nextState == DOS_LIVE) {
    if (DeepLinker* linker = DeepLinker::Instance()) linker->ContinueDeepLinkToDOS();
    return;
  }
  ResetPendingDeepLink();
  RequestState(State::EverGreen);
}

// Every pack that needed the download now has its stickers in its lists, but
// for the stickers with a failed file: their pack still needs the download.
std::size_t DataManager::CompletePacks() {
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  std::size_t keptInAll = 0;
  for (std::size_t i = 0; i < configsPacks.size(); ++i) {
    PackConfig* pack = configsPacks[i].get();
    // Packs that did not need the mandatory download keep their lists and flags untouched, as do
    // gaps in the configuration.
    if (pack == nullptr || !pack->mandatoryDownloadRequired) continue;
    const int p = static_cast<int>(i);
    // This is cleared even if files failed. NewStickersAvailable then stays set, so the sticker
    // screen offers the remaining-downloads button instead of the full question.
    if (IsValidPackIndex(p)) CreatedNewStickers[i] = false;
    const std::size_t kept = MoveStoredStickers(p);
    keptInAll += kept;
    if (kept > 0) {
      // The downloader's entry stays the pack's waiting list, for the next try.
      BundleMetaListRef waiting = i < applicationData->stickersToBeDownloaded.size()
                                      ? applicationData->stickersToBeDownloaded[i]
                                      : nullptr;
      // The entry is the same list as the model's, not a copy, so DownloaderEntryCount reports
      // exactly the stickers still waiting.
      if (downloader != nullptr && i < downloader->DataToBeDownloaded.size()) downloader->DataToBeDownloaded[i] = waiting;
      continue;
    }
    // Reached only when nothing was kept. Clearing it earlier would drop a partly fetched pack
    // from the next mandatory download.
    pack->mandatoryDownloadRequired = false;
    if (IsValidPackIndex(p)) NewStickersAvailable[i] = false;
    SortPackStickers(p);
    // A new list is put in place instead of clearing the old one, so the downloader no longer
    // shares the model's list for this pack.
    if (downloader != nullptr && i < downloader->DataToBeDownloaded.size())
      downloader->DataToBeDownloaded[i] = std::make_shared<BundleMetaList>();
  }
  return keptInAll;
}

// Orders pack `pack`'s shown stickers as its last configuration lists them;
// a list that does not match the configuration keeps its order (logged).
void DataManager::SortPackStickers(int pack) {
  switch (applicationData->OrderPackStickers(pack)) {
    case ApplicationData::StickerOrder::CountDiffers:
      engine::log::Error(
          "ORVEX-STICKERS - Can't sort! Number of stickers in last config received is different from number of "
          "stickers in the app data");
      break;
    case ApplicationData::StickerOrder::NotFound:
      engine::log::Error("ORVEX-STICKERS - Can't sort! Meta from config not found in stickers list in the app data");
      break;
    case ApplicationData::StickerOrder::Ordered:
    case ApplicationData::StickerOrder::NoList:
      break;
  }
}

// Declining changes no flags, so the packs still count as needing the download.
void DataManager::NotNowPacksButtonClicked() {
  ResetPendingDeepLink();
  RequestState(State::EverGreen);
}

void DataManager::InternetWarningSettingsPacksButtonClicked() {
  ShowOsWiFiSettings();
  InternetWarningOKPacksButtonClicked();
}

void DataManager::InternetWarningOKPacksButtonClicked() {
  if (!std::exchange(offerAgainPacks_, false)) return;
  if (DownloadPacksUI* prompt = downloadPacksUI.get()) prompt->ShowPacksDialog();
}

// The remaining button is all the show's download leaves on the screen once its size warning is cancelled,
// and pressing it hides the prompt: it asks the question again, as the sticker prompt's does, rather than
// leaving the user on a bare camera view with no way on.
void DataManager::RemainingPacksButtonClicked() {
  if (DownloadPacksUI* prompt = downloadPacksUI.get()) prompt->ShowPacksDialog();
}

// ---- the sticker prompt follows the sticker states ----

void DataManager::OnStateChange(State currentState) {
  const int p = applicationData != nullptr ? applicationData->currentPackId : -1;
  // Another pack was opened during a pack's download: that download has ended
  // (the downloader stops it before its next file and reports no completion),
  // so its progress goes and the new pack's prompt can be answered.
  if (running_ && !running_->packs && running_->pack != p) {
    engine::log::Warning("=>DataManager::OnStateChange, pack[" + std::to_string(p) + "] opened during the download of pack[" +
                         std::to_string(running_->pack) + "]; that download ends");
    running_.reset();
    if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->CancelStaleTransfers();
    if (DownloadStickersUI* prompt = downloadStickersUI.get()) prompt->HideDownloadProgress();
  }
  switch (currentState) {
    case State::Stickers:
    case State::Sticker:
      ShowStickerPromptFor(p, false);
      break;
    case State::DownloadStickerPackCheck:
      ShowStickerPromptFor(p, true);
      break;
    default:
      // Outside the sticker states the prompt is hidden, whatever it was showing.
      if (DownloadStickersUI* prompt = downloadStickersUI.get()) prompt->HideUI();
      break;
  }
}

// New stickers of pack `p`: the question when the last configuration created
// them, else the remaining-downloads button (with the sticker screen itself
// in the download check).
void DataManager::ShowStickerPromptFor(int p, bool inDownloadCheck) {
  // The range test must come first, as it guards the indexing of both flag arrays, including for
  // the -1 passed when there is no model.
  if (!IsValidPackIndex(p) || !NewStickersAvailable[static_cast<std::size_t>(p)]) return;
  DownloadStickersUI* prompt = downloadStickersUI.get();
  if (CreatedNewStickers[static_cast<std::size_t>(p)]) {
    ReportNewStickersPopUp();
    if (prompt != nullptr) prompt->ShowNewStickersDialog();
    return;
  }
  if (prompt != nullptr) prompt->ShowRemainingDownloadButtonWithCount(DownloaderEntryCount(p));
  if (!inDownloadCheck) return;
  // The download check puts the sticker screen up itself, so stickers the pack already has can be
  // seen beside the button. The rail is then refreshed to match.
  if (StickersUI* screen = stickersUI.get()) screen->ShowStickers();
  if (StickersCarousel* rail = FindRail()) rail->Refresh();
}

void DataManager::ReportNewStickersPopUp() const {
  if (Zizedarurer* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::NEW_STICKERS_POPUP,
                   {{"contentName", Zizedarurer::STICKER_MENU_SCREEN}, {"sourceName", Zizedarurer::STICKER_MENU_SCREEN}});
}

// The count comes from the downloader's lists, not the model's. No downloader, no such pack and a
// null entry all read as 0.
int DataManager::DownloaderEntryCount(int p) const {
  const OnlineDownloader* downloader = OnlineDownloader::Instance();
  if (downloader == nullptr || p < 0 || static_cast<std::size_t>(p) >= downloader->DataToBeDownloaded.size())
    return 0;
  const BundleMetaListRef& entry = downloader->DataToBeDownloaded[static_cast<std::size_t>(p)];
  return entry ? static_cast<int>(entry->size()) : 0;
}

bool DataManager::IsValidPackIndex(int p) const {
  // The sign is tested before the cast, because a negative index converted to size_t would become
  // a huge number. Both sizes are tested, so one check covers either array.
  return p >= 0 && static_cast<std::size_t>(p) < NewStickersAvailable.size() &&
         static_cast<std::size_t>(p) < CreatedNewStickers.size();
}

}  // namespace com::kelvane::glowtide
