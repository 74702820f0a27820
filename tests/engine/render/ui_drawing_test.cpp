// What the screen shows of UI texts and images: glyphs in their colour, place and lines; images in their
// modes; the font the program needs to start.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/image.hpp"
#include "engine/render/compositor.hpp"
#include "engine/render/fonts.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using engine::Color;
using engine::Vec2;
using engine::image::Texture;
using engine::ui::Image;
using engine::ui::TextAnchor;

// The pointer reads into the texture's own bytes, so a frame composed in the same expression can
// be read only until that expression ends. The coordinates are not checked against the size.
const std::uint8_t* Px(const Texture& t, int x, int y) { return &t.pixels[(std::size_t(y) * t.width + x) * 4]; }

// The box of the pixels that are not the black background, in frame pixels from the top-left.
struct Ink {
  // The corners start inside out, so the first ink pixel sets all four through min and max. With
  // no ink, width and height come out negative; check any() before relying on them.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  long count = 0;
  bool any() const { return count > 0; }
  // Both edges belong to the box, hence the added one: ink from x 50 to x 50 is one pixel wide.
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};
Ink InkOf(const Texture& t) {
  Ink ink;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const std::uint8_t* p = Px(t, x, y);
      // Any trace of red, green or blue counts as ink, so faint glyph edges are in the box too.
      // Alpha is not looked at.
      if (p[0] + p[1] + p[2] == 0) continue;
      ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
      ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
      ++ink.count;
    }
  return ink;
}

// Sets up a 400 x 400 screen with a black camera background and a canvas on which the helpers
// place rectangles. Offsets are from the centre with y up while frames count rows downwards, so an
// object at (-150, -150) is centred on pixel (50, 350). Helpers return pointers so a test can
// change the component and compose another frame.
class UiDrawingTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The size is set before the canvas exists and is laid out, so the layout meets the small
    // screen.
    engine::screen::SetSize(400, 400);
    auto* cameraObject = engine::World::Create("Main Camera");
    // InkOf takes black for empty, so any other background would count as ink over the whole
    // frame.
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
    canvas = engine::World::Create("Canvas")->AddComponent<engine::ui::Canvas>();
    canvas->Layout();
  }
  void TearDown() override {
    // The screen size is global and outlives the test; the next one must find the usual size
    // again.
    engine::screen::SetSize(1080, 1920);
    DeviceTest::TearDown();
  }
  // A rectangle of `size` centred `at` from the screen's centre (y up).
  engine::GameObject* Box(Vec2 at, Vec2 size) {
    // The canvas is the parent, so the rectangle's position is taken relative to it.
    auto* go = engine::World::Create("Box", &canvas->gameObject());
    auto& rt = engine::ui::RectTransform::Ensure(*go);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    return go;
  }
  engine::ui::Text* Label(const std::string& text, Vec2 size, int fontSize = 32, Color colour = {1, 0, 0, 1}) {
    auto* label = Box({0, 0}, size)->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = colour;
    return label;
  }
  Image* Picture(Vec2 size, Color colour = {1, 1, 1, 1}) {
    Image* image = Box({0, 0}, size)->AddComponent<Image>();
    image->color = colour;
    return image;
  }
  engine::ui::Canvas* canvas = nullptr;
};

TEST_F(UiDrawingTest, ALabelsGlyphsAreDrawnInItsColourInsideItsRectangle) {
  auto* label = Label("Hello", {300, 80}, 48, {1, 0, 0, 1});
  const Texture frame = engine::render::ComposeScreen();
  const Ink ink = InkOf(frame);
  ASSERT_TRUE(ink.any()) << "no glyph drawn";
  // The rectangle spans x 50..350, y 160..240; upper-left alignment puts the text at its top-left corner.
  EXPECT_GE(ink.x0, 50);
  // A few pixels are allowed for the gap a font leaves beside its first letter.
  EXPECT_LE(ink.x0, 56);
  EXPECT_GE(ink.y0, 160);
  EXPECT_LE(ink.y1, 240);
  EXPECT_LE(ink.x1, 350);
  // Five glyphs 48 pixels high: wider than tall, and a good part of their box is ink.
  EXPECT_GT(ink.width(), 100);
  EXPECT_GT(ink.height(), 30);
  long solid = 0;
  for (int y = ink.y0; y <= ink.y1; ++y)
    for (int x = ink.x0; x <= ink.x1; ++x) {
      const std::uint8_t* p = Px(frame, x, y);
      // Partly covered glyph edges mix red with black, so green and blue must stay zero there as
      // well.
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 0);
      // Only fully covered pixels count here; a text drawn as a faint smear would have ink but few
      // of these.
      if (p[0] == 255) ++solid;
    }
  EXPECT_GT(solid, 400);
  // A new colour shows in the next frame, on the same glyphs.
  label->color = {0, 1, 0, 1};
  const Texture green = engine::render::ComposeScreen();
  // The count stays the same because ink is any channel above zero: coverage gives the same number
  // of pixels in red as in green.
  EXPECT_EQ(InkOf(green).count, ink.count);
  EXPECT_EQ(Px(green, ink.x0 + 1, ink.y0 + 1)[0], 0);
}

