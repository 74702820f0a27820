#include "engine/json.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>


namespace {

using engine::json::Document;
using engine::json::Node;

Document MustParse(std::string_view text) {
  auto doc = Document::Parse(text);
  EXPECT_TRUE(doc.has_value()) << text;
  return std::move(*doc);
}

TEST(Json, RejectsTextsThatAreNotOneJsonValue) {
  for (std::string_view bad : {"", "{", "{\"a\":}", "not json", "{\"a\":1} trailing", "[1,]"}) {
    EXPECT_FALSE(Document::Parse(bad).has_value()) << bad;
  }
}

TEST(Json, DeepNestingIsRefusedOrReadWithoutCrashing) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(Document::Parse(deep).has_value());

  // Within the parser's limit, writing back must not recurse per level either.
  const std::string nested = std::string(1000, '[') + "1" + std::string(1000, ']');
  Document doc = MustParse(nested);
  EXPECT_EQ(doc.Root().ToJsonText(), nested);
}

TEST(Json, KeysAreComparedExactlyAndMissingValuesReadAsDefaults) {
  Document doc = MustParse(R"({"Name":"upper","name":"lower","n":null,"obj":{"k":1}})");
  Node root = doc.Root();
  EXPECT_EQ(root["name"].AsText(), "lower");
  EXPECT_EQ(root["Name"].AsText(), "upper");
  EXPECT_FALSE(root["NAME"].IsPresent());
  EXPECT_FALSE(root["missing"]["deeper"].IsPresent());
  EXPECT_EQ(root["missing"].AsOptionalText(), std::nullopt);
  EXPECT_EQ(root["n"].AsOptionalText(), std::nullopt);
  EXPECT_EQ(root["obj"].AsText(), "");
  EXPECT_EQ(root["missing"].AsInt(), 0);
  EXPECT_FALSE(root["missing"].AsBool());
  EXPECT_TRUE(root["missing"].Elements().empty());
  EXPECT_EQ(root["obj"]["k"].AsInt(), 1);
  EXPECT_EQ(root["name"]["k"].AsInt(), 0);  // member of a non-object
}

TEST(Json, EmptyTextIsDistinctFromNoText) {
  Document doc = MustParse(R"({"empty":"","number":5})");
  EXPECT_EQ(doc.Root()["empty"].AsOptionalText(), std::optional<std::string>(""));
  EXPECT_EQ(doc.Root()["number"].AsOptionalText(), std::nullopt);
}

TEST(Json, NumbersReadLenientlyFromNumbersAndTexts) {
  struct Case {
    const char* value;
    int as_int;
    float as_float;
  };
  const std::vector<Case> cases = {
      {"640", 640, 640.0f},
      {"\"640\"", 640, 640.0f},
      {"\" 12 \"", 12, 12.0f},
      {"\"-7\"", -7, -7.0f},
      {"\"abc\"", 0, 0.0f},
      {"\"12abc\"", 0, 0.0f},
      {"\"\"", 0, 0.0f},
      {"\"1.5\"", 0, 1.5f},
      {"24.9", 24, 24.9f},
      {"-3.7", -3, -3.7f},
      {"true", 0, 0.0f},
      {"{}", 0, 0.0f},
      {"99999999999", 2147483647, 99999999999.0f},
      {"-99999999999", -2147483647 - 1, -99999999999.0f},
      {"\"99999999999\"", 2147483647, 99999999999.0f},
      {"18446744073709551615", 2147483647, 18446744073709551615.0f},
      {"1e300", 2147483647, 3.4028234663852886e38f},
      // Beyond what the parser takes as it stands: read as out of range, on the same side.
      {"1e400", 2147483647, 3.4028234663852886e38f},
      {"-1E+400", -2147483647 - 1, -3.4028234663852886e38f},
      {"18446744073709551616", 2147483647, 18446744073709551616.0f},
      {"-9223372036854775809", -2147483647 - 1, -9223372036854775808.0f},
      {"1e-400", 0, 0.0f},
  };
  for (const Case& c : cases) {
    Document doc = MustParse(std::string("{\"v\":") + c.value + "}");
    EXPECT_EQ(doc.Root()["v"].AsInt(), c.as_int) << c.value;
    EXPECT_FLOAT_EQ(doc.Root()["v"].AsFloat(), c.as_float) << c.value;
  }
}

