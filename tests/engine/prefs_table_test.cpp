// The settings store under many keys: every read agrees with a plain map
// however keys were added, replaced and deleted, and batch reads and reads
// through handles agree with single plain ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs.hpp"
#include "tests/support/scratch_dir.hpp"

namespace prefs = engine::prefs;

namespace {

using Model = std::map<std::string, std::variant<int, std::string>>;

void ExpectSameAs(const Model& model, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const auto it = model.find(key);
    ASSERT_EQ(prefs::HasKey(key), it != model.end()) << key;
    if (it == model.end()) continue;
    if (const int* i = std::get_if<int>(&it->second)) {
      ASSERT_EQ(prefs::GetInt(key, -1), *i) << key;
      ASSERT_EQ(prefs::GetString(key, "fallback"), "fallback") << key;
    } else {
      ASSERT_EQ(prefs::GetString(key), std::get<std::string>(it->second)) << key;
      ASSERT_EQ(prefs::GetInt(key, -1), -1) << key;
    }
  }
}

// A store file of its own, opened.
struct StoreFile {
  glowtide::testing::ScratchDir dir;
  std::string file = (dir.path() / "prefs.db").string();
  StoreFile() { prefs::Open(file); }
};

// Download flag keys of `count` stickers spread over `packs` packs.
std::vector<std::string> StickerFlagKeys(int count, int packs) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("downloaded_sticker_p" + std::to_string(i % packs) + "_" + std::to_string(i));
  return keys;
}

TEST(PrefsTable, ReadsAgreeWithAPlainMapThroughAddsReplacesAndDeletes) {
  const StoreFile store;
  const std::string& file = store.file;
  ASSERT_TRUE(prefs::IsOpen());

  const std::vector<std::string> keys = StickerFlagKeys(3000, 37);
  std::mt19937 random(7);
  Model model;
  for (int step = 0; step < 40000; ++step) {
    const std::string& key = keys[random() % keys.size()];
    switch (random() % 8) {
      case 0:
      case 1:
        prefs::DeleteKey(key);
        model.erase(key);
        break;
      case 2:
      case 3:
      case 4: {
        const int value = static_cast<int>(random() % 5);
        prefs::SetInt(key, value);
        model[key] = value;
        break;
      }
      default: {
        const std::string value = "CACHE/" + std::to_string(random() % 100) + "/thumb.png";
        prefs::SetString(key, value);
        model[key] = value;
      }
    }
    if (step % 5000 == 0) ExpectSameAs(model, keys);
    if (step == 20000) {  // a cleared store fills up again from empty
      prefs::DeleteAll();
      model.clear();
    }
    if (step % 997 == 0) prefs::Save();
  }
  ExpectSameAs(model, keys);

  prefs::Save();
  prefs::Close();
  prefs::Open(file);
  ExpectSameAs(model, keys);
  prefs::DeleteAll();
  prefs::Save();
  prefs::Close();
}

// Handles kept for many keys (and some renamed from key to key, as records
// read over with another sticker are) read what plain reads give through
// every kind of change, the store reopened included.
TEST(PrefsTable, HandleReadsAgreeWithPlainReadsThroughAddsDeletesClearsAndReopens) {
  const StoreFile store;
  const std::string& file = store.file;
  ASSERT_TRUE(prefs::IsOpen());

  const std::vector<std::string> keys = StickerFlagKeys(400, 7);
  std::vector<prefs::Handle> fixed;
  for (const std::string& key : keys) fixed.emplace_back(key);
  std::vector<prefs::Handle> renamed(50);
  std::mt19937 random(11);
  auto expectAgree = [&](const prefs::Handle& h) {
    prefs::Prefetch(h);
    ASSERT_EQ(prefs::GetInt(h, -1), prefs::GetInt(h.Key(), -1)) << h.Key();
    ASSERT_EQ(prefs::GetStringView(h, "none"), prefs::GetStringView(h.Key(), "none")) << h.Key();
  };
  for (int step = 0; step < 30000; ++step) {
    const std::string& key = keys[random() % keys.size()];
    switch (random() % 10) {
      case 0:
      case 1:
        prefs::DeleteKey(key);
        break;
      case 2:
      case 3:
      case 4:
        prefs::SetInt(key, static_cast<int>(random() % 5));
        break;
      case 5:
        prefs::SetString(key, "CACHE/thumb.png");
        break;
      default:
        break;  // reads only
    }
    if (step % 4001 == 0) prefs::DeleteAll();
    if (step % 3001 == 0) {
      prefs::Save();
      prefs::Close();
      if (step % 2 == 0) prefs::Open(file);  // and sometimes stays closed, in memory, for a while
    }
    for (int read = 0; read < 4; ++read) ASSERT_NO_FATAL_FAILURE(expectAgree(fixed[random() % fixed.size()]));
    prefs::Handle& record = renamed[random() % renamed.size()];
    const std::string& id = keys[random() % keys.size()];
    record.Assign(std::string_view(id).substr(0, 11), std::string_view(id).substr(11));
    ASSERT_NO_FATAL_FAILURE(expectAgree(record));
    const prefs::Handle copy = record;
    ASSERT_NO_FATAL_FAILURE(expectAgree(copy));
  }
  for (const prefs::Handle& h : fixed) ASSERT_NO_FATAL_FAILURE(expectAgree(h));
  prefs::DeleteAll();
  prefs::Save();
  prefs::Close();
}

