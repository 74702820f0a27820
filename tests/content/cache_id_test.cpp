#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "content/cache_id.hpp"
#include "content/pack_config.hpp"
#include "content/sticker_config.hpp"
#include "engine/json.hpp"
#include "engine/md5.hpp"

namespace {

using namespace com::kelvane::glowtide;

const std::string kIdA = "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d";  // 36 characters
const std::string kIdB = "ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb";

TEST(CacheId, Md5MatchesTheReferenceVectors) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [input, digest] : vectors) {
    EXPECT_EQ(engine::md5::HexUpper(input), digest) << input;
    EXPECT_EQ(cache_id::CalculateMD5Hash(input), digest) << input;
  }
}

// The system's crypto library's one-shot digest, as the reference.
engine::md5::Digest LibraryMd5(std::string_view text) {
  // MD5 fills 16 bytes of the digest. The call also reports that size through `length`, which is
  // not used further.
  engine::md5::Digest out{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_md5(), nullptr);
  return out;
}

// One digest and many at once both give the library's: every length across
// the one-, two- and three-block boundaries, bytes of every value, batches
// that end part way through the lanes, and long texts among them.
TEST(CacheId, Md5OneAndManyAtOnceMatchTheLibrary) {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 130; ++length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>((length * 131 + i * 29) & 0xFF);
    texts.push_back(text);
  }
  texts.push_back(std::string(1000, 'x'));
  for (std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8}, std::size_t{9}, std::size_t{16},
                            std::size_t{17}, texts.size()}) {
    for (std::size_t first = 0; first + count <= texts.size(); first += count) {
      const std::vector<std::string_view> batch(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                                texts.begin() + static_cast<std::ptrdiff_t>(first + count));
      std::vector<engine::md5::Digest> digests(count);
      engine::md5::ComputeMany(batch, digests);
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(digests[i], LibraryMd5(batch[i])) << "length " << batch[i].size() << " of " << count;
        EXPECT_EQ(engine::md5::Compute(batch[i]), LibraryMd5(batch[i])) << "length " << batch[i].size();
      }
    }
  }
}

TEST(CacheId, AssetIdIsTheFirstRunOf36IdCharacters) {
  struct Case {
    std::string url;
    std::string assetId;
  };
  // Slashes, dots and underscores end a run, while a hyphen is an id character. In the case of 35
  // characters the dot before "png" is what keeps the run from being completed.
  const std::vector<Case> cases = {
      {"//cdn.example.net/" + kIdA + "/thumb.png", kIdA},
      {"//cdn.example.net/" + kIdA + "/" + kIdB + ".png", kIdA},
      {"//cdn.example.net/" + kIdA + "XYZ.png", kIdA},                          // a longer run: its first 36
      {"//cdn/ab_" + kIdA.substr(0, 20) + "_" + kIdB + ".png", kIdB},           // a broken run restarts
      {"//cdn.example.net/" + kIdA.substr(0, 35) + ".png", ""},                 // 35 is too short
      {"//cdn.example.net/images/thumb.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cache_id::CloudfrontIdForURL(c.url), c.assetId) << c.url;
}

// Addresses of every length up to well past the ones read in bulk, made of
// id characters broken by others (every byte value among them), against the
// rule read plainly: the first start whose next 36 characters all qualify.
TEST(CacheId, AssetIdFoundInAnyAddressIsTheFirstQualifyingRunOf36) {
  auto qualifies = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  };
  auto reference = [&](const std::string& url) -> std::string {
    // Adding 36 to the start, instead of taking it from the size, keeps the unsigned arithmetic
    // from wrapping for addresses shorter than 36 characters.
    for (std::size_t start = 0; start + 36 <= url.size(); ++start) {
      std::size_t n = 0;
      while (n < 36 && qualifies(static_cast<unsigned char>(url[start + n]))) ++n;
      if (n == 36) return url.substr(start, 36);
    }
    return "";
  };
  // A fixed seed and plain remainders, with no library distribution, give the same 4000 addresses
  // on every run, so a failure can be repeated.
  std::mt19937 random(36);
  const std::string idChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
  for (int round = 0; round < 4000; ++round) {
    // Lengths run from 0 to 199, so some addresses are too short to hold an id at all.
    const std::size_t length = random() % 200;
    // How often a character breaks the run: from never to one in four.
    const unsigned breakOneIn = 4 + random() % 60;
    std::string url(length, 'a');
    // With a break one time in 4, a run of 36 almost never survives; with one in 63 it does more
    // than half the time from a given start. Both empty and found answers therefore turn up.
    for (char& c : url)
      c = random() % breakOneIn == 0 ? static_cast<char>(random() % 256) : idChars[random() % idChars.size()];
    ASSERT_EQ(cache_id::CloudfrontIdForURL(url), reference(url)) << url.size() << ": " << url;
  }
}

// The accented letter is two bytes in UTF-8 but becomes a single '?', so the replacement goes by
// character and not by byte.
TEST(CacheId, AnAddressWithoutAnAssetIdGetsTheDigestOfTheEmptyText) {
  EXPECT_EQ(cache_id::ForURL("//cdn.example.net/no-id.png"), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(cache_id::ForURL("//cdn/" + kIdA + ".png"), engine::md5::HexUpper(kIdA));
  EXPECT_TRUE(cache_id::IsCacheId(cache_id::ForURL("anything")));
  EXPECT_FALSE(cache_id::IsCacheId("../x"));
  // Characters outside ASCII are digested as '?'.
  EXPECT_EQ(cache_id::CalculateMD5Hash("caf\xC3\xA9"), engine::md5::HexUpper("caf?"));
}

TEST(CacheId, StickerCacheIdJoinsBothThumbnailIdsAndIgnoresTheOtherAddresses) {
  auto sticker = [](const std::string& fg, const std::string& bg, const std::string& sheet) {
    auto doc = engine::json::Document::Parse(R"({"id":"s","asset_thumbnail":")" + fg + R"(","asset_thumbnail_bg":")" +
                                             bg + R"(","asset_sprite_sheet":")" + sheet + R"("})");
    return StickerConfig(doc->Root());
  };
  // The two stickers differ in host, path and sprite sheet. In the second, "-fg" lengthens the run
  // after the first id, but only its first 36 characters count, so both give the same id.
  const StickerConfig a = sticker("//c/" + kIdA + "/fg.png", "//c/" + kIdB + "/bg.png", "//c/sheet1.png");
  const StickerConfig b = sticker("//d/" + kIdA + "-fg.png", "//d/x/" + kIdB + ".png", "//c/sheet2.png");
  // The foreground id comes first and nothing stands between the two: 72 characters are digested.
  EXPECT_EQ(a.UniqueId(), engine::md5::HexUpper(kIdA + kIdB));
  EXPECT_EQ(a.UniqueId(), b.UniqueId());
  EXPECT_FALSE(a.AssetsHasChanged(b.UniqueId()));
  EXPECT_TRUE(a.AssetsHasChanged("OTHER"));

  // For the type "3d" a different stored id is not reported as a change, although the copied
  // addresses are the same as before.
  StickerConfig threeD = a;
  threeD.type = "3d";
  EXPECT_FALSE(threeD.AssetsHasChanged("OTHER"));
}