TEST(Json, OutOfRangeNumbersAndHalfSurrogatesLeaveTheRestOfTheTextAsItWas) {
  Document doc = MustParse(R"({"big":1e400,"n":[1,2.5,-3],"t":"cut \ud83d","pair":"\ud83d\ude00",)"
                           R"("low":"\udc00\ud83d","q":"say \"1e400\"","huge":123456789012345678901234567890})");
  const Node root = doc.Root();
  EXPECT_EQ(root["big"].AsDouble(), std::numeric_limits<double>::max());
  EXPECT_EQ(root["n"].ToJsonText(), "[1,2.5,-3]");
  EXPECT_EQ(root["t"].AsText(), "cut \xEF\xBF\xBD");
  EXPECT_EQ(root["pair"].AsText(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(root["low"].AsText(), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(root["q"].AsText(), "say \"1e400\"");
  EXPECT_DOUBLE_EQ(root["huge"].AsDouble(), 1.2345678901234568e29);
  EXPECT_TRUE(root["huge"].IsNumber());
}

TEST(Json, TextsBrokenOtherwiseAreStillRefused) {
  for (std::string_view bad : {R"({"a":1e400)", R"({"a":01})", R"({"a":1e})", R"({"t":"\ud83d)", R"({"t":"\uZZZZ"})",
                               R"({"a":1e400,})"}) {
    EXPECT_FALSE(Document::Parse(bad).has_value()) << bad;
  }
}

TEST(Json, AReaderKeepsOneParserAndLendsAnotherWhileADocumentIsHeld) {
  engine::json::Reader reader;
  std::optional<Document> first = reader.Parse(R"({"k":"first"})");
  ASSERT_TRUE(first);
  std::optional<Document> second = reader.Parse(R"({"k":"second","big":1e999})");
  ASSERT_TRUE(second);
  EXPECT_EQ(first->Root()["k"].AsText(), "first");
  EXPECT_EQ(second->Root()["k"].AsText(), "second");
  first.reset();
  second.reset();
  std::string padded = R"({"k":"in place"})";
  padded.reserve(padded.size() + 128);
  std::optional<Document> third = reader.Parse(padded);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Root()["k"].AsText(), "in place");
  EXPECT_FALSE(reader.Parse("{").has_value());
  EXPECT_EQ(reader.Parse(R"([7])")->Root().ToJsonText(), "[7]");
}

constexpr int kItems = 20000;  // about 2 MB of texts

std::string ItemName(int i) { return "item " + std::to_string(i) + " with a text long enough to fill pages"; }

// A message of a few megabytes, as a large configuration is; each item of
// its middle part ends with `inner`.
std::string LargeText(std::string_view inner = R"([7,"x"])") {
  std::string text = R"({"before":"kept before","numbers":[1,2.5],"middle":[)";
  for (int i = 0; i < kItems; ++i) {
    if (i) text += ',';
    text += R"({"name":")" + ItemName(i) + R"(","n":)" + std::to_string(i) + R"(,"inner":)" + std::string(inner) + "}";
  }
  text += R"(],"after":{"title":"kept after","list":["a","b"]},"tail":"the last text"})";
  return text;
}

// Every item of LargeText's middle part, read in order.
void ExpectEveryItem(const Node& middle) {
  ASSERT_EQ(middle.Size(), static_cast<std::size_t>(kItems));
  int i = 0;
  for (const Node& item : middle.Elements()) {
    ASSERT_EQ(item["name"].AsText(), ItemName(i));
    ASSERT_EQ(item["n"].AsInt(), i);
    ++i;
  }
  EXPECT_EQ(i, kItems);
}

