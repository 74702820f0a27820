// The collection popups, kept across loads on the kept screens' canvas, each set on its sender, and the
// camera confetti they start.
#include <string>

#include "collection/badge_popups.hpp"
#include "collection/pack_collection_sender.hpp"
#include "collection/pack_popups.hpp"
#include "content/data_manager.hpp"
#include "engine/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/world.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/boot/global_element.hpp"
#include "scenes/dos_scene.hpp"
#include "scenes/dos_scene_parts.hpp"

namespace com::kelvane::glowtide {

namespace {
namespace names = dos_names;
using engine::GameObject;
using engine::Vec2;
using namespace dos_parts;
using ui_building::Caption;
using ui_building::CopyCaption;

const Vec2 kTileSize(400.0f, 400.0f);
const Vec2 kSlotSize(160.0f, 160.0f);
constexpr int kEmptySlotFont = 96;
// Badge slots side by side, four to a row.
const ui_building::Layout kSlotGrid = ui_building::Grid(kSlotSize, Vec2(24.0f, 24.0f), 4);

// Keeps the confetti a little above and ahead of the main camera, whichever scene's camera that is, so a
// popup's burst falls across the view as small flakes instead of flying past the lens as sheets.
class ConfettiRig : public engine::Component {
 protected:
  void LateUpdate() override {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const engine::Transform& eye = camera->transform();
    transform().SetPosition(eye.TransformPoint(engine::Vec3(0.0f, 0.9f, 2.5f)));
    // Emitting up and out, so the flakes rise and rain down across the view (the turn worked out once, not
    // every frame).
    static const engine::Quat kUpAndOut = engine::QuatFromEuler(engine::Vec3(-90.0f, 0.0f, 0.0f));
    transform().SetRotation(eye.rotation() * kUpAndOut);
  }
};

// One burst per colour of small flakes; none plays until a popup starts it.
CamConfetti* AddConfetti() {
  GameObject* go = engine::World::Create(std::string(names::kCamConfetti));
  // Kept with the popups that start it.
  go->AddComponent<com::kelvane::utils::GlobalElement>();
  go->AddComponent<ConfettiRig>();
  auto* confetti = go->AddComponent<CamConfetti>();
  namespace palette = ui_building::palette;
  int n = 0;
  for (const engine::Color colour : {palette::kButton, palette::kMark, palette::kGood, palette::kTile, palette::kText}) {
    // A name of its own seeds each colour's flakes apart; alike, the five bursts fell on the same spots and
    // only the last colour showed.
    auto* system = engine::World::Create("Confetti" + std::to_string(n++), go)->AddComponent<engine::render::ParticleSystem>();
    system->main.loop = false;
    // Only the popups start it; playing on creation would throw confetti into every AR capture.
    system->main.playOnAwake = false;
    system->main.duration = 1.0f;
    system->main.startColor = colour;
    system->main.startLifetime = engine::render::MinMax(1.6f, 2.4f);
    system->main.startSpeed = engine::render::MinMax(1.2f, 2.2f);
    system->main.startSize = engine::render::MinMax(0.03f, 0.06f);
    system->main.gravityModifier = 0.6f;
    system->main.simulationSpace = engine::render::SimulationSpace::World;
    system->emission.rateOverTime = 0.0f;
    system->emission.bursts = {engine::render::ParticleSystem::Burst{0.0f, 16, 1, 0.01f}};
    system->shape.angle = 50.0f;
    system->shape.radius = 0.4f;
    // Over the popup that started it: drawn under the popup's sheet, it would only be seen falling over
    // the next screen. A particle takes no touch, so the popup's buttons stay reachable under it.
    system->renderer.overCanvases = true;
    confetti->confetti.emplace_back(system);
  }
  return confetti;
}

template <typename Tile>
Tile* AddTile(GameObject* parent) {
  GameObject* go = Sized(names::kCollectedBadge, parent, kTileSize);
  auto* tile = go->AddComponent<Tile>();
  tile->background = Picture("Background", go, kTileSize);
  tile->spritesheetGO = Filling("Spritesheet", go);
  tile->thumb = Picture("Thumb", tile->spritesheetGO.get(), kTileSize);
  tile->overlayGO = Filling("Overlay", go);
  tile->contentGO = Filling("Content", go);
  tile->confetti = Picture("Confetti", go, kTileSize);
  tile->rt = go->GetComponent<engine::ui::RectTransform>();
  return tile;
}

com::kelvane::ui::StickerBadgeUI* AddSlot(GameObject* parent, int index) {
  GameObject* go = Sized(std::string(names::kBadgeSlot) + std::to_string(index), parent, kSlotSize);
  auto* slot = go->AddComponent<com::kelvane::ui::StickerBadgeUI>();
  slot->self = go;
  // Under the badge's pictures: a slot with no badge (the prize still to come) shows as a plain tile, so the
  // row reads whole and centred.
  Caption(&ui_building::Picture("Empty", go, Vec2(0.0f), kSlotSize, ui_building::palette::kPanel)->gameObject(), "?",
          kEmptySlotFont)
      ->color = ui_building::palette::kMark;
  slot->background = Picture("Background", go, kSlotSize);
  slot->thumb = Picture("Thumb", go, kSlotSize);
  slot->rt = go->GetComponent<engine::ui::RectTransform>();
  return slot;
}

// Where a popup's parts sit: its title at the top, its message above the badge, the badge at the centre,
// its buttons below.
const Vec2 kTitleAt(0.0f, 720.0f);
const Vec2 kMessageAt(0.0f, 430.0f);
const Vec2 kMessageSize(960.0f, 300.0f);
const Vec2 kButtonAt(0.0f, -480.0f);
constexpr int kMessageFont = 52;

// A message carries the badge's or the pack's title the host gives, of any length: it takes a smaller size
// rather than lose its last line.
engine::ui::Text* Message(GameObject* panel, Vec2 at = kMessageAt, Vec2 size = kMessageSize) {
  return ui_building::FitsItsName(Caption("Message", panel, at, size, {}, kMessageFont));
}
// A title line carries the host's title too, split only at its first words: the rest may be of any length.
engine::ui::Text* Title(std::string_view name, GameObject* parent, Vec2 at) {
  auto* title = ui_building::FitsItsName(Caption(name, parent, at, Vec2(1000.0f, 110.0f), {}, 80));
  title->color = ui_building::palette::kMark;
  return title;
}

void BuildBadgeCollected(PackCollectionUI* popup) {
  popup->overlayGO = AnimatedPanel(names::kPackCollectionOverlay, &popup->gameObject());
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->singleParent = Filling("SingleTitle", panel);
  popup->titleTxtSingle = Title("TitleSingle", popup->singleParent.get(), kTitleAt);
  popup->doubleParent = Filling("DoubleTitle", panel);
  popup->titleTxtDoubleL1 = Title("TitleLine1", popup->doubleParent.get(), kTitleAt + Vec2(0.0f, 50.0f));
  popup->titleTxtDoubleL2 = Title("TitleLine2", popup->doubleParent.get(), kTitleAt - Vec2(0.0f, 60.0f));
  popup->messageText = Message(panel, Vec2(0.0f, 400.0f), Vec2(960.0f, 240.0f));
  popup->badgeUI = AddTile<com::kelvane::ui::CollectedBadgeUI>(panel);
  popup->continueButtonAnimator = CopyLabelled(Button(names::kBadgeContinueButton, panel, kButtonAt), copy_keys::CONTINUE_BUTTON);
  popup->continueButton = &popup->continueButtonAnimator->gameObject();
  popup->viewBadgesButtonAnimator = Labelled(Button(names::kViewBadgesButton, panel, kButtonAt), "View Badges");
  popup->viewBadgesButton = &popup->viewBadgesButtonAnimator->gameObject();
  popup->adMarkTopRight = Filling("AdMarkTopRight", panel);
  popup->adSponsor = Filling("AdSponsor", panel);
  // The sponsor's logo shows with the sponsor's part only, under the buttons.
  popup->img = Picture("SponsorImage", popup->adSponsor.get(), Vec2(300.0f, 120.0f));
  popup->img->rectTransform().SetAnchoredPosition(Vec2(0.0f, -700.0f));
  popup->img->SetEnabled(true);
}

void BuildCurrentCollection(PackCurrentCollectionUI* popup) {
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->messageText = Message(panel, Vec2(0.0f, 560.0f));
  popup->continueButton = Button(names::kCurrentCollectionContinueButton, panel, kButtonAt);
  popup->buttonText = ui_building::Caption(kButtonWordsName, &popup->continueButton->gameObject(), {});
  GameObject* slots = ui_building::List("Badges", panel, Vec2(0.0f, 60.0f), Vec2(1000.0f, 520.0f), kSlotGrid);
  // Its slots are made when it is first filled: most sessions never show it.
  popup->buildSlots = [popup, list = engine::Weak<GameObject>(slots)] {
    if (!list) return;
    for (std::size_t i = 0; i < PackCurrentCollectionUI::kSlots; ++i) {
      auto* slot = AddSlot(list.get(), static_cast<int>(i));
      popup->stickerBadges[i] = slot;
      popup->stickerBadgesGO[i] = &slot->gameObject();
    }
  };
}

void BuildCompleteRedeem(PackBadgesCompleteRedeemUI* popup) {
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->messageText = Message(panel, Vec2(0.0f, 160.0f), Vec2(960.0f, 600.0f));
  popup->continueButton = CopyLabelled(Button(names::kCompleteRedeemContinueButton, panel, kButtonAt), copy_keys::CONTINUE_BUTTON);
}

void BuildPackCollected(PackCollectedUI* popup) {
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->titleText = Title("Title", panel, Vec2(0.0f, 480.0f));
  popup->badgeUI = AddTile<com::kelvane::ui::CollectedPackUI>(panel);
}

void BuildPackOverview(PackStickerCollectionUI* popup) {
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->continueButton = Labelled(Button(names::kPackOverviewContinueButton, panel, kButtonAt), "Continue Playing");
  for (std::size_t k = 0; k < PackStickerCollectionUI::kLayouts; ++k)
    popup->stickerBadgeParents[k] = ui_building::List("Layout" + std::to_string(k + 1), panel, Vec2(0.0f, 120.0f),
                                                      Vec2(1000.0f, 600.0f), kSlotGrid);
  // Layout k's k slots are made when the overview is first filled: most sessions never show it.
  popup->buildSlots = [popup] {
    for (std::size_t k = 0; k < PackStickerCollectionUI::kLayouts; ++k)
      if (GameObject* layout = popup->stickerBadgeParents[k].get())
        for (std::size_t j = 0; j <= k; ++j) popup->stickerBadges[k].emplace_back(AddSlot(layout, static_cast<int>(j)));
  };
}

void BuildAward(Pack3DAwardUI* popup) {
  GameObject* panel = SheetPanel("Panel", &popup->gameObject());
  popup->messageText = Message(panel);
  popup->continueButton = CopyLabelled(Button(names::kAwardContinueButton, panel, kButtonAt), copy_keys::CONTINUE_BUTTON);
  popup->badgeUI = AddTile<com::kelvane::ui::CollectedBadgeUI>(panel);
}

// The popup's object and component now, with its confetti; its parts when it is first shown, hidden or
// filled (see CollectionPopup::buildParts).
template <typename Popup>
Popup* AddPopup(std::string_view name, GameObject* parent, void (*build)(Popup*), CamConfetti* confetti = nullptr) {
  auto* popup = Filling(name, parent)->template AddComponent<Popup>();
  if (confetti != nullptr) popup->confetti = confetti;
  popup->buildParts = [popup, build] { build(popup); };
  return popup;
}

// An opener: a button object of its own, which the popups' flows call.
template <typename Opener>
Opener* AddOpener(std::string_view name, GameObject* parent) {
  GameObject* go = Sized(name, parent, Vec2(1.0f, 1.0f));
  go->AddComponent<engine::ui::Button>();
  return go->AddComponent<Opener>();
}
}  // namespace

CamConfetti* BuildCollectionPopups(GameObject* canvas, DataManager& dm) {
  GameObject* root = Filling(names::kCollectionPopups, canvas);
  CamConfetti* confetti = AddConfetti();
  auto* badge = AddPopup<PackCollectionUI>(names::kPackCollectionUI, root, BuildBadgeCollected, confetti);
  auto* current = AddPopup<PackCurrentCollectionUI>(names::kPackCurrentCollectionUI, root, BuildCurrentCollection);
  auto* redeem = AddPopup<PackBadgesCompleteRedeemUI>(names::kPackBadgesCompleteRedeemUI, root, BuildCompleteRedeem, confetti);
  auto* packCollected = AddPopup<PackCollectedUI>(names::kPackCollectedUI, root, BuildPackCollected, confetti);
  auto* overview = AddPopup<PackStickerCollectionUI>(names::kPackStickerCollectionUI, root, BuildPackOverview);
  auto* award = AddPopup<Pack3DAwardUI>(names::kPack3DAwardUI, root, BuildAward, confetti);
  auto* currentOpener = AddOpener<DebugPackCurrentCollectionButton>(names::kCurrentCollectionOpener, root);
  auto* packOpener = AddOpener<DebugPackStickerCollectedButton>(names::kPackStickerCollectedOpener, root);

  // Each sender takes its popup when something first asks for it: a session that collects nothing makes
  // none of them.
  using engine::Weak;
  PackCollectionSender::WhenMade([badge = Weak(badge), redeem = Weak(redeem), opener = Weak(currentOpener)](auto& sender) {
    sender.notificationUI = badge;
    sender.notification3dAwardUI = redeem;
    sender.currentCollectionUI = opener;
  });
  PackCurrentCollectionSender::WhenMade([current = Weak(current)](auto& sender) { sender.notificationUI = current; });
  PackBadgesCompleteRedeemSender::WhenMade([redeem = Weak(redeem)](auto& sender) { sender.notificationUI = redeem; });
  PackCollectedSender::WhenMade([popup = Weak(packCollected), opener = Weak(packOpener)](auto& sender) {
    sender.notificationUI = popup;
    sender.currentCollectionUI = opener;
  });
  PackStickerCollectionSender::WhenMade([overview = Weak(overview)](auto& sender) { sender.notificationUI = overview; });
  Pack3DAwardedSender::WhenMade([award = Weak(award)](auto& sender) { sender.notificationUI = award; });
  dm.popup3DStickerAwarded = &award->gameObject();
  return confetti;
}

}  // namespace com::kelvane::glowtide
