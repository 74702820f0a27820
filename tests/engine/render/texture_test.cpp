/*
 * Checks pixel access, drawing, blending, encoding and halving of textures, and how renderers
 * share materials. The tests fill small textures with known bytes, run one operation and compare
 * single pixels or whole buffers with values worked out beside it. Two ways of counting rows meet
 * here: SetPixel and GetPixel count from the bottom, while memory, DrawTexture and BlendOver count
 * from the top, so many probes flip y. The expected buffer must be copied before the operation
 * changes its target.
 */
#include <gtest/gtest.h>

#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/world.hpp"
#include "tests/support/device_fixture.hpp"

using namespace engine::render;

using TextureTest = test_support::DeviceTest;

TEST_F(TextureTest, PixelsCountFromTheBottomLeftAndSpritesMustLieInside) {
  TextureRef t = NewTexture(4, 2, {0, 0, 1, 1});
  SetPixel(*t, 0, 0, {1, 0, 0, 1});
  EXPECT_EQ(t->pixels[(1 * 4 + 0) * 4 + 0], 255);  // bottom row is the last in memory
  EXPECT_EQ(GetPixel(*t, 0, 0), (engine::Color{1, 0, 0, 1}));
  // Reading outside gives clear black instead of failing.
  EXPECT_EQ(GetPixel(*t, 9, 9), (engine::Color{0, 0, 0, 0}));
  SetPixel(*t, -1, 0, {1, 1, 1, 1});  // outside: ignored

  auto sprite = Sprite::Create(t, {2, 0, 2, 2}, {0.5f, 0.5f});
  ASSERT_TRUE(sprite);
  // Two pixels make 0.02 units, so a sprite has 100 pixels to the unit when none is given.
  EXPECT_FLOAT_EQ(sprite->size().x, 0.02f);
  // From x 3, two pixels would end at 5, past the width of 4.
  EXPECT_FALSE(Sprite::Create(t, {3, 0, 2, 2}));
  EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "does not lie inside the texture 4x2"));
}