TEST_F(UiDrawingTest, AlignmentPlacesTheLinesInTheRectangle) {
  struct Case {
    TextAnchor anchor;
    int column, row;  // 0 start, 1 centre, 2 end
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
                        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
                        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2}};
  // One label serves all nine cases. Only the anchor changes, so a difference in the ink comes
  // from the alignment.
  auto* label = Label("Mid", {300, 200}, 40);
  // The rectangle spans x 50..350 and y 100..300.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    label->alignment = c.anchor;
    const Ink ink = InkOf(engine::render::ComposeScreen());
    ASSERT_TRUE(ink.any());
    // The margins between the ink and the rectangle's edges. A negative one means ink outside,
    // which the four checks below refuse before the alignment itself is judged.
    const int left = ink.x0 - 50, right = 350 - ink.x1, top = ink.y0 - 100, bottom = 300 - ink.y1;
    EXPECT_GE(left, 0);
    EXPECT_GE(right, 0);
    EXPECT_GE(top, 0);
    EXPECT_GE(bottom, 0);
    if (c.column == 0) {
      EXPECT_LE(left, 6);
    }
    if (c.column == 1) {
      // Centred text has equal margins on both sides; the tolerance takes up rounding and the
      // uneven gaps around letters.
      EXPECT_NEAR(left, right, 4);
    }
    if (c.column == 2) {
      EXPECT_LE(right, 6);
    }
    // Lines keep room for ascenders and descenders: the ink sits inside its line, not on the edge.
    if (c.row == 0) {
      EXPECT_LE(top, 14);
    }
    if (c.row == 1) {
      // Up and down the tolerance is wider, since the line is centred with its room for ascenders
      // and descenders, and this word fills that room unevenly.
      EXPECT_NEAR(top, bottom, 14);
    }
    if (c.row == 2) {
      EXPECT_LE(bottom, 16);
    }
  }
}

TEST_F(UiDrawingTest, LongTextWrapsBetweenWordsOrOverflowsAndTruncatesBelow) {
  auto* label = Label("one two three four five six", {160, 300}, 30);
  const Ink wrapped = InkOf(engine::render::ComposeScreen());
  // The rectangle spans x 120..280, y 50..350.
  EXPECT_GE(wrapped.x0, 120);
  EXPECT_LE(wrapped.x1, 280);
  // One line at size 30 stays under 40 pixels, as the overflow check below shows, so more than 90
  // pixels cannot be one or two lines.
  EXPECT_GT(wrapped.height(), 3 * 30);  // at least three lines
  label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
  const Ink overflowing = InkOf(engine::render::ComposeScreen());
  EXPECT_GT(overflowing.x1, 300);  // one line past the right edge
  EXPECT_LT(overflowing.height(), 40);
  // A rectangle one line high shows only the first line, wrapped or not.
  label->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
  // The rectangle is still centred, now spanning y 180 to 220, with room for one line of size 30.
  label->gameObject().GetComponent<engine::ui::RectTransform>()->sizeDelta = {160, 40};
  const Ink truncated = InkOf(engine::render::ComposeScreen());
  EXPECT_LT(truncated.height(), 40);
  // The same small rectangle no longer drops the lines below the first, so the wrapped height is
  // back above 90 pixels.
  label->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
  EXPECT_GT(InkOf(engine::render::ComposeScreen()).height(), 3 * 30);
  // A word wider than the line is cut inside, not drawn past the edge.
  label->text = "Unbreakablewordhere";
  label->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
  const Ink cut = InkOf(engine::render::ComposeScreen());
  EXPECT_LE(cut.x1, 280);
  // More than 40 pixels high means the word went on in another line instead of losing its end.
  EXPECT_GT(cut.height(), 40);
}

