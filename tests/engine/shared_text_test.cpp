#include "engine/shared_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using engine::SharedText;

// Lengths around the inline limit, and a long one.
std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (std::size_t n : {0, 1, 7, 8, 14, 15, 16, 17, 31, 200}) {
    std::string s;
    // Steps of 7 through 26 letters give a, h, o, v, c and so on, with no repeat for 26
    // characters. Each shorter text is the start of the longer ones, which tests comparison by
    // length too.
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (i * 7) % 26));
    out.push_back(s);
  }
  // The explicit length of 8 keeps the part after the zero byte; from the literal alone the string
  // would end at "with".
  out.push_back(std::string("with\0nul", 8));
  return out;
}

TEST(SharedText, ReadsAsTheTextItWasMadeFromAtEveryLength) {
  for (const std::string& s : Texts()) {
    const SharedText t(std::string_view(s.data(), s.size()));
    EXPECT_EQ(t.size(), s.size()) << s;
    EXPECT_EQ(t.empty(), s.empty()) << s;
    EXPECT_EQ(std::string(t.view()), s) << s;
    EXPECT_EQ(t.c_str()[t.size()], '\0') << s;
    EXPECT_EQ(t.str(), s) << s;
    EXPECT_TRUE(t == s) << s;
    // Storage outside the handle is used exactly when the text is longer than the inline capacity.
    EXPECT_EQ(t.StorageBytes() == 0, s.size() <= SharedText::kInlineCapacity) << s;
  }
}

// Every inline length, assigned over an inline and over a long text, with
// bytes of every kind (a NUL and high-bit bytes among them) at each place.
TEST(SharedText, AssignedATextOfEveryInlineLengthReadsAsIt) {
  const std::string bytes("\x01\xff" "a\0" "\x80z9\x7f" "-\xc3\xa9" "Q\x10" "~\xfe" "#", 16);
  for (std::size_t n = 0; n <= SharedText::kInlineCapacity + 1; ++n) {
    const std::string s = bytes.substr(0, n);
    for (const std::string& before : {std::string("short"), std::string(40, 'x')}) {
      SharedText t(before);
      t = std::string_view(s);
      EXPECT_EQ(t.size(), n) << n;
      EXPECT_EQ(std::string(t.view()), s) << n;
      EXPECT_EQ(t.c_str()[n], '\0') << n;
      EXPECT_EQ(t, SharedText(std::string_view(s))) << n;
      EXPECT_EQ(std::hash<SharedText>{}(t), std::hash<std::string_view>{}(s)) << n;
    }
  }
}

// A lasting text reads, compares and hashes as a counted one of the same
// bytes; its copies share it and may go on any thread, before or after it.
TEST(SharedText, ALastingTextReadsAndComparesAsACountedOne) {
  for (const std::string& s : Texts()) {
    const SharedText lasting = SharedText::Lasting(std::string_view(s.data(), s.size()));
    const SharedText counted(std::string_view(s.data(), s.size()));
    EXPECT_EQ(std::string(lasting.view()), s) << s;
    EXPECT_EQ(lasting.size(), s.size()) << s;
    EXPECT_EQ(lasting.c_str()[lasting.size()], '\0') << s;
    EXPECT_TRUE(lasting == counted) << s;
    EXPECT_TRUE(counted == lasting) << s;
    EXPECT_FALSE(lasting == SharedText(s + "!")) << s;
    EXPECT_EQ(std::hash<SharedText>{}(lasting), std::hash<SharedText>{}(counted)) << s;
    SharedText copy = lasting;
    EXPECT_TRUE(copy.SharesWith(lasting)) << s;
    EXPECT_FALSE(copy.Set(lasting)) << s;
  }
  auto lasting = std::make_unique<SharedText>(SharedText::Lasting(std::string(64, 'l')));
  std::vector<SharedText> copies(100, *lasting);
  lasting.reset();
  std::thread elsewhere([moved = std::move(copies)]() mutable {
    for (const SharedText& c : moved) EXPECT_EQ(c, std::string(64, 'l'));
    moved.clear();
  });
  elsewhere.join();
}

TEST(SharedTextArena, MakesTextsThatReadAndCompareAsTheirOwn) {
  engine::SharedTextArena arena;
  std::vector<std::string> sources = Texts();
  sources.push_back(std::string(5000, 'q'));  // more than a chunk holds: made on its own
  for (const std::string& s : sources) {
    const SharedText t = arena.Make(std::string_view(s.data(), s.size()));
    const SharedText plain(std::string_view(s.data(), s.size()));
    EXPECT_EQ(std::string(t.view()), s) << s;
    EXPECT_EQ(t.c_str()[t.size()], '\0') << s;
    EXPECT_EQ(t, plain) << s;
    EXPECT_EQ(t.StorageBytes() == 0, s.size() <= SharedText::kInlineCapacity) << s;
    SharedText copy = t;
    // This is asked at every length, so a copy counts as sharing even when the text is held
    // inline.
    EXPECT_TRUE(copy.SharesWith(t)) << s;
  }
}

