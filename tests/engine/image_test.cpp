/*
 * Checks the image codec by encoding made-up textures, decoding them again and comparing the
 * pixels: exactly for PNG, within a tolerance for JPEG. Make draws a gradient and Scene lays hard
 * edges over it; large JPEGs must decode to the same pixels as one direct TurboJPEG call gives.
 * The last tests pass in bytes that do not decode and textures whose buffer does not fit their
 * size. Tests that read the log swap in a capturing sink and put the previous one back afterwards.
 */
#include "engine/image.hpp"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace image = engine::image;
using glowtide::testing::ScratchDir;

// Both sides must be at least 2, because the gradients divide by w - 1 and h - 1.
image::Texture Make(int w, int h, bool opaque) {
  image::Texture t;
  t.width = w;
  t.height = h;
  // Four bytes a pixel, rows packed without padding; the codec calls and the pixel arithmetic
  // below rely on this layout.
  t.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &t.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      // Smooth, so that lossy coding stays close; distinct per row and column, so flips show.
      p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
      // Fits a byte only while x - y stays between -515 and 511. In taller pictures it wraps: at x
      // = 0, row 515 gives 0 and row 516 gives -1, stored as 255.
      p[2] = static_cast<std::uint8_t>(128 + (x - y) / 4);
      // JPEG carries no alpha, so the JPEG tests ask for opaque textures; the varying alpha is for
      // PNG, which must keep it.
      p[3] = opaque ? 255 : static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    }
  return t;
}

// Goes by the length of a, so b must be at least as long; the caller asserts width and height
// first. Bytes are promoted to int before subtracting, so 10 - 250 counts as 240.
int MaxDifference(const image::Texture& a, const image::Texture& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

TEST(ImageCodec, PngRoundTripIsExact) {
  const auto original = Make(13, 7, false);
  const auto png = image::EncodePng(original);
  EXPECT_EQ(image::Sniff(png), image::Format::Png);
  const auto back = image::TryDecode(png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 13);
  EXPECT_EQ(back->height, 7);
  EXPECT_EQ(back->pixels, original.pixels);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndQualityMatters) {
  const auto original = Make(64, 48, true);
  const auto fine = image::EncodeJpeg(original, 95);
  const auto coarse = image::EncodeJpeg(original, 10);
  EXPECT_EQ(image::Sniff(fine), image::Format::Jpeg);
  EXPECT_LT(coarse.size(), fine.size());
  const auto back = image::TryDecode(fine);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->width, 64);
  ASSERT_EQ(back->height, 48);
  EXPECT_LE(MaxDifference(*back, original), 16);
  // The corners tell top from bottom and left from right.
  EXPECT_LT(back->pixels[0], 40);
  EXPECT_LT(back->pixels[1], 40);
  // The last pixel starts four bytes from the end: its red is at size - 4 and its green at size -
  // 3, both 255 in the original.
  EXPECT_GT(back->pixels[back->pixels.size() - 4], 215);
  EXPECT_GT(back->pixels[back->pixels.size() - 3], 215);
}

// A camera-like picture: smooth shading with sharp-edged detail, different in every 16-row strip.
image::Texture Scene(int w, int h) {
  image::Texture t = Make(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (((x / 9) + (y / 7)) % 5 == 0) {
        auto* p = &t.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        p[0] = static_cast<std::uint8_t>(255 - p[0]);
        // Sixteen rows further on, 16 * 31 = 496 leaves 240 modulo 256, so this blue shifts by 16
        // from one strip to the next and a misplaced strip shows.
        p[2] = static_cast<std::uint8_t>(y * 31 % 256);
      }
  return t;
}

// The same picture compressed in one call, as a program using TurboJPEG directly does.
std::vector<std::uint8_t> CompressedInOneGo(const image::Texture& t, int quality) {
  tjhandle h = tjInitCompress();
  // With a null buffer and size 0 TurboJPEG allocates the output itself, which is why tjFree
  // releases it below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The pitch of 0 means tightly packed rows. Subsampling and quality must match what EncodeJpeg
  // uses, or the pixels compared later would differ.
  const int rc = tjCompress2(h, t.pixels.data(), t.width, 0, t.height, TJPF_RGBA, &buffer, &size, TJSAMP_420,
                             quality, 0);
  std::vector<std::uint8_t> out;
  // A failed compression leaves the result empty, which callers can test for.
  if (rc == 0) out.assign(buffer, buffer + size);
  tjFree(buffer);
  tjDestroy(h);
  return out;
}

TEST(ImageCodec, LargeJpegsDecodeToThePixelsOfOneWholeCompression) {
  // Photo sizes, heights that end in a part of an MCU row, and a tall narrow picture.
  const std::vector<std::pair<int, int>> sizes = {{540, 960}, {1080, 1920}, {540, 961}, {513, 530}, {64, 8200}};
  // With 16-row MCUs, 961 rows are 60 full rows of them and one line over, and 530 are 33 and two
  // lines over.
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const image::Texture picture = Scene(w, h);
    const std::vector<std::uint8_t> jpeg = image::EncodeJpeg(picture, 75);
    const std::vector<std::uint8_t> whole = CompressedInOneGo(picture, 75);
    ASSERT_FALSE(whole.empty());
    // The decoder stops at any warning, so a restart marker out of sequence would fail here.
    const auto back = image::TryDecode(jpeg);
    // Both streams go through the same decoder, so a difference can only come from the
    // compression.
    const auto expected = image::TryDecode(whole);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_TRUE(back->pixels == expected->pixels);
    // A few bytes a strip: its marker and its DC prediction starting again.
    EXPECT_LE(jpeg.size(), whole.size() + whole.size() / 100);
  }
}