// What lies around LargeText's middle part reads as parsed, the middle part
// keeps its size, and walking or writing back what is left of it stays
// within the document.
void ExpectAllButTheMiddle(const Node& root, std::size_t textSize) {
  EXPECT_EQ(root["before"].AsText(), "kept before");
  EXPECT_EQ(root["numbers"].ToJsonText(), "[1,2.5]");
  EXPECT_EQ(root["after"].ToJsonText(), R"({"title":"kept after","list":["a","b"]})");
  EXPECT_EQ(root["tail"].AsText(), "the last text");
  const Node middle = root["middle"];
  EXPECT_EQ(middle.Size(), static_cast<std::size_t>(kItems));
  std::size_t walked = 0;
  for (const Node& item : middle.Elements()) {
    static_cast<void>(item["name"].AsText());
    static_cast<void>(item.Fingerprint());
    ++walked;
  }
  EXPECT_LE(walked, textSize);
  static_cast<void>(root.Fingerprint());
  EXPECT_NE(root.ToJsonText().find(R"("tail":"the last text")"), std::string::npos);
}

// A large message whose middle part has been read: releasing that part's
// texts, or all of it, leaves everything around it readable, reading what is
// inside stays within the document, and the reader's next parse of the same
// text reads the whole of it again.
TEST(Json, ReleasingOnePartLeavesTheRestAndTheNextParseWhole) {
  const std::string text = LargeText();
  struct Case {
    const char* name;
    void (Node::*release)() const;
  };
  for (const Case& c : {Case{"texts", &Node::ReleaseTexts}, Case{"contents", &Node::ReleaseContents}}) {
    SCOPED_TRACE(c.name);
    engine::json::Reader reader;
    for (int pass = 0; pass < 2; ++pass) {
      std::optional<Document> doc = reader.Parse(text);
      ASSERT_TRUE(doc);
      const Node root = doc->Root();
      const Node middle = root["middle"];
      ExpectEveryItem(middle);
      (middle.*c.release)();
      (root["before"].*c.release)();  // not an array or object: nothing
      ExpectAllButTheMiddle(root, text.size());
    }
  }
}

// A large message's middle array's texts handed back item by item as each is
// read, or its structure too (a message whose structure alone runs to
// megabytes, as numbers take two tape words each): every item reads whole
// until its turn, an iteration steps on from each, the rest of the message
// reads as before, and the reader's next parse of the same text reads the
// whole of it again.
TEST(Json, HandingAnArraysTextsBackItemByItemLeavesTheUnreadItemsAndTheNextParseWhole) {
  std::string numbers = "[";
  for (int k = 0; k < 24; ++k) numbers += (k ? "," : "") + std::to_string(1000 + k);
  numbers += "]";
  struct Case {
    const char* name;
    std::string inner;
    void (Node::*through)(const Node&) const;
  };
  for (const Case& c : {Case{"texts", R"([7,"x"])", &Node::ReleaseTextsThrough},
                        Case{"texts of a large structure", numbers, &Node::ReleaseTextsThrough},
                        Case{"structure", numbers, &Node::ReleaseContentsThrough}}) {
    SCOPED_TRACE(c.name);
    const std::string text = LargeText(c.inner);
    engine::json::Reader reader;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      std::optional<Document> doc = reader.Parse(text);
      ASSERT_TRUE(doc);
      const Node root = doc->Root();
      const Node middle = root["middle"];
      (middle.*c.through)(root["after"]);  // not one of its items: nothing
      (root["numbers"].*c.through)(middle);
      int i = 0;
      const Node::ArrayRange items = middle.Elements();
      for (auto it = items.begin(); it != items.end(); ++i) {
        const Node item = *it;
        ASSERT_EQ(item["name"].AsText(), ItemName(i));
        ASSERT_EQ(item["n"].AsInt(), i);
        ASSERT_EQ(item["inner"].ToJsonText(), c.inner);
        (middle.*c.through)(item);
        ++it;
      }
      EXPECT_EQ(i, kItems);
      ExpectAllButTheMiddle(root, text.size());
    }
  }
}