// Keys from empty to far longer than any usual key keep their values while
// many others come and go around them, and through a reopen.
TEST(PrefsTable, KeysOfEveryLengthReadBackWhileOthersComeAndGo) {
  const StoreFile store;
  const std::string& file = store.file;
  ASSERT_TRUE(prefs::IsOpen());

  std::vector<std::string> kept;
  for (const std::size_t length : {0, 1, 15, 16, 2047, 2048, 2049, 16384, 70000})
    kept.push_back(std::string(length, static_cast<char>('a' + kept.size())));
  Model model;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    prefs::SetInt(kept[k], static_cast<int>(k));
    model[kept[k]] = static_cast<int>(k);
  }
  // Passing keys, long and short, set and deleted in turn: far more of their
  // bytes gone than kept.
  const std::vector<std::string> passing = StickerFlagKeys(2000, 13);
  for (int round = 0; round < 6; ++round) {
    for (const std::string& key : passing) prefs::SetString(key + std::string(round * 500, 'x'), "CACHE/thumb.png");
    ExpectSameAs(model, kept);
    for (const std::string& key : passing) prefs::DeleteKey(key + std::string(round * 500, 'x'));
    ExpectSameAs(model, kept);
  }
  prefs::SetString(kept[2], "now a text");
  model[kept[2]] = "now a text";
  ExpectSameAs(model, kept);
  ExpectSameAs(Model{}, passing);

  prefs::Save();
  prefs::Close();
  prefs::Open(file);
  ExpectSameAs(model, kept);
  ExpectSameAs(Model{}, passing);
  prefs::DeleteAll();
  prefs::Save();
  prefs::Close();
}

TEST(PrefsTable, BatchReadsGiveWhatSingleReadsGive) {
  prefs::Close();
  prefs::SetString("a", "first");
  prefs::SetString("b", "");
  prefs::SetInt("n", 3);
  prefs::SetFloat("f", 1.5f);
  for (int i = 0; i < 10; ++i) prefs::SetString("k" + std::to_string(i), std::string(20 + i, 'x'));
  std::vector<std::string> names = {"a", "b", "n", "f", "missing", ""};
  for (int i = 0; i < 12; ++i) names.push_back("k" + std::to_string(i));  // past one batch, two missing
  const std::vector<std::string_view> keys(names.begin(), names.end());

  std::vector<std::string_view> values(keys.size(), "unset");
  prefs::GetStringViews(keys, values);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    prefs::Prefetch(keys[i]);
    EXPECT_EQ(values[i], prefs::GetStringView(keys[i])) << keys[i];
    EXPECT_EQ(values[i], prefs::GetString(keys[i])) << keys[i];
  }
  EXPECT_EQ(values[0], "first");
  EXPECT_EQ(values[2], "");  // an int reads as no text
  EXPECT_EQ(values[15], std::string(29, 'x'));
  EXPECT_EQ(prefs::GetStringView("missing", "fallback"), "fallback");
  prefs::DeleteAll();
}

}  // namespace