TEST_F(UiDrawingTest, ABestFitTextShrinksUntilEveryWordFitsWholeAndNoFurther) {
  // Two lines' height: at 30 the six words take four lines, truncated to two; the fit draws them all.
  auto* label = Label("one two three four five six", {160, 80}, 30);
  const Ink truncated = InkOf(engine::render::ComposeScreen());
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 8;
  const Ink fitted = InkOf(engine::render::ComposeScreen());
  // The rectangle spans x 120..280, y 160..240.
  EXPECT_GE(fitted.x0, 120);
  EXPECT_LE(fitted.x1, 280);
  EXPECT_GE(fitted.y0, 160);
  EXPECT_LE(fitted.y1, 240);
  EXPECT_NE(fitted.count, truncated.count);
  label->text = "one two three four five sin";
  EXPECT_NE(InkOf(engine::render::ComposeScreen()).count, fitted.count) << "the last word is drawn";
  // Words that fit at the label's size keep it.
  label->text = "one";
  const Ink fits = InkOf(engine::render::ComposeScreen());
  label->resizeTextForBestFit = false;
  EXPECT_EQ(InkOf(engine::render::ComposeScreen()).count, fits.count);
  // A word too long for the line at every size down to the least is drawn at the least, cut inside.
  label->text = "Unbreakablewordhere";
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 28;
  EXPECT_LE(InkOf(engine::render::ComposeScreen()).x1, 280);
}

// What a text shows of its lines where it stands, at the size it is drawn: the truncated lines are told from
// those shown, a best fit's smaller size is the one drawn, and a scaled rectangle's text is drawn larger.
TEST_F(UiDrawingTest, ATextsLinesOnTheScreenAreThoseItShowsOfThoseItsWordsTake) {
  struct Case {
    const char* text;
    int leastFit;  // 0: no best fit
    float scale;  // the rectangle's
    int pixelSize, shown, needed;  // 0: below the text's 30
    bool wordsWhole;
  };
  const Case cases[] = {
      {"one two three four five six", 0, 1.0f, 30, 2, 3, true},
      {"one two three four five six", 8, 1.0f, 0, 3, 3, true},
      {"one", 8, 1.0f, 30, 1, 1, true},
      {"one", 0, 2.0f, 60, 1, 1, true},
      {"Unbreakablewordhere", 28, 1.0f, 28, 2, 2, false},
  };
  auto* label = Label("", {160, 80}, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " fit " + std::to_string(c.leastFit) + " scale " + std::to_string(c.scale));
    label->text = c.text;
    label->resizeTextForBestFit = c.leastFit > 0;
    label->resizeTextMinSize = c.leastFit;
    label->transform().localScale = engine::Vec3(c.scale, c.scale, 1.0f);
    const Ink drawn = InkOf(engine::render::ComposeScreen());
    const engine::render::TextLines lines = engine::render::LinesOnScreen(*label);
    if (c.pixelSize > 0)
      EXPECT_EQ(lines.pixelSize, c.pixelSize);
    else
      EXPECT_LT(lines.pixelSize, 30);
    EXPECT_EQ(lines.shown, c.shown);
    EXPECT_EQ(lines.needed, c.needed);
    EXPECT_EQ(lines.wordsWhole, c.wordsWhole);
    // The glyphs drawn stand as high as the lines shown at that size, and no higher.
    EXPECT_LE(drawn.height(), static_cast<int>(lines.shown * lines.pixelSize * 1.3f));
    EXPECT_GT(drawn.height(), static_cast<int>((lines.shown - 1) * lines.pixelSize));
  }
}

// The box of the pixels that have some blue, the backdrop's colour below.
Ink BlueOf(const Texture& t) {
  Ink ink;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      if (Px(t, x, y)[2] == 0) continue;
      ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
      ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
      ++ink.count;
    }
  return ink;
}