// An array's texts handed back item by item (its structure too, or not) go
// in huge pages, and the array handed back whole afterwards takes the rest of them, however
// little is left past the last whole huge page: none of the pages between
// the first item's text and the last one's stays resident. The sizes step
// the array's end through the span of a huge page.
TEST(Json, AnArraysTextsHandedBackItemByItemThenWholeLeaveNoneOfItsPagesResident) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (int items = 60000; items < 96000; items += 4000)
  for (auto through : {&Node::ReleaseTextsThrough, &Node::ReleaseContentsThrough}) {
    SCOPED_TRACE(items);
    SCOPED_TRACE(through == &Node::ReleaseTextsThrough ? "texts" : "contents");
    std::string text = R"({"list":[)";
    for (int i = 0; i < items; ++i) text += (i ? ",\"" : "\"") + ItemName(i) + '"';
    text += R"(],"tail":"kept"})";
    text.reserve(text.size() + 64);
    engine::json::Reader reader;
    std::optional<Document> doc = reader.Parse(text);
    ASSERT_TRUE(doc);
    const Node list = doc->Root()["list"];
    const char* first = nullptr;
    const char* end = nullptr;
    int i = 0;
    for (const Node& item : list.Elements()) {
      const std::string_view name = item.TextView();
      ASSERT_EQ(name, ItemName(i++));
      if (first == nullptr) first = name.data();
      end = name.data() + name.size();
      (list.*through)(item);
    }
    list.ReleaseContents();
    EXPECT_EQ(doc->Root()["tail"].AsText(), "kept");
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    ASSERT_GT(to, from + (std::uintptr_t{2} << 20));
    std::vector<unsigned char> resident((to - from) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
    std::size_t left = 0;
    for (const unsigned char r : resident) left += r & 1;
    EXPECT_EQ(left, 0u) << "of " << resident.size() << " pages";
  }
}

// The same when every item ends with a list that holds no text, so the
// last text of an item, and of the middle part, lies before its last value.
TEST(Json, HandingBackPartsWhoseLastValuesHoldNoTextLeavesTheRestWhole) {
  const std::string text = LargeText("[7,[8,{}]]");
  engine::json::Reader reader;
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    std::optional<Document> doc = reader.Parse(text);
    ASSERT_TRUE(doc);
    const Node root = doc->Root();
    const Node middle = root["middle"];
    int i = 0;
    for (const Node& item : middle.Elements()) {
      ASSERT_EQ(item["name"].AsText(), ItemName(i));
      ASSERT_EQ(item["inner"].ToJsonText(), "[7,[8,{}]]");
      ++i;
      if (pass == 0) middle.ReleaseTextsThrough(item);
      if (pass == 3) middle.ReleaseContentsThrough(item);
    }
    if (pass == 1) middle.ReleaseTexts();
    if (pass == 2 || pass == 3) middle.ReleaseContents();
    ExpectAllButTheMiddle(root, text.size());
  }
}