TEST_F(TextureTest, TemporaryTexturesComeBackFromThePoolAndBlitScales) {
  TextureRef a = GetTemporary(8, 4);
  ReleaseTemporary(a);
  // A second release must not put the texture in the pool twice, or the two GetTemporary calls
  // below would hand the same texture to two users.
  ReleaseTemporary(a);
  EXPECT_EQ(TemporaryPoolCount(), 1);
  EXPECT_EQ(GetTemporary(8, 4), a);
  EXPECT_NE(GetTemporary(8, 4), a);
  SetActive(a);
  EXPECT_EQ(Active(), a);

  engine::image::Texture source = MakeTexture(2, 2, {1, 1, 1, 1});
  SetPixel(source, 0, 1, {1, 0, 0, 1});  // top-left red
  engine::image::Texture half = MakeTexture(8, 8);
  Blit(source, half);
  // Each source pixel covers a 4 x 4 block. The red one was set at y 1, the top row of two, so it
  // reaches the top-left corner at y 7.
  EXPECT_EQ(GetPixel(half, 0, 7), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(GetPixel(half, 7, 0), (engine::Color{1, 1, 1, 1}));

  // Drawn in pixels with y going down: the mark sits in the bottom-right corner.
  engine::image::Texture frame = MakeTexture(20, 10, {0, 0, 0, 1});
  DrawTexture(frame, {15, 7, 4, 2}, MakeTexture(4, 2, {0, 1, 0, 1}));
  // The mark covers rows 7 and 8 from the top. In a frame 10 high, row 8 is y 1 from the bottom,
  // and y 5 is row 4, above the mark.
  EXPECT_EQ(GetPixel(frame, 16, 1), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(GetPixel(frame, 16, 5), (engine::Color{0, 0, 0, 1}));

  // A clear layer (a splat layer, say) keeps the drawn colour and its alpha.
  engine::image::Texture layer = MakeTexture(4, 4);
  DrawTexture(layer, {0, 0, 4, 4}, MakeTexture(4, 4, {1, 0, 0, 0.5f}));
  const engine::Color splat = GetPixel(layer, 1, 1);
  // Red stays 1 beside an alpha of 0.5: the layer holds straight alpha, where colour multiplied by
  // alpha would read 0.5.
  EXPECT_NEAR(splat.r, 1.0f, 0.01f);
  EXPECT_NEAR(splat.a, 0.5f, 0.01f);
  // Pixels the mark does not reach keep their exact bytes, translucent ones too.
  engine::image::Texture glass = MakeTexture(40, 8, {0.3f, 0.6f, 0.9f, 0.2f});
  const std::vector<std::uint8_t> before = glass.pixels;
  DrawTexture(glass, {2, 2, 3, 3}, MakeTexture(3, 3, {1, 1, 1, 1}));
  EXPECT_EQ(GetPixel(glass, 3, 4), (engine::Color{1, 1, 1, 1}));
  // Row 4 is one the mark crosses at x 2 to 4, so these probes catch changes further along the
  // same row.
  for (int x : {8, 20, 39}) EXPECT_EQ(glass.pixels[(4u * 40 + x) * 4 + 0], before[(4u * 40 + x) * 4 + 0]) << x;
  // The expected picture is the drawn one with columns 8 to 39 put back to their old bytes.
  // Equality therefore proves those columns untouched in all four channels; columns 0 to 7 are
  // only compared with themselves.
  EXPECT_EQ(glass.pixels, [&] {
    engine::image::Texture expected = glass;
    for (int y = 0; y < 8; ++y)
      for (int x = 8; x < 40; ++x)
        for (int k = 0; k < 4; ++k) expected.pixels[(static_cast<std::size_t>(y) * 40 + x) * 4 + k] = before[(static_cast<std::size_t>(y) * 40 + x) * 4 + k];
    return expected.pixels;
  }());

  const auto jpeg = EncodeToJPG(frame);
  const auto decoded = engine::image::TryDecode(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 20);
  EXPECT_EQ(engine::image::Sniff(EncodeToPNG(frame)), engine::image::Format::Png);
}

TEST_F(TextureTest, BlendOverMixesStraightAlphaAndSkipsWhatFallsOutside) {
  struct Case {
    const char* what;
    engine::Color below, mark;
    int x, y;                 // where the 2 x 2 mark goes, from the top-left
    int probeX, probeY;       // a pixel, from the top-left, and what it holds after
    engine::Color expected;
  };
  // An alpha of 0.5 is byte 128. Over opaque blue that leaves red 128 and blue 127. Over blue that
  // is itself half clear, the lower weight is 128 * 127 = 16256 and the total 128 * 255 + 16256 =
  // 48896: red is 8323200 / 48896, about 170, blue about 85, and alpha 48896 / 255, about 192.
  const Case cases[] = {
      {"half over opaque", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, 1, 1, 2, 2, {128 / 255.0f, 0, 127 / 255.0f, 1}},
      {"opaque over clear", {0, 0, 0, 0}, {0, 1, 0, 1}, 0, 0, 1, 1, {0, 1, 0, 1}},
      {"half over half", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, 0, 0, 0, 0, {170 / 255.0f, 0, 85 / 255.0f, 192 / 255.0f}},
      {"clear changes nothing", {0, 0, 1, 1}, {1, 0, 0, 0}, 0, 0, 0, 0, {0, 0, 1, 1}},
      {"clipped at the top-left", {0, 0, 1, 1}, {1, 1, 1, 1}, -1, -1, 0, 0, {1, 1, 1, 1}},
      {"clipped beside it", {0, 0, 1, 1}, {1, 1, 1, 1}, -1, -1, 1, 0, {0, 0, 1, 1}},
      {"wholly outside", {0, 0, 1, 1}, {1, 1, 1, 1}, 4, 0, 3, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::image::Texture target = MakeTexture(4, 4, c.below);
    BlendOver(target, c.x, c.y, MakeTexture(2, 2, c.mark));
    // The probe counts from the top and GetPixel from the bottom, so y is flipped in the 4-high
    // target.
    EXPECT_EQ(GetPixel(target, c.probeX, 3 - c.probeY), c.expected);
  }
}

TEST_F(TextureTest, BlendOverRoundsEveryAlphaAsOnePixelAtATimeWouldInWideMarks) {
  // Every alpha and many colours, over opaque pixels and over rows where some pixels below are translucent:
  // each channel is the straight-alpha mix rounded to the nearest.
  constexpr int kWidth = 259, kHeight = 6;
  engine::image::Texture mark = MakeTexture(kWidth, kHeight), below = MakeTexture(kWidth + 3, kHeight + 2);
  // Alpha is the pixel's number modulo 256. The mark has 259 * 6 = 1554 pixels, so each alpha
  // comes up at least six times, three columns further left on each next row.
  for (std::size_t i = 0; i < mark.pixels.size(); ++i)
    mark.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i / 4) % 256 : (i * 37 + 11) % 256);
  for (std::size_t i = 0; i < below.pixels.size(); ++i) {
    const std::size_t row = i / 4 / static_cast<std::size_t>(below.width);
    // Rows 0 to 3 are opaque. From row 4 on, every seventh pixel has alpha 90. As the mark starts
    // at row 1, its first three rows meet only opaque pixels and its last three meet both kinds.
    below.pixels[i] = static_cast<std::uint8_t>(i % 4 != 3 ? (i * 53 + 7) % 256 : row < 4 || i % 28 != 3 ? 255 : 90);
  }
  engine::image::Texture expected = below;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* s = &mark.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
      std::uint8_t* d = &expected.pixels[(std::size_t(y + 1) * std::size_t(below.width) + std::size_t(x + 2)) * 4];
      const unsigned a = s[3], da = d[3];
      // A clear mark pixel leaves the bytes below as they are; skipping it also keeps the divisor
      // further down above zero.
      if (a == 0) continue;
      if (da == 255) {
        // Adding 127 before dividing by 255 rounds to the nearest. As 255 is odd, no value lies
        // exactly halfway.
        for (int k = 0; k < 3; ++k) d[k] = std::uint8_t((s[k] * a + d[k] * (255 - a) + 127) / 255);
        continue;
      }
      // Both weights are scaled by 255 to stay whole numbers: the mark counts a * 255, the pixel
      // below what the mark lets through, and their sum is the new alpha times 255.
      const unsigned under = da * (255 - a), out = a * 255 + under;
      for (int k = 0; k < 3; ++k) d[k] = std::uint8_t((s[k] * a * 255 + d[k] * under + out / 2) / out);
      d[3] = std::uint8_t((out + 127) / 255);
    }
  BlendOver(below, 2, 1, mark);
  EXPECT_TRUE(below.pixels == expected.pixels);
}

