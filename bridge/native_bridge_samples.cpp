// Fixed sample texts for developer tooling: sticker records and host messages.
#include <string>

#include "bridge/native_bridge.hpp"
#include "engine/log.hpp"

namespace {

// Builds one record from its number alone, so the same number gives the same text on each call.
// Every seventh sticker is locked: 14 gives test_sticker_14, locked, with its thumbnail under
// /test_sticker_14/thumb.png, while 15 is unlocked. The inserted parts are fixed text and digits,
// so they need no JSON escaping.
std::string SampleStickerRecord(int n) {
  const std::string id = "test_sticker_" + std::to_string(n);
  const std::string base = "https://cdn.example.com/stickers/" + id;
  // The raw literals carry the JSON quotes: a piece ends with the quote that opens a value, and
  // the next piece begins with the one that closes it.
  return R"({"id":")" + id + R"(","title":"Test sticker )" + std::to_string(n) +
         R"(","state":")" + (n % 7 == 0 ? "locked" : "unlocked") +
         R"(","type":"2d","asset_thumbnail":")" + base + R"(/thumb.png","asset_thumbnail_bg":")" + base +
         R"(/thumb_bg.png","asset_sprite_sheet":")" + base + R"(/sheet.png","asset_sound":")" + base +
         R"(/sound.mp3","asset_size":120,"frames_count":24,"frame_size_x":256,"frame_size_y":256,"frame_rate":24})";
}

constexpr const char* kStateLobbyDos = R"({"action":"state","data":{"id":"menu","mode":"dos"}})";
constexpr const char* kDisableShortcut = R"({"action":"disabledebugmenushortcut","data":{}})";
constexpr const char* kTilePublishDayOfShow = R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos_show_tile"}})";
constexpr const char* kTilePublishSticker = R"({"action":"ontilepublish","data":{"mode":"pre","id":"test_sticker_1"}})";
constexpr const char* kUnlock = R"({"action":"unlock","data":{"id":"test_sticker_2"}})";
constexpr const char* kShowDebug = R"({"action":"showdebug","data":{}})";
// The configuration samples each fill a different part of the data, so one part can be tried
// without the others: nothing at all, video settings with the download threshold, games, packs,
// and the hth block.
constexpr const char* kConfig1 = R"({"action":"config","data":{}})";
constexpr const char* kConfig2 =
    R"({"action":"config","data":{"video_capturing_quality":480,"video_capturing_duration":8,"video_capturing_fps":24,"stickers_download_threshold":5000}})";
constexpr const char* kConfig3 =
    R"({"action":"config","data":{"games":[{"id":"basketball_game","title":"Hoops"},{"id":"whack_a_mole","title":"Whack"}]}})";
constexpr const char* kConfig4 =
    R"({"action":"config","data":{"packs":[{"id":"pack_one","title":"Pack one","state":"active","stickers":[{"id":"test_sticker_1","title":"Test sticker 1","state":"unlocked","asset_size":120}]}]}})";
constexpr const char* kConfig5 =
    R"({"action":"config","data":{"hth":{"is_live":true,"default_tile_image":"https://cdn.example.com/hth/11111111-2222-3333-4444-555555555555/default.png","user_levels":[],"medal_collections":[]}}})";

}  // namespace

const std::array<std::string, NativeBridge::kTestStickerCount>& NativeBridge::TestStickers() {
  // A function-local static is built once, on the first call, even when several threads arrive
  // together. The returned reference stays valid until the program ends.
  static const std::array<std::string, kTestStickerCount> records = [] {
    std::array<std::string, kTestStickerCount> written;
    // Numbers start at 1 while indexes start at 0: records[0] holds test_sticker_1 and records[76]
    // holds test_sticker_77, which is locked because 77 divides by 7.
    for (int i = 0; i < kTestStickerCount; ++i) written[static_cast<std::size_t>(i)] = SampleStickerRecord(i + 1);
    return written;
  }();
  return records;
}

// The literal becomes a temporary string, so the overload taking an rvalue is chosen here and in
// the other message tests. They share the host's own entry point, which means that handling one
// changes the real state of the running app.
void NativeBridge::TestDeepLinkToLobbyInDosMode() { OnNativeMessage(kStateLobbyDos); }
void NativeBridge::TestDisableDebugMenuShortcut() { OnNativeMessage(kDisableShortcut); }
void NativeBridge::TestTilePublishDayOfShow() { OnNativeMessage(kTilePublishDayOfShow); }
void NativeBridge::TestTilePublishSticker() { OnNativeMessage(kTilePublishSticker); }
void NativeBridge::TestUnlockMessage() { OnNativeMessage(kUnlock); }
void NativeBridge::TestShowDebug() { OnNativeMessage(kShowDebug); }
void NativeBridge::TestConfig1() { OnNativeMessage(kConfig1); }
void NativeBridge::TestConfig2() { OnNativeMessage(kConfig2); }
void NativeBridge::TestConfig3() { OnNativeMessage(kConfig3); }
void NativeBridge::TestConfig4() { OnNativeMessage(kConfig4); }
void NativeBridge::TestConfig5() { OnNativeMessage(kConfig5); }
void NativeBridge::TestNothing1() {}
void NativeBridge::TestNothing2() {}
void NativeBridge::TestLog() { engine::log::Info("=>NativeBridge::TestLog"); }