TEST_F(UiDrawingTest, ABackdropStandsBehindTheLinesShownAcrossTheRectangle) {
  // The rectangle spans x 120..280, y 140..260; the lines stand on its foot.
  auto* label = Label("one", {160, 120}, 30);
  label->alignment = TextAnchor::LowerCenter;
  EXPECT_FALSE(BlueOf(engine::render::ComposeScreen()).any()) << "no backdrop unless given a colour";
  label->backdrop = {0, 0, 1, 1};
  const Texture oneLine = engine::render::ComposeScreen();
  const Ink plate = BlueOf(oneLine), words = InkOf(oneLine);
  ASSERT_TRUE(plate.any());
  EXPECT_NEAR(plate.x0, 120, 1);
  EXPECT_NEAR(plate.x1, 279, 1);
  EXPECT_NEAR(plate.y1, 259, 1);
  EXPECT_GT(plate.height(), 30) << "as high as a line";
  EXPECT_LT(plate.height(), 40) << "as high as a line";
  // The glyphs are drawn over it, in their own colour.
  long red = 0;
  for (int y = plate.y0; y <= plate.y1; ++y)
    for (int x = plate.x0; x <= plate.x1; ++x) red += Px(oneLine, x, y)[0] == 255 && Px(oneLine, x, y)[2] == 0;
  EXPECT_GT(red, 50);
  EXPECT_GE(words.y0, plate.y0);
  // Three lines: a plate three times as high, still on the foot; what the rectangle cannot hold is not under it.
  label->text = "one\ntwo\nthree";
  const Ink three = BlueOf(engine::render::ComposeScreen());
  EXPECT_NEAR(three.height(), 3 * plate.height(), 3);
  EXPECT_NEAR(three.y1, 259, 1);
  label->text = "one\ntwo\nthree\nfour\nfive";
  const Ink cut = BlueOf(engine::render::ComposeScreen());
  EXPECT_GE(cut.y0, 140);
  EXPECT_NEAR(cut.height(), three.height(), 1);
}

TEST_F(UiDrawingTest, MultiByteCharactersDrawTheirOwnGlyphs) {
  auto* label = Label("e", {300, 100}, 60);
  const Ink plain = InkOf(engine::render::ComposeScreen());
  label->text = "\xc3\xa9";  // é
  const Ink accented = InkOf(engine::render::ComposeScreen());
  // The same letter with an accent above it.
  EXPECT_EQ(accented.y1, plain.y1);
  // Rows count downwards, so a smaller y0 is higher: the accent must rise more than 8 pixels above
  // the plain letter.
  EXPECT_LT(accented.y0, plain.y0 - 8);
  // A string of two- and three-byte characters draws as many glyphs as it has characters: as wide as the
  // same count of Latin letters, not one missing-glyph box per byte.
  label->text = "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac";  // "Grüße €"
  const Ink word = InkOf(engine::render::ComposeScreen());
  label->text = "Grusse E";
  const Ink latin = InkOf(engine::render::ComposeScreen());
  // The text has 7 characters in 11 bytes. A glyph per byte would make it about half as wide
  // again, well past the fifth allowed here.
  EXPECT_NEAR(word.width(), latin.width(), latin.width() / 5);
  // Bytes that are no UTF-8 draw a stand-in and nothing breaks.
  label->text = "a\xff\xfe" "b";
  EXPECT_TRUE(InkOf(engine::render::ComposeScreen()).any());
}

TEST_F(UiDrawingTest, ATextInAScaledOrTurnedRectangleIsDrawnAtItsSizeAndTurn) {
  auto* label = Label("Wide words", {300, 100}, 30, {1, 1, 1, 1});
  // Centred, the text grows and turns about the middle of the screen, so neither change pushes it
  // off the frame.
  label->alignment = TextAnchor::MiddleCenter;
  const Ink upright = InkOf(engine::render::ComposeScreen());
  engine::Transform& t = label->transform();
  t.localScale = engine::Vec3(2.0f);
  const Ink scaled = InkOf(engine::render::ComposeScreen());
  EXPECT_NEAR(scaled.width(), 2 * upright.width(), 6);
  EXPECT_NEAR(scaled.height(), 2 * upright.height(), 6);
  // The scale goes back to one first, so that the turn is compared with the upright text at its
  // plain size.
  t.localScale = engine::Vec3(1.0f);
  t.SetLocalEulerAngles({0, 0, 90});
  const Ink turned = InkOf(engine::render::ComposeScreen());
  // A quarter turn swaps width and height. The few pixels of tolerance allow for edges that fall
  // differently on the pixel grid.
  EXPECT_NEAR(turned.width(), upright.height(), 4);
  EXPECT_NEAR(turned.height(), upright.width(), 4);
  EXPECT_NEAR((turned.y0 + turned.y1) / 2, 200, 4);
}