TEST_F(TextureTest, JpegsOfLargeAndSmallPicturesAtEvenAndOddSizesKeepTheirColoursInPlace) {
  const engine::Color quadrant[4] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.2f, 0.2f, 0.9f, 1}, {0.9f, 0.9f, 0.1f, 1}};
  // JPEG works in 8 x 8 blocks: 600 x 456 fills them exactly, while 601 x 457 leaves one column
  // and one row over.
  for (const auto& [w, h] : {std::pair{600, 456}, {601, 457}, {540, 960}, {64, 33}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::image::Texture picture = MakeTexture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(picture, x, y, quadrant[(y < h / 2 ? 2 : 0) + (x < w / 2 ? 0 : 1)]);
    const auto decoded = engine::image::TryDecode(EncodeToJPG(picture));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, w);
    ASSERT_EQ(decoded->height, h);
    // The middle of each quadrant and two opposite corners, all away from the quadrants' borders,
    // where JPEG smears colours.
    for (const auto& [x, y] : {std::pair{w / 4, h / 4}, {w * 3 / 4, h / 4}, {w / 4, h * 3 / 4}, {w * 3 / 4, h * 3 / 4},
                               {1, 1}, {w - 2, h - 2}}) {
      const engine::Color want = GetPixel(picture, x, y), got = GetPixel(*decoded, x, y);
      EXPECT_NEAR(got.r, want.r, 0.08f) << x << " " << y;
      EXPECT_NEAR(got.g, want.g, 0.08f) << x << " " << y;
      EXPECT_NEAR(got.b, want.b, 0.08f) << x << " " << y;
    }
  }
}