// A reader lets go of a parser grown for a large text only while no document
// holds it, and reads the next large or small text as before.
TEST(Json, AReaderLetsGoOfALargeParserAndReadsTheNextTextsAsBefore) {
  const std::string text = LargeText();
  engine::json::Reader reader;
  std::optional<Document> doc = reader.Parse(text);
  ASSERT_TRUE(doc);
  EXPECT_FALSE(reader.ReleaseMemory());  // the document still reads from it
  ExpectEveryItem(doc->Root()["middle"]);
  doc.reset();
  EXPECT_TRUE(reader.ReleaseMemory());
  EXPECT_FALSE(reader.ReleaseMemory());  // nothing left to let go
  for (int pass = 0; pass < 2; ++pass) {
    doc = reader.Parse(text);
    ASSERT_TRUE(doc);
    ExpectEveryItem(doc->Root()["middle"]);
    EXPECT_EQ(doc->Root()["tail"].AsText(), "the last text");
    doc.reset();
  }
  EXPECT_EQ(reader.Parse(R"({"k":"small"})")->Root()["k"].AsText(), "small");

  engine::json::Reader small;
  ASSERT_TRUE(small.Parse(R"({"k":1})"));
  EXPECT_FALSE(small.ReleaseMemory());  // a small parser stays for the next text
  EXPECT_EQ(small.Parse(R"({"k":2})")->Root()["k"].AsInt(), 2);
}

TEST(Json, FlagsAreOnlyJsonBooleans) {
  Document doc = MustParse(R"({"t":true,"f":false,"s":"true","n":1})");
  EXPECT_TRUE(doc.Root()["t"].AsBool());
  EXPECT_FALSE(doc.Root()["f"].AsBool());
  EXPECT_FALSE(doc.Root()["s"].AsBool());
  EXPECT_FALSE(doc.Root()["n"].AsBool());
}

TEST(Json, ArraysIterateInOrder) {
  Document doc = MustParse(R"({"a":[1,"two",{"x":3},[4]],"e":[]})");
  std::vector<std::string> seen;
  for (Node n : doc.Root()["a"].Elements()) seen.push_back(n.ToJsonText());
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "\"two\"", "{\"x\":3}", "[4]"}));
  EXPECT_EQ(doc.Root()["a"].Size(), 4u);
  EXPECT_TRUE(doc.Root()["e"].Elements().empty());
  EXPECT_TRUE(doc.Root()["a"][""].Elements().empty());
}

TEST(Json, NodesWriteBackAsCompactJson) {
  Document doc = MustParse(R"({ "mode" : "dos", "n" : 3, "o" : { "k" : [ true , null ] }, "u":"caf\u00e9 \"q\"" })");
  EXPECT_EQ(doc.Root()["mode"].ToJsonText(), "\"dos\"");
  EXPECT_EQ(doc.Root()["mode"].ToJsonText().size(), 5u);
  EXPECT_EQ(doc.Root()["n"].ToJsonText(), "3");
  EXPECT_EQ(doc.Root()["o"].ToJsonText(), "{\"k\":[true,null]}");
  EXPECT_EQ(doc.Root()["u"].ToJsonText(), "\"caf\xC3\xA9 \\\"q\\\"\"");
  EXPECT_EQ(doc.Root()["missing"].ToJsonText(), "");
}

TEST(Json, DocumentSurvivesMoves) {
  std::optional<Document> doc = Document::Parse(R"({"k":"v"})");
  ASSERT_TRUE(doc);
  Node before = doc->Root();
  Document moved = std::move(*doc);
  doc.reset();
  EXPECT_EQ(before["k"].AsText(), "v");
  EXPECT_EQ(moved.Root()["k"].AsText(), "v");
}

