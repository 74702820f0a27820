// The settings store under many keys: every read agrees with a plain map
// however keys were added, replaced and deleted, and batch reads agree with
// single ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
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

TEST(PrefsTable, ReadsAgreeWithAPlainMapThroughAddsReplacesAndDeletes) {
  glowtide::testing::ScratchDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  prefs::Open(file);
  ASSERT_TRUE(prefs::IsOpen());

  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back("downloaded_sticker_p" + std::to_string(i % 37) + "_" + std::to_string(i));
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