TEST_F(UiDrawingTest, ColourTagsColourTheirPartAndAreNotShown) {
  auto* label = Label("ab<color=#00FF00>cd</color>", {300, 100}, 40, {1, 0, 0, 1});
  const Texture frame = engine::render::ComposeScreen();
  const Ink tagged = InkOf(frame);
  bool red = false, green = false;
  for (int y = tagged.y0; y <= tagged.y1; ++y)
    for (int x = tagged.x0; x <= tagged.x1; ++x) {
      const std::uint8_t* p = Px(frame, x, y);
      // Only pure red and pure green pixels set the flags, which takes fully covered pixels; mixed
      // edge pixels prove nothing about a letter's colour.
      red = red || (p[0] == 255 && p[1] == 0);
      green = green || (p[1] == 255 && p[0] == 0);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(green);
  label->text = "abcd";
  // The same four letters without tags are as wide, so the tags took no room at all.
  EXPECT_EQ(InkOf(engine::render::ComposeScreen()).width(), tagged.width());
  label->supportRichText = false;
  label->text = "ab<b>cd</b>";
  // With rich text off the tags are plain letters: 11 characters are drawn instead of 4.
  EXPECT_GT(InkOf(engine::render::ComposeScreen()).width(), tagged.width() + 20);
}

TEST_F(UiDrawingTest, FilledImagesShowTheirAmountByTheirMethod) {
  using Method = Image::FillMethod;
  // One fill setting, with a point that must be lit and one that must stay dark. The points tell
  // the direction of the fill; the area check in the loop tells its amount.
  struct Case {
    Method method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 shown, hidden;  // points in the 200 x 200 rectangle, from its lower-left corner, y up
  };
  // Horizontally, 0.3 of 200 is 60 pixels, so from the left x 20 is lit and x 100 is not, and from
  // the right the fill starts at x 140. Half a turn clockwise from the top lights the right half.
  // The half circle pivots on the middle of the bottom edge and clockwise lights the left half
  // first. The quarter circle pivots on the lower-left corner, and half of it is the triangle
  // above the diagonal.
  const Case cases[] = {
      {Method::Horizontal, 0, true, 0.3f, {20, 100}, {100, 100}},
      {Method::Horizontal, 1, true, 0.3f, {180, 100}, {100, 100}},
      {Method::Vertical, 0, true, 0.3f, {100, 20}, {100, 100}},
      {Method::Vertical, 1, true, 0.3f, {100, 180}, {100, 100}},
      // From the bottom, clockwise: the quarter to the left of the bottom's middle first.
      {Method::Radial360, 0, true, 0.25f, {40, 40}, {160, 40}},
      {Method::Radial360, 0, false, 0.25f, {160, 40}, {40, 40}},
      {Method::Radial360, 2, true, 0.5f, {160, 100}, {40, 100}},
      {Method::Radial180, 0, true, 0.5f, {40, 100}, {160, 100}},
      {Method::Radial90, 0, true, 0.5f, {40, 160}, {160, 40}},
  };
  Image* image = Picture({200, 200});
  // The fill settings below only matter for this type, so it is set once before the cases.
  image->type = Image::Type::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << c.origin << " amount " << c.amount);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    // Each fill is drawn with a picture and without one, and both must cover the same area.
    for (const bool textured : {false, true}) {
      SCOPED_TRACE(textured ? "textured" : "colour only");
      // A white 50 x 50 picture stretched over the 200 x 200 rectangle: the lit pixels then depend
      // on the fill alone, not on the picture's colours.
      image->sprite = textured ? std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{
                                     "white", 50, 50, {0.5f, 0.5f},
                                     std::make_shared<const Texture>(engine::image::Texture{
                                         50, 50, std::vector<std::uint8_t>(50 * 50 * 4, 255)})})
                               : nullptr;
      const Texture frame = engine::render::ComposeScreen();
      // The rectangle's lower-left corner is at frame pixel (100, 300).
      auto lit = [&](Vec2 p) { return Px(frame, 100 + int(p.x), 300 - int(p.y))[0] > 128; };
      EXPECT_TRUE(lit(c.shown));
      EXPECT_FALSE(lit(c.hidden));
      long shown = 0;
      // Counts the lit pixels of the whole rectangle, where a pixel on the fill's edge counts if
      // it is more than half bright. The 0.02 allowed below is 800 of its 40000 pixels.
      for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x) shown += Px(frame, x, y)[0] > 128;
      EXPECT_NEAR(double(shown) / (200.0 * 200.0), c.amount, 0.02);
    }
  }
}