// One memo asked over and over, as a record read again is: the same texts,
// other texts of the same asset ids, other ids, a missing one, and back. Every
// answer, by text, by shared text or filled in a batch over the last answer,
// is the digest itself.
TEST(CacheId, AMemoAnswersAsTheDigestWhateverItWasAskedBefore) {
  const std::vector<std::pair<std::string, std::string>> questions = {
      {"//c/" + kIdA + "/fg.png", "//c/" + kIdB + "/bg.png"},
      {"//c/" + kIdA + "/fg.png", "//c/" + kIdB + "/bg.png"},
      {"//other/" + kIdA + ".png", "//c/x/" + kIdB + "-bg.png"},
      {"//c/" + kIdB + "/fg.png", "//c/" + kIdA + "/bg.png"},
      {"//c/" + kIdB + "/fg.png", ""},
      {"", ""},
      {"//c/no-asset-id.png", "//c/" + kIdB + "/bg.png"},
      {"//c/" + kIdA + "/fg.png", "//c/" + kIdB + "/bg.png"},
  };
  cache_id::JoinedURLsMemo byText, byShared;
  engine::SharedText batched;
  for (const auto& [first, second] : questions) {
    const std::string expected = cache_id::ForJoinedURLs(first, second);
    EXPECT_EQ(cache_id::ForJoinedURLsView(first, second, byText), expected) << first << " + " << second;
    const engine::SharedText a(first), b(second);
    EXPECT_EQ(cache_id::ForJoinedTextsView(a, b, byShared), expected) << first << " + " << second;
    const cache_id::JoinedIdsRequest request[] = {{&a, &b, &batched}};
    cache_id::FillJoinedIds(request);
    EXPECT_EQ(batched, expected) << first << " + " << second;
  }
}

// Each address is digested by itself, unlike a sticker's pair, so a change of one image leaves the
// other's id as it was.
TEST(CacheId, PackCacheIdsAreThoseOfTheBackgroundAndTheSponsorImage) {
  auto doc = engine::json::Document::Parse(R"({"id":"p","state":"active","background":"//c/)" + kIdA +
                                           R"(.png","sponsor_image_url":"//c/)" + kIdB + R"(.png"})");
  const PackConfig pack(doc->Root());
  EXPECT_EQ(pack.uniqueId, engine::md5::HexUpper(kIdA));
  EXPECT_EQ(pack.sponsorUniqueId, engine::md5::HexUpper(kIdB));
  EXPECT_EQ(pack.UniqueId(), pack.uniqueId);
  EXPECT_EQ(pack.SponsorUniqueId(), pack.sponsorUniqueId);
}

}  // namespace