// Texts made across many chunks outlive the arena, each kept by its own
// handles in whatever order they go, on whichever thread; the memory checker
// of the sanitizer build sees every chunk go back once and only once.
TEST(SharedTextArena, TextsOutliveTheArenaAndGoInAnyOrderOnAnyThread) {
  std::vector<std::string> sources;
  // The lengths run from 24 to 116 characters, so the texts do not fill chunks evenly.
  for (int i = 0; i < 2000; ++i) sources.push_back("//cdn.example.net/text-" + std::to_string(i) + std::string(i % 90, 'x'));
  std::vector<SharedText> texts;
  std::vector<SharedText> copies;
  {
    engine::SharedTextArena arena;
    for (const std::string& s : sources) texts.push_back(arena.Make(s));
    // Every third text gets a second handle, 667 in all.
    for (std::size_t i = 0; i < texts.size(); i += 3) copies.push_back(texts[i]);
  }
  std::vector<std::size_t> order(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The fixed seed repeats the same order on every run with the same library.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  // Half the handles go first, so that the other half is read after neighbours from the same arena
  // were released.
  for (std::size_t k = 0; k < order.size() / 2; ++k) texts[order[k]].clear();
  for (std::size_t k = order.size() / 2; k < order.size(); ++k)
    EXPECT_EQ(texts[order[k]], sources[order[k]]);
  // Copy c belongs to source 3c. Many of the originals were cleared above, so here the copy alone
  // keeps the text.
  for (std::size_t i = 0, c = 0; i < sources.size(); i += 3, ++c) EXPECT_EQ(copies[c], sources[i]);
  // The lambda is mutable because it clears the vector it captured. For texts cleared above, the
  // last handle goes on this thread.
  std::thread elsewhere([moved = std::move(copies)]() mutable { moved.clear(); });
  elsewhere.join();
  texts.clear();
}

TEST(SharedText, ACopySharesTheLongTextAndOutlivesTheOriginal) {
  const std::string long_text(100, 'x');
  // Held by pointer so that the original can be destroyed while its copy lives on.
  auto original = std::make_unique<SharedText>(long_text);
  const char* storage = original->data();
  SharedText copy = *original;
  EXPECT_EQ(copy.data(), storage);
  EXPECT_TRUE(copy.SharesWith(*original));
  original.reset();
  EXPECT_EQ(copy, long_text);
  SharedText moved = std::move(copy);
  EXPECT_EQ(moved.data(), storage);
  // Reading after the move is intended: a moved-from text must be empty.
  EXPECT_TRUE(copy.empty());

  // Two texts made apart read the same but do not share; Set then shares.
  SharedText apart(long_text);
  EXPECT_EQ(apart, moved);
  EXPECT_FALSE(apart.SharesWith(moved));
  // Set reports whether the handle changed, not whether the text did: the texts are equal here,
  // but the storage is new. Repeating it gives false.
  EXPECT_TRUE(apart.Set(moved));
  EXPECT_EQ(apart.data(), storage);
  EXPECT_FALSE(apart.Set(moved));
  // Set from a text that reads the same keeps the handle.
  EXPECT_FALSE(apart.Set(std::string_view(long_text)));
  EXPECT_EQ(apart.data(), storage);
}

TEST(SharedText, TakesAViewOfItselfAndBecomesIt) {
  SharedText t(std::string(40, 'a') + std::string(40, 'b'));
  // The view points into the storage being replaced, so the new text must be taken before the old
  // is let go. From 80 characters, dropping 30 leaves 10 a's and 40 b's; dropping 42 of those 50
  // leaves 8 b's.
  t = t.view().substr(30);
  EXPECT_EQ(t, std::string(10, 'a') + std::string(40, 'b'));
  t = t.view().substr(42);
  EXPECT_EQ(t, std::string(8, 'b'));
  t = t;
  EXPECT_EQ(t, "bbbbbbbb");
  t.clear();
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t, "");
}

TEST(SharedText, ComparesJoinsAndHashesAsItsText) {
  const std::vector<std::string> texts = Texts();
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const SharedText ta(a), tb(b);
      EXPECT_EQ(ta == tb, a == b) << a << " / " << b;
      EXPECT_EQ(ta < tb, a < b) << a << " / " << b;
      EXPECT_EQ(ta == b, a == b) << a << " / " << b;
      EXPECT_EQ(a + tb, a + b);
      EXPECT_EQ(ta + b, a + b);
      EXPECT_EQ(ta + tb, a + b);
      // Equal texts must hash alike. Different texts may collide in general, but these samples are
      // required not to.
      EXPECT_EQ(std::hash<SharedText>{}(ta) == std::hash<SharedText>{}(tb), a == b);
    }
  }
  const SharedText t("id-7");
  EXPECT_EQ("=>x id[" + t + "]", "=>x id[id-7]");
  EXPECT_TRUE(t == "id-7");
  EXPECT_TRUE("id-7" == t);
  EXPECT_TRUE(t != std::string("id-8"));
  std::string s = t;
  s += t;
  EXPECT_EQ(s, "id-7id-7");
  std::ostringstream out;
  out << t;
  EXPECT_EQ(out.str(), "id-7");
  // Two separately made texts that read the same count as one key.
  EXPECT_EQ(std::unordered_set<SharedText>({t, SharedText("id-7"), SharedText("other")}).size(), 2u);
}

}  // namespace