// A part of a message is told unchanged by its digest alone: the same value
// anywhere in any message gives the same digest, and any change to it (a
// text, a number, a key, the nesting, the order) gives another.
TEST(Json, AValueKeepsItsFingerprintWhereverItSitsAndAnyChangeAltersIt) {
  const std::string value = R"({"id":"s1","title":"A title long enough to span words","n":12,"f":412.5,)"
                            R"("big":18446744073709551615,"neg":-3,"on":true,"off":false,"none":null,)"
                            R"("list":[1,"two",[3],{"k":"v"}],"empty":"","nested":{"a":{"b":[]}}})";
  const Document alone = MustParse(value);
  const Document inside = MustParse(R"({"before":"a text that moves everything after it","x":[0,)" + value + "]}");
  const std::uint64_t digest = alone.Root().Fingerprint();
  EXPECT_NE(digest, 0u);
  std::uint64_t second = 0;
  int i = 0;
  for (const Node& n : inside.Root()["x"].Elements())
    if (i++ == 1) second = n.Fingerprint();
  EXPECT_EQ(second, digest);
  EXPECT_EQ(Node().Fingerprint(), 0u);

  const std::vector<std::pair<std::string, std::string>> changes = {
      {R"("id":"s1")", R"("id":"s2")"},
      {"long enough", "long_enough"},
      {R"("n":12)", R"("n":13)"},
      {R"("n":12)", R"("n":12.0)"},
      {R"("n":12)", R"("n":"12")"},
      {"412.5", "412.25"},
      {"18446744073709551615", "18446744073709551614"},
      {R"("neg":-3)", R"("neg":3)"},
      {R"("on":true)", R"("on":false)"},
      {R"("none":null)", R"("none":"")"},
      {R"("title")", R"("titles")"},
      {R"("two",[3],)", R"("two",3,)"},
      {R"("two",[3],)", R"("two",[],3,)"},
      {R"(,"empty":"")", ""},
      {R"("id":"s1","title":"A title long enough to span words")",
       R"("title":"A title long enough to span words","id":"s1")"},
      {R"("empty":"","nested")", R"("empty":"","nestee")"},
      {R"([1,"two")", R"(["1two")"},
  };
  for (const auto& [from, to] : changes) {
    std::string changed = value;
    ASSERT_NE(changed.find(from), std::string::npos) << from;
    changed.replace(changed.find(from), from.size(), to);
    EXPECT_NE(MustParse(changed).Root().Fingerprint(), digest) << changed;
  }
  // Texts split differently are different values.
  EXPECT_NE(MustParse(R"(["ab","c"])").Root().Fingerprint(), MustParse(R"(["a","bc"])").Root().Fingerprint());
}

// Whatever follows a value in its message (more texts soon after, none, or
// a long run of numbers first), a change to its last text or to a number
// whose bits look like a kind of value still changes its digest.
TEST(Json, AFingerprintCoversEveryTextAndNumberWhateverFollowsTheValue) {
  const std::string value = R"({"q":2449958197289549824,"n":7782220156096217088,"t":"the last text"})";
  std::string numbers;
  for (int i = 0; i < 40; ++i) numbers += "," + std::to_string(i);
  const std::vector<std::string> followers = {"", R"(,{"next":"text"})", ",[0" + numbers + R"(],"after")"};
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"2449958197289549824", "2449958197289549825"},
      {"7782220156096217088", "7782220156096217089"},
      {"the last text", "the last texts"},
      {"the last text", "the lost text"},
  };
  auto first = [](const Document& doc) { return (*doc.Root().Elements().begin()).Fingerprint(); };
  const std::uint64_t digest = first(MustParse("[" + value + "]"));
  for (const std::string& follower : followers) {
    SCOPED_TRACE(follower);
    EXPECT_EQ(first(MustParse("[" + value + follower + "]")), digest);
    for (const auto& [from, to] : changes) {
      std::string changed = value;
      changed.replace(changed.find(from), from.size(), to);
      EXPECT_NE(first(MustParse("[" + changed + follower + "]")), digest) << changed;
    }
  }
}

}  // namespace