TEST_F(TextureTest, RenderersShareAMaterialUntilOneAsksForItsOwn) {
  auto shared = std::make_shared<Material>();
  shared->name = "Slime";
  auto* a = engine::World::Create("A")->AddComponent<MeshRenderer>();
  auto* b = engine::World::Create("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call to material() gives this renderer its own copy, so the offset reaches neither
  // the shared material nor the other renderer.
  a->material().SetTextureOffset(kMainTex, {-0.2f, 0.1f});
  EXPECT_EQ(a->material().mainTextureOffset, (engine::Vec2{-0.2f, 0.1f}));
  EXPECT_EQ(shared->mainTextureOffset, (engine::Vec2{0, 0}));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(a->material().name, "Slime (Instance)");
  shared->SetFloat("_ClipPos", 1.5f);
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_ClipPos"), 1.5f);
  // The property was set on the shared material after the copy was made, and the copy does not
  // follow.
  EXPECT_FALSE(a->material().HasProperty("_ClipPos"));

  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 2}};
  // The second triangle names vertex 7 of three; recalculating the normals has to cope with it.
  mesh->triangles = {0, 1, 2, 0, 1, 7};
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  EXPECT_EQ(mesh->bounds().size(), (engine::Vec3{1, 1, 2}));
  // The argument is a position in the index list, not a triangle number: 3 is where the second
  // triangle starts.
  EXPECT_FALSE(mesh->IsValidTriangle(3));
  a->gameObject().AddComponent<MeshFilter>()->mesh = mesh;
  a->transform().localPosition = {10, 0, 0};
  // The mesh's own centre is (0.5, 0.5, 1); the renderer adds the object's position of 10 along x.
  EXPECT_EQ(a->bounds().center, (engine::Vec3{10.5f, 0.5f, 1}));
}

TEST_F(TextureTest, HalvingAveragesEachTwoByTwoAndTakesOnlyTwiceTheSize) {
  // Widths past and short of the four pixels done at a time, with values that round both ways.
  for (const int width : {1, 3, 4, 9}) {
    SCOPED_TRACE(width);
    engine::image::Texture source = MakeTexture(2 * width, 4);
    for (std::size_t i = 0; i < source.pixels.size(); ++i)
      source.pixels[i] = static_cast<std::uint8_t>((i * 97 + i / 7) % 256);
    engine::image::Texture half = MakeTexture(width, 2);
    ASSERT_TRUE(Halve(source, half));
    const std::size_t row = static_cast<std::size_t>(2 * width) * 4;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) {
          // The byte of source column 2x in row 2y: a row holds 2 * width pixels of 4 bytes, and
          // two pixels to the right are 8 bytes.
          const std::size_t at = 2 * y * row + 8 * x + c;
          const int sum =
              source.pixels[at] + source.pixels[at + 4] + source.pixels[at + row] + source.pixels[at + row + 4];
          // Adding 2 rounds to the nearest and halves upwards: a sum of 6 gives 2, a sum of 5
          // gives 1.
          ASSERT_EQ(half.pixels[(y * width + x) * 4 + c], (sum + 2) / 4) << x << " " << y << " " << c;
        }
  }
  engine::image::Texture source = MakeTexture(6, 4, {1, 0, 0, 1}), other = MakeTexture(2, 2, {0, 1, 0, 1});
  const auto before = other.pixels;
  // A 2 x 2 target needs a 4 x 4 source. The refusal must come before any byte is written.
  EXPECT_FALSE(Halve(source, other));
  EXPECT_EQ(other.pixels, before);
}
