/*
 * Checks the parsing of HTML colour strings into float channels through TryParseHtmlString. One
 * test goes through accepted texts and compares each channel; the other goes through rejected
 * texts and requires the output to be left alone. Both start from the same odd colour, so a
 * channel that was wrongly written or skipped is visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html_color.hpp"

using engine::Color;

TEST(HtmlColor, ParsesTheFourHexFormsAndTheBasicNames) {
  struct Case {
    const char* text;
    Color color;
  };
  // A short form doubles each digit, so A becomes AA, or 170 / 255. Forms without alpha give 1,
  // and letter case is ignored in digits and names.
  const std::vector<Case> cases = {
      {"#561786", {0x56 / 255.0f, 0x17 / 255.0f, 0x86 / 255.0f, 1.0f}},
      {"#56178680", {0x56 / 255.0f, 0x17 / 255.0f, 0x86 / 255.0f, 0x80 / 255.0f}},
      {"#f0A", {1.0f, 0.0f, 0xAA / 255.0f, 1.0f}},
      {"#f0a8", {1.0f, 0.0f, 0xAA / 255.0f, 0x88 / 255.0f}},
      {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Red", {1.0f, 0.0f, 0.0f, 1.0f}},
      {"grey", {0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1.0f}},
      {"navy", {0.0f, 0.0f, 0x80 / 255.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    Color out{0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_TRUE(engine::TryParseHtmlString(c.text, out)) << c.text;
    EXPECT_FLOAT_EQ(out.r, c.color.r) << c.text;
    EXPECT_FLOAT_EQ(out.g, c.color.g) << c.text;
    EXPECT_FLOAT_EQ(out.b, c.color.b) << c.text;
    EXPECT_FLOAT_EQ(out.a, c.color.a) << c.text;
  }
}

TEST(HtmlColor, NothingElseParsesAndTheColourStaysAsItWas) {
  // Covers the digit counts between and beyond the accepted 3, 4, 6 and 8, a missing hash,
  // surrounding spaces and a cut-off name.
  for (const char* text : {"", "#", "#12", "#12345", "#1234567", "#123456789", "561786", "#56178g", " #561786",
                           "#561786 ", "rgb(1,2,3)", "orange", "transparent", "whit"}) {
    Color out{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_FALSE(engine::TryParseHtmlString(text, out)) << text;
    // For "#56178g" the bad digit comes last, so channels must not be stored before the whole text
    // has been accepted.
    EXPECT_EQ(out, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << text;
  }
}