// Texts of several megabytes, each larger than any before it in the same
// reader or shaped unlike the last (texts to the very end, one text alone, no
// texts at all), read back whole; a broken one between them is refused, one
// with numbers beyond the double range is mended (and grows the reader once
// more), and the first text read again afterwards is whole too, as are
// texts with no room for the parser's padding after them.
TEST(Json, TextsOfMegabytesReadBackWholeOneAfterAnother) {
  auto items = [](int count) {
    std::string text = R"({"items":[)";
    for (int i = 0; i < count; ++i) {
      if (i) text += ',';
      text += R"({"name":")" + ItemName(i) + R"(","n":)" + std::to_string(i) + "}";
    }
    return text + R"(],"tail":"the last text"})";
  };
  auto numbers = [](int count) {
    std::string text = "[";
    for (long long i = 0; i < count; ++i) text += std::to_string(i * 7919) + (i + 1 < count ? "," : "]");
    return text;
  };
  const std::string objects = items(40000);                     // about 3 MB
  const std::string oneText = '"' + std::string(3 << 20, 'z') + "\"";
  const std::string noTexts = numbers(400000);                  // about 3.5 MB
  const std::string larger = items(80000);                      // about 6 MB
  std::string broken = items(50000);
  broken.pop_back();
  std::string big = "[1e400";
  for (int i = 0; i < 3000; ++i) big += ",-1e999";
  std::string outOfRange = larger;
  outOfRange.insert(outOfRange.size() - 1, R"(,"big":)" + big + "]");

  engine::json::Reader reader;
  for (const std::string* text : {&objects, &oneText, &noTexts, &larger}) {
    std::optional<Document> doc = reader.Parse(*text);
    ASSERT_TRUE(doc) << text->size();
    EXPECT_EQ(doc->Root().ToJsonText(), *text) << text->size();
  }
  EXPECT_FALSE(reader.Parse(broken).has_value());
  {
    std::optional<Document> doc = reader.Parse(outOfRange);
    ASSERT_TRUE(doc);
    const Node big = doc->Root()["big"];
    EXPECT_EQ(big.Size(), 3001u);
    double expected = std::numeric_limits<double>::max();
    for (const Node& n : big.Elements()) {
      ASSERT_EQ(n.AsDouble(), expected);
      expected = -std::numeric_limits<double>::max();
    }
    EXPECT_EQ(doc->Root()["tail"].AsText(), "the last text");
    EXPECT_EQ(doc->Root()["items"].Size(), 80000u);
  }
  std::optional<Document> again = reader.Parse(objects);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Root().ToJsonText(), objects);
  // A text parsed while the reader's parser is held gets a parser of its own.
  std::optional<Document> alongside = reader.Parse(larger);
  ASSERT_TRUE(alongside);
  EXPECT_EQ(alongside->Root()["tail"].AsText(), "the last text");
  EXPECT_EQ(alongside->Root().ToJsonText(), larger);
  // A text with no room after it is read through a copy.
  again.reset();
  alongside.reset();
  const std::string exact(noTexts);
  ASSERT_LT(exact.capacity() - exact.size(), 64u);
  EXPECT_EQ(reader.Parse(exact)->Root().ToJsonText(), noTexts);
  std::optional<Document> alone = Document::Parse(std::string_view(larger));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->Root().ToJsonText(), larger);
}

namespace {

// `text` in a string with the parser's padding after it, as host messages arrive.
std::string WithRoom(const std::string& text) {
  std::string roomy;
  roomy.reserve(text.size() + 64);
  roomy = text;
  return roomy;
}

// LargeText with `member` put in after a text `at` bytes long, so that it
// sits `at` + 10 bytes from the start, and a megabyte more of texts (well
// past what a parser grows for).
std::string LargeTextWith(std::size_t at, const std::string& member) {
  std::string text = LargeText();
  const std::string lead = R"({"pad":")" + std::string(at, 'p') + R"(",)";
  return lead + member + R"(,"more":")" + std::string(1 << 20, 'm') + R"(",)" + text.substr(1);
}

}  // namespace