TEST(ImageCodec, LargeJpegsStaySoundWhateverTheCompressorIsToldByItsEnvironment) {
  // Tables of each strip's own, restarts of its own, or another coding: none of them may be joined. Each in a
  // process of its own: a compressor that once optimised its tables keeps them for its next pictures.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* variable : {"TJ_OPTIMIZE", "TJ_RESTART", "TJ_PROGRESSIVE", "TJ_ARITHMETIC"}) {
    SCOPED_TRACE(variable);
    // The variable is set in the child process alone. Exit code 0 needs both pictures decoded and
    // equal, so a crash or a failed decode fails here too.
    EXPECT_EXIT(
        {
          setenv(variable, "1", 1);
          const image::Texture picture = Scene(540, 960);
          const auto back = image::TryDecode(image::EncodeJpeg(picture, 75));
          const auto expected = image::TryDecode(CompressedInOneGo(picture, 75));
          std::exit(back && expected && back->pixels == expected->pixels ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(ImageCodec, FilesRoundTripAndReplaceWhatWasThere) {
  ScratchDir dir;
  const auto original = Make(20, 10, true);
  const auto png = dir.path() / "nested" / "a.png";
  const auto jpg = dir.path() / "b.jpg";
  // Longer than the JPEG that replaces it, so leftover old bytes would show in the file size
  // checked below.
  dir.Write("b.jpg", std::string(100'000, 'x'));
  ASSERT_TRUE(image::WritePng(original, png));
  ASSERT_TRUE(image::WriteJpeg(original, jpg, 90));
  EXPECT_EQ(image::DecodeFile(png).pixels, original.pixels);
  const auto j = image::DecodeFile(jpg);
  EXPECT_EQ(j.width, 20);
  EXPECT_EQ(j.height, 10);
  EXPECT_LT(std::filesystem::file_size(jpg), 100'000u);
  // The two entries are the directory "nested" and b.jpg; the walk does not go into
  // subdirectories.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no leftovers
}

TEST(ImageCodec, DataThatDoesNotDecodeGivesThe8x8Placeholder) {
  const auto png = image::EncodePng(Make(30, 30, false));
  const auto jpg = image::EncodeJpeg(Make(30, 30, true), 80);
  std::vector<std::uint8_t> noise(500);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
  auto with_magic = [&](const std::vector<std::uint8_t>& good) {
    auto bad = noise;
    // Eight bytes are the whole PNG signature; for JPEG they cover the start marker and the
    // beginning of the next segment.
    std::copy(good.begin(), good.begin() + 8, bad.begin());
    return bad;
  };
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"noise", noise},
      {"png magic, then noise", with_magic(png)},
      {"jpeg magic, then noise", with_magic(jpg)},
      {"truncated png", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
      {"truncated jpeg", {jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(jpg.size() / 2)}},
      {"html error page", {'<', 'h', 't', 'm', 'l', '>', '4', '0', '4'}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(image::TryDecode(bytes).has_value());
    // TryDecode reports the failure, while Decode hides it behind the placeholder.
    const auto t = image::Decode(bytes);
    EXPECT_EQ(t.width, image::kPlaceholderSize);
    EXPECT_EQ(t.height, image::kPlaceholderSize);
    EXPECT_EQ(t.pixels, image::Placeholder().pixels);
  }
  ScratchDir dir;
  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  EXPECT_EQ(image::DecodeFile(dir.path() / "missing.png").height, image::kPlaceholderSize);
  engine::log::SetSink(previous);
  EXPECT_TRUE(sink->Contains("missing.png"));
}

TEST(ImageCodec, InconsistentTexturesAreNotEncoded) {
  ScratchDir dir;
  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  image::Texture short_buffer = Make(4, 4, true);
  // Leaves 63 bytes where 4 x 4 pixels need 64.
  short_buffer.pixels.pop_back();
  for (const auto& t : {image::Texture{}, short_buffer}) {
    EXPECT_TRUE(image::EncodePng(t).empty());
    EXPECT_TRUE(image::EncodeJpeg(t).empty());
    EXPECT_FALSE(image::WritePng(t, dir.path() / "x.png"));
  }
  engine::log::SetSink(previous);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "cannot encode"));
}

}  // namespace