TEST_F(UiDrawingTest, SlicedKeepsItsBorderTiledRepeatsAndNoPictureDrawsTheColour) {
  // 30 x 30: a red border 10 pixels wide round a green centre.
  Texture framed{30, 30, std::vector<std::uint8_t>(30 * 30 * 4, 0)};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      std::uint8_t* p = &framed.pixels[(y * 30 + x) * 4];
      const bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
      // Blue keeps the zero it was made with. Alpha has to be set, or the whole picture would be
      // clear.
      p[0] = edge ? 255 : 0, p[1] = edge ? 0 : 255, p[3] = 255;
    }
  Image* image = Picture({200, 100});  // x 100..300, y 150..250
  image->sprite = std::make_shared<engine::ui::Sprite>(
      engine::ui::Sprite{"framed", 30, 30, {0.5f, 0.5f}, std::make_shared<const Texture>(framed), {10, 10, 10, 10}});
  image->type = Image::Type::Sliced;
  Texture frame = engine::render::ComposeScreen();
  auto rgb = [&](int x, int y) {
    const std::uint8_t* p = Px(frame, x, y);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(rgb(104, 200), (std::array<int, 3>{255, 0, 0}));  // the left border, 10 wide
  EXPECT_EQ(rgb(115, 200), (std::array<int, 3>{0, 255, 0}));  // stretched, the border would reach x 166
  // Row 245 lies in the lowest 10 rows of the rectangle, y 240 to 250, so this is the bottom
  // border, stretched only along x.
  EXPECT_EQ(rgb(200, 245), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(rgb(200, 200), (std::array<int, 3>{0, 255, 0}));

  // Tiled at the picture's size from the lower-left corner: border, centre, border every 30 pixels.
  image->type = Image::Type::Tiled;
  frame = engine::render::ComposeScreen();
  // 15 pixels from the left and 15 from the bottom: the green centre of the first tile.
  EXPECT_EQ(rgb(115, 235), (std::array<int, 3>{0, 255, 0}));
  // 25 pixels in is the first tile's right border. A sliced picture would still be green here.
  EXPECT_EQ(rgb(125, 235), (std::array<int, 3>{255, 0, 0}));
  // 45 pixels in is 15 into the second tile, so its centre again.
  EXPECT_EQ(rgb(145, 235), (std::array<int, 3>{0, 255, 0}));

  // Without a sprite there is no border to keep and nothing to repeat, so the three types must
  // draw the same plain rectangle.
  image->sprite = nullptr;
  image->color = {0, 0, 1, 1};
  for (const Image::Type type : {Image::Type::Simple, Image::Type::Sliced, Image::Type::Tiled}) {
    image->type = type;
    frame = engine::render::ComposeScreen();
    EXPECT_EQ(rgb(200, 200), (std::array<int, 3>{0, 0, 255}));
    // The exact count shows the rectangle filled to its edges and nothing drawn beyond them.
    EXPECT_EQ(InkOf(frame).count, 200 * 100);
  }
}

TEST_F(UiDrawingTest, APictureDrawnInCodeIsMadeByTheFirstFrameThatShowsItAndKept) {
  int made = 0;
  auto sprite = std::make_shared<engine::ui::Sprite>();
  // The size is given by hand, since there is no texture yet to take it from.
  sprite->width = sprite->height = 10;
  // The function counts its calls through a reference to the local counter, so the sprite must not
  // be drawn after this test's variables are gone.
  sprite->drawOnFirstUse = [&made] {
    ++made;
    // Green, opaque.
    Texture green{10, 10, std::vector<std::uint8_t>(10 * 10 * 4, 0)};
    for (std::size_t i = 0; i < green.pixels.size(); i += 4) green.pixels[i + 1] = green.pixels[i + 3] = 255;
    return std::make_shared<const Texture>(std::move(green));
  };
  Image* image = Picture({100, 100});  // x 150..250, y 150..250
  image->sprite = sprite;
  // An inactive image is not drawn, so composing a frame must not call the function either.
  image->gameObject().SetActive(false);
  EXPECT_EQ(Px(engine::render::ComposeScreen(), 200, 200)[1], 0);
  EXPECT_EQ(made, 0);

  image->gameObject().SetActive(true);
  // Two frames: the first makes the picture, the second must show the kept one.
  for (int frame = 0; frame < 2; ++frame) {
    const Texture shown = engine::render::ComposeScreen();
    EXPECT_EQ(Px(shown, 200, 200)[0], 0);
    EXPECT_EQ(Px(shown, 200, 200)[1], 255);
  }
  EXPECT_EQ(made, 1);
  // Another image with the same sprite, centred at (50, 350), shows the kept picture.
  Image* second = Box({-150, -150}, {50, 50})->AddComponent<Image>();
  // The made picture belongs to the sprite and not to the first image, so a second image with this
  // sprite shows it without another call.
  second->sprite = sprite;
  EXPECT_EQ(Px(engine::render::ComposeScreen(), 50, 350)[1], 255);
  EXPECT_EQ(made, 1);
}

TEST_F(UiDrawingTest, ARawImageShowsThePartOfItsPictureItsRectangleNames) {
  // 2 x 2: red and green on the top row, blue and white below.
  Texture picture{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  auto* raw = Box({0, 0}, {100, 100})->AddComponent<engine::ui::RawImage>();  // x 150..250, y 150..250
  // Magenta has no green, so a green pixel in the later frame can only come from the picture.
  raw->color = {1, 0, 1, 1};
  Texture frame = engine::render::ComposeScreen();
  EXPECT_EQ(Px(frame, 200, 200)[0], 255);  // no picture: its colour
  EXPECT_EQ(Px(frame, 200, 200)[1], 0);
  EXPECT_EQ(Px(frame, 200, 200)[2], 255);
  // White leaves the picture's colours as they are; the magenta from before would tint them.
  raw->color = {1, 1, 1, 1};
  raw->texture = std::make_shared<const Texture>(picture);
  // The part is given as x, y, width and height in fractions of the picture with y up: from 0.5 to
  // 1 both ways is the second pixel of the first row in memory.
  raw->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};  // the upper-right quarter: green
  frame = engine::render::ComposeScreen();
  // Two probes sit 5 pixels inside opposite corners. Were the red, blue or white neighbours
  // blended in at the edges, they would show there.
  for (auto [x, y] : {std::pair{155, 155}, {245, 245}, {200, 200}}) {
    EXPECT_EQ(Px(frame, x, y)[0], 0);
    EXPECT_EQ(Px(frame, x, y)[1], 255);
    EXPECT_EQ(Px(frame, x, y)[2], 0);
  }
}

TEST_F(UiDrawingTest, TheSameScreenGivesTheSameBytesEveryTime) {
  Label("Score: 12 \xc3\xa9t\xc3\xa9", {300, 80}, 30);
  // A translucent colour and a partial fill, together with the text, bring blending and glyph
  // edges into the compared bytes.
  Image* image = Picture({120, 120}, {0, 0.5f, 1, 0.8f});
  image->type = Image::Type::Filled;
  image->SetFillAmount(0.6f);
  const Texture first = engine::render::ComposeScreen();
  // The bytes must match exactly, with no tolerance. Anything left over from an earlier frame
  // would show as a difference.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine::render::ComposeScreen().pixels, first.pixels);
}

TEST_F(UiDrawingTest, ThreeDTextIsDrawnFlatWhereTheCameraSeesItsObject) {
  // This object stands in the world, not on the canvas; its place and size in the frame come from
  // the camera's view.
  auto* text = engine::World::Create("Score")->AddComponent<engine::ui::TextMesh>();
  text->text = "Score 12";
  text->color = {1, 1, 0, 1};
  text->characterSize = 0.1f;
  text->anchor = TextAnchor::MiddleCenter;
  text->transform().localPosition = {0, 0, 3};
  const Ink ahead = InkOf(engine::render::ComposeScreen());
  ASSERT_TRUE(ahead.any());
  // Anchored at its middle and straight ahead of the camera, the text must be centred on the
  // screen's 400 x 400 pixels.
  EXPECT_NEAR((ahead.x0 + ahead.x1) / 2, 200, 6);
  // The vertical tolerance is larger because the letters do not fill their line evenly above and
  // below its middle.
  EXPECT_NEAR((ahead.y0 + ahead.y1) / 2, 200, 12);
  EXPECT_GT(ahead.width(), 2 * ahead.height());
  // Twice as far: half as large.
  text->transform().localPosition = {0, 0, 6};
  const Ink far = InkOf(engine::render::ComposeScreen());
  EXPECT_NEAR(far.width(), ahead.width() / 2, 6);
  text->transform().localPosition = {0, 0, -3};
  // At z -3 the object is behind the camera. Without that check the projection would show it
  // mirrored.
  EXPECT_FALSE(InkOf(engine::render::ComposeScreen()).any());
}

TEST(Fonts, AFontThatCannotBeReadIsRefusedWithItsName) {
  std::string error;
  // The call reports failure through its result and puts the reason in the string passed in.
  EXPECT_FALSE(engine::render::LoadFont("/no/such/font.ttf", error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  glowtide::testing::ScratchDir dir;
  // The unnamed stream closes at the end of the statement, so the words are on disk before the
  // font is loaded.
  std::ofstream(dir.path() / "not-a-font.ttf") << "plain words";
  // Emptied so that the message of the first failure cannot satisfy the check of the second.
  error.clear();
  EXPECT_FALSE(engine::render::LoadFont((dir.path() / "not-a-font.ttf").string(), error));
  EXPECT_NE(error.find("not a scalable font"), std::string::npos) << error;
}

TEST(Fonts, TheProgramDoesNotStartWithoutAFontItCanRead) {
  glowtide::testing::ScratchDir dir;
  const std::filesystem::path words = dir.path() / "words.ttf", cut = dir.path() / "cut.ttf";
  std::ofstream(words) << "plain words";
  {
    // The real font's start, its tables cut off.
    std::ifstream whole(engine::render::FontFile(), std::ios::binary);
    // Only the first 4096 bytes are copied: enough to begin like a font, but without the data its
    // header points to.
    std::string start(4096, '\0');
    whole.read(start.data(), static_cast<std::streamsize>(start.size()));
    std::ofstream(cut, std::ios::binary) << start;
  }
  // Each font path goes with the words the program must print for it: one file is missing, one
  // holds plain text and one is cut short.
  const struct {
    std::string font;
    std::string said;
  } cases[] = {
      {"/no/such/font.ttf", "glowtide: cannot read the font /no/such/font.ttf"},
      {words.string(), "glowtide: the font " + words.string() + " is not a scalable font"},
      {cut.string(), "glowtide: the font " + cut.string() + " is not a scalable font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    const std::string errFile = (dir.path() / "stderr.txt").string();
    // The env command sets the font variable for the child alone, so the test's own environment
    // and the other tests keep theirs.
    app_test::ChildProcess child({"/usr/bin/env", "GLOWTIDE_FONT=" + c.font, GLOWTIDE_BINARY, "--data-dir",
                                  (dir.path() / "d").string()},
                                 errFile);
    ASSERT_TRUE(child.started());
    child.CloseStdin();
    // Waiting comes before reading the error file, so the program has finished writing it. Exit
    // code 2 tells this refusal from a normal end.
    EXPECT_EQ(child.Wait(), 2);
    const std::string err = app_test::ReadWhole(errFile);
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

}  // namespace