// A large text handed over reads exactly as the same text kept by its
// owner, whatever it holds (texts that are mended, broken or neither) and
// wherever that sits against the blocks it is looked at in. One larger than
// any the reader has read, with nothing to mend, is let go of; one that is mended is left whole, as a kept
// one is; a broken one is refused as a kept one is.
TEST(Json, ALargeTextHandedOverReadsAsTheSameTextKept) {
  enum Left { kLetGo, kWhole, kEither };
  struct Case {
    std::string member;
    Left left;
    bool broken;
  };
  const std::vector<Case> cases = {
      {R"("plain":[1,-2.5e10,"text \"quoted\" \/ and \u00e9",true,null,12345678901234567])", kLetGo, false},
      {R"("big":1e400)", kWhole, false},
      {R"("big":-2E+309)", kWhole, false},
      {R"("long":123456789012345678901234)", kWhole, false},
      {R"("half":"\ud800 alone")", kWhole, false},
      {R"("pair":"\uD83D\uDE00")", kEither, false},
      {R"("digits":"12345678901234567890 in a text")", kEither, false},
      {R"("exponent":"e999 in a text")", kEither, false},
      {R"("wrong":[1,2})", kEither, true},
      {R"("wrong":tru)", kEither, true},
  };
  engine::json::Reader keptReader;
  for (const Case& c : cases) {
    for (std::size_t at : {0u, 44u, 45u, 46u, 47u, 48u, 49u, 50u}) {
      SCOPED_TRACE(c.member + " at " + std::to_string(at));
      engine::json::Reader handedReader;  // as large a text as it has read, as a first configuration is
      const std::string original = LargeTextWith(at, c.member);
      const std::string kept = WithRoom(original);
      std::string handed = WithRoom(original);
      std::optional<Document> fromKept = keptReader.Parse(kept);
      std::optional<Document> fromHanded = handedReader.Parse(std::move(handed));
      ASSERT_EQ(fromKept.has_value(), !c.broken);
      ASSERT_EQ(fromHanded.has_value(), !c.broken);
      if (c.broken) continue;
      EXPECT_EQ(fromHanded->Root().ToJsonText(), fromKept->Root().ToJsonText());
      EXPECT_EQ(fromHanded->Root().Fingerprint(), fromKept->Root().Fingerprint());
      ExpectEveryItem(fromHanded->Root()["middle"]);
      EXPECT_EQ(fromHanded->Root()["tail"].AsText(), "the last text");
      if (c.left == kLetGo) {
        EXPECT_TRUE(handed.empty());
      } else if (c.left == kWhole) {
        EXPECT_EQ(handed, original);
      }
    }
  }
}

// A handed-over text made of little but texts, where what the parser writes
// grows fastest against what it reads (one-byte texts, as keys and values,
// in arrays and objects), reads as the same text kept and is let go of as it
// is read. Denser still (empty texts), it has no room to be moved into and
// is read where it is, left whole.
TEST(Json, DenseShortTextsHandedOverReadAsTheSameTextKept) {
  struct Shape {
    const char* name;
    std::string (*item)(int);
    char open, close;
    bool letGo;
  };
  const std::vector<Shape> shapes = {
      {"one-byte texts", [](int i) { return std::string(1, '"') + char('a' + i % 26) + '"'; }, '[', ']', true},
      {"one-byte members", [](int i) { return std::string(R"(")") + char('a' + i % 26) + R"(":"")"; }, '{', '}', true},
      {"empty texts", [](int) { return std::string(R"("")"); }, '[', ']', false},
      {"empty keys and values", [](int) { return std::string(R"({"":""})"); }, '[', ']', false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::string text(1, shape.open);
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) text += (i ? "," : "") + shape.item(i);
    text += shape.close;
    engine::json::Reader keptReader, handedReader;
    const std::string kept = WithRoom(text);
    std::string handed = WithRoom(text);
    std::optional<Document> fromKept = keptReader.Parse(kept);
    std::optional<Document> fromHanded = handedReader.Parse(std::move(handed));
    ASSERT_TRUE(fromKept);
    ASSERT_TRUE(fromHanded);
    EXPECT_EQ(handed.empty(), shape.letGo);
    EXPECT_EQ(fromHanded->Root().ToJsonText(), text);
    EXPECT_EQ(fromHanded->Root().Fingerprint(), fromKept->Root().Fingerprint());
  }
}
