/*
 * Checks the plain helper functions with fixed inputs: edit distance and name matching, volume and
 * colour conversion, list and text helpers, and the saved forms of vectors and rotations. Most
 * tests are pure calls. Two touch global engine state: the colour test swaps the log sink and
 * restores it, and the shuffle test seeds the random generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/random.hpp"
#include "framework/wickerfield/extensions.hpp"
#include "framework/wickerfield/saved_values.hpp"

namespace {

namespace X = Wickerfield::Extensions;
using Wickerfield::Color32;

TEST(WickerfieldExtensions, CompareIsOptimalStringAlignment) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  };
  // Swapping two neighbours costs 1, as in "ab" to "ba". No part may be edited twice, which is why
  // "ca" to "abc" costs 3; the unrestricted distance would swap and then insert for 2.
  const Case cases[] = {
      {"ab", "ba", 1}, {"abc", "", 3}, {"", "", 0}, {"kitten", "sitting", 3}, {"ca", "abc", 3}, {"same", "same", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(X::Compare(c.a, c.b), c.distance) << c.a << " / " << c.b;
    // The arguments are reversed here, so this checks symmetry as well as agreement between the
    // two functions.
    EXPECT_EQ(X::LevenshteinDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

TEST(WickerfieldExtensions, SearchPicksTheClosestContainingName) {
  const std::vector<std::string> names = {"Panel", "ButtonLarge", "Button", "Button2", "MyButton"};
  // Four names contain the text, at distances 5, 0, 1 and 2, so the exact one at index 2 wins over
  // the earlier ButtonLarge.
  EXPECT_EQ(X::BestMatch(names, "Button"), 2);
  EXPECT_EQ(X::BestMatch(names, "utton2"), 3);
  EXPECT_EQ(X::BestMatch(names, "Slider"), -1);
  const std::vector<std::string> ties = {"xA", "Ax"};
  // Both names are one edit away; on a tie the lower index is kept.
  EXPECT_EQ(X::BestMatch(ties, "A"), 0);
}

TEST(WickerfieldExtensions, VolumeAndDecibels) {
  // The logarithm has no finite value at zero and none below it, so such volumes give the floor of
  // -80. Elsewhere it is 20 * log10(volume): 0.1 gives -20.
  EXPECT_FLOAT_EQ(X::VolumeToDB(0.0f), -80.0f);
  EXPECT_FLOAT_EQ(X::VolumeToDB(-1.0f), -80.0f);
  EXPECT_FLOAT_EQ(X::VolumeToDB(1.0f), 0.0f);
  EXPECT_NEAR(X::VolumeToDB(0.1f), -20.0f, 1e-4f);
  EXPECT_NEAR(X::DBToVolume(-20.0f), 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(X::Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
}

TEST(WickerfieldExtensions, HexColours) {
  // Alpha is not written, and ToColor does not read it either: the CC below is accepted but the
  // result is opaque.
  EXPECT_EQ(X::ToHex(Color32{255, 0, 0, 17}), "FF0000");
  EXPECT_EQ(X::ToHex(Color32{0x0A, 0xB0, 0x7F, 255}), "0AB07F");
  EXPECT_EQ(X::ToColor("0ab07f"), (Color32{0x0A, 0xB0, 0x7F, 255}));
  EXPECT_EQ(X::ToColor("FF8000CC"), (Color32{0xFF, 0x80, 0x00, 255}));

  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  // A wrong length and a non-hex digit both give opaque black, with one log entry each, hence the
  // count of 2.
  EXPECT_EQ(X::ToColor("FF80"), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(X::ToColor("GG0000"), (Color32{0, 0, 0, 255}));
  engine::log::SetSink(previous);
  EXPECT_EQ(sink->Count("=>Extensions::ToColor"), 2);
}

TEST(WickerfieldExtensions, HueSaturationValue) {
  const auto red = X::ToHSV({1, 0, 0, 1});
  EXPECT_FLOAT_EQ(red.h, 0.0f);
  EXPECT_FLOAT_EQ(red.s, 1.0f);
  EXPECT_FLOAT_EQ(red.v, 1.0f);
  EXPECT_FLOAT_EQ(X::ToHSV({0, 0.5f, 0.5f, 1}).h, 180.0f);
  // Red is the largest part, so the hue is 60 * (0 - 0.5) / 1 = -30, and adding 360 gives 330.
  EXPECT_FLOAT_EQ(X::ToHSV({1, 0, 0.5f, 1}).h, 330.0f);  // negative hue wraps
  const auto grey = X::ToHSV({0.4f, 0.4f, 0.4f, 1});
  // Grey has no hue; -1 marks that, so callers must not take it for an angle.
  EXPECT_FLOAT_EQ(grey.h, -1.0f);
  EXPECT_FLOAT_EQ(grey.s, 0.0f);
  EXPECT_FLOAT_EQ(grey.v, 0.4f);
}

TEST(WickerfieldExtensions, ListsAndTexts) {
  const std::vector<int> values = {4, 7, 7};
  EXPECT_EQ(X::IndexOf(values, 7), 1);
  EXPECT_EQ(X::IndexOf(values, 9), -1);

  std::vector<int> deck(20);
  std::iota(deck.begin(), deck.end(), 0);
  X::Shuffle(deck);
  // Sorting a copy must give back 0 to 19, which shows that the shuffle neither loses nor repeats
  // an element.
  std::vector<int> sorted = deck;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(20);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);
  std::vector<int> empty;
  X::Shuffle(empty);
  // The shuffle draws from the engine's seeded generator: a seed repeats its order.
  std::vector<int> first = expected, second = expected;
  engine::random::InitState(5);
  X::Shuffle(first);
  engine::random::InitState(5);
  X::Shuffle(second);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, expected);

  // Both spaces survive, so the text is not split and joined again.
  EXPECT_EQ(X::ToUpperFirstLetters("hello big  world"), "Hello Big  World");
  EXPECT_EQ(X::ToUpperFirstLetters(""), "");
}

TEST(WickerfieldSavedValues, RoundTripAndTextForms) {
  const Wickerfield::SVector3 v(glm::vec3(1.0f, 2.5f, -3.0f));
  EXPECT_EQ(v.ToString(), "[1, 2.5, -3]");
  EXPECT_EQ(static_cast<glm::vec3>(v), glm::vec3(1.0f, 2.5f, -3.0f));
  const glm::quat q(0.5f, 0.1f, 0.2f, 0.3f);  // w first
  const Wickerfield::SQuaternion sq(q);
  // The text puts w last, while the glm constructor above takes it first.
  EXPECT_EQ(sq.ToString(), "[0.1, 0.2, 0.3, 0.5]");
  EXPECT_EQ(static_cast<glm::quat>(sq), q);
}

}  // namespace
