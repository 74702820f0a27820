#include "engine/json.hpp"

#include "engine/huge_pages.hpp"

#include <emmintrin.h>
#include <malloc.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xxh_x86dispatch.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <type_traits>
#include <vector>

namespace engine::json {
namespace {

using engine::AdviseHugePages;
using engine::HugePageBuffer;

namespace dom = simdjson::dom;

static_assert(std::is_trivially_copyable_v<dom::element> && std::is_trivially_destructible_v<dom::element>);
static_assert(std::is_trivially_copyable_v<dom::array::iterator> &&
              std::is_trivially_destructible_v<dom::array::iterator>);


template <typename T, std::size_t N>
T Load(const unsigned char (&storage)[N]) {
  static_assert(sizeof(T) <= N);
  T value;
  std::memcpy(static_cast<void*>(&value), storage, sizeof(T));
  return value;
}

template <typename T, std::size_t N>
void Store(unsigned char (&storage)[N], const T& value) {
  static_assert(sizeof(T) <= N);
  std::memcpy(storage, static_cast<const void*>(&value), sizeof(T));
}

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// An integer text: optional sign and decimal digits, nothing else.
int IntFromText(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return 0;
  if (ec == std::errc::result_out_of_range) {
    return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  if (ec != std::errc()) return 0;
  return ClampToInt(static_cast<double>(value));
}

double DoubleFromText(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0.0;
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size() || ec == std::errc::invalid_argument) return 0.0;
  if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
    return text.front() == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  }
  return value;
}

// Keys are short: compared inline, eight bytes at a time, rather than by a
// library call per member. The last part is the eight bytes ending the key
// (overlapping the part before), or for a key under eight bytes its first
// and last four, two or one: never a byte at a time, nor a byte outside it.
bool SameKey(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  auto same = [&](std::size_t at, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a.data() + at, sizeof(x));
    std::memcpy(&y, b.data() + at, sizeof(y));
    return x == y;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (!same(i, std::uint64_t{})) return false;
    return same(n - 8, std::uint64_t{});
  }
  if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
  if (n >= 2) return same(0, std::uint16_t{}) && same(n - 2, std::uint16_t{});
  return n == 0 || a[0] == b[0];
}

}  // namespace

namespace {

// Pages of a parser handed back while its document lives (its texts' by
// ReleaseTexts, its structural index after a parse that grew it), made
// resident again in one call each before the parser next writes there: one
// fault per page otherwise costs more than the parse. Forgotten with the
// parser.
struct ReleasedPages {
  enum Buffer { kTexts, kTape, kStructure, kBuffers };
  struct Range {
    std::uintptr_t first = 0;
    std::uintptr_t last = 0;
  };
  // An array being handed back element by element: its tape index and
  // where its texts begin. When its structure goes back too: the last
  // element handed back (its tape index, 0 before) and where its texts end,
  // and the tape index from which the array's words are whole (0 for all).
  struct Sweep {
    std::size_t array = 0;
    const std::uint8_t* texts = nullptr;
    std::size_t handed = 0;
    const std::uint8_t* textsThrough = nullptr;
    std::size_t whole = 0;
  };
  const dom::document* doc = nullptr;
  std::array<Range, kBuffers> ranges{};
  Sweep sweep{};
};
thread_local ReleasedPages released;

// The buffers of a parser grown for a large text are placed in a mapping of
// their own, each starting on a huge page: simdjson's own start a few bytes
// into theirs, and the stretch before their first 2 MB boundary (up to 2 MB
// of tape, texts and index each) takes a fault per 4 KB. The parser frees
// the buffers it holds when it grows or goes, so before either it is given
// back the ones it allocated (Disown), which are kept untouched meanwhile:
// freeing them early would also move where the heap serves large blocks from.
struct Placed {
  const void* tape = nullptr;  // the placed tape, which names the mapping
  HugePageBuffer mapping;
  std::unique_ptr<std::uint64_t[]> ownTape;
  std::unique_ptr<std::uint8_t[]> ownTexts;
  std::unique_ptr<std::uint32_t[]> ownIndex;
};

class PlacedBuffers {
 public:
  static void Add(Placed placed) {
    const std::lock_guard<std::mutex> lock(Lock());
    List().push_back(std::move(placed));
  }
  // The entry of the placed tape `tape`; none when it is none of ours.
  static std::optional<Placed> Take(const void* tape) {
    const std::lock_guard<std::mutex> lock(Lock());
    auto& list = List();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->tape != tape) continue;
      Placed placed = std::move(*it);
      list.erase(it);
      return placed;
    }
    return std::nullopt;
  }

 private:
  // Never destroyed: a parser may still go at exit, after the statics.
  static std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
  }
  static std::vector<Placed>& List() {
    static auto* list = new std::vector<Placed>;
    return *list;
  }
};

// Gives `parser` back the buffers it allocated in place of placed ones, if
// it holds any; the mapping goes.
void Disown(dom::parser& parser) {
  if (!parser.doc.tape || !parser.implementation) return;
  std::optional<Placed> placed = PlacedBuffers::Take(parser.doc.tape.get());
  if (!placed) return;
  static_cast<void>(parser.doc.tape.release());
  static_cast<void>(parser.doc.string_buf.release());
  static_cast<void>(parser.implementation->structural_indexes.release());
  parser.doc.tape = std::move(placed->ownTape);
  parser.doc.string_buf = std::move(placed->ownTexts);
  parser.implementation->structural_indexes = std::move(placed->ownIndex);
}

struct ParserDelete {
  void operator()(dom::parser* parser) const {
    Disown(*parser);
    delete parser;
  }
};
using ParserPtr = std::unique_ptr<dom::parser, ParserDelete>;

ParserPtr NewParser() { return ParserPtr(new dom::parser()); }

void ForgetReleasedPages(const ParserPtr& parser) {
  if (parser && released.doc == &parser->doc) released = {};
}

}  // namespace

// Where a reader keeps its parser between documents.
struct ParserSlot {
  ParserPtr spare;
  ~ParserSlot() { ForgetReleasedPages(spare); }
};

struct Document::Impl {
  ParserPtr parser;
  std::shared_ptr<ParserSlot> home;  // the reader the parser goes back to, if any
  dom::element root;
  ~Impl() {
    if (home && !home->spare) home->spare = std::move(parser);
    ForgetReleasedPages(parser);  // a parser not kept goes now
  }
};

namespace {

// Errors of a text that is sound JSON apart from numbers beyond the double
// range or escapes of half a surrogate pair; Repaired() mends those.
bool MayBeRepaired(simdjson::error_code error) {
  return error == simdjson::NUMBER_ERROR || error == simdjson::STRING_ERROR;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at text[i]; -1 when there is none.
int EscapedUnit(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = HexValue(text[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A number token the parser refuses only for its size, written so that it
// reads as the same side of the range: an integer beyond 64 bits as the
// double nearest to it, a value beyond the double range as the largest double.
// The token as it stands otherwise (a malformed one stays refused).
std::string_view InRangeNumber(std::string_view token, std::string& scratch) {
  const bool integer = token.find_first_of(".eE") == std::string_view::npos;
  const bool negative = !token.empty() && token.front() == '-';
  if (integer) {
    std::string_view digits = negative ? token.substr(1) : token;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return token;
    if (negative) {
      long long v = 0;
      if (std::from_chars(token.data(), token.data() + token.size(), v).ec != std::errc::result_out_of_range)
        return token;
    } else {
      unsigned long long v = 0;
      if (std::from_chars(digits.data(), digits.data() + digits.size(), v).ec != std::errc::result_out_of_range)
        return token;
    }
  }
  const std::string text(token);
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return token;
  if (std::isinf(value)) value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
  else if (!integer) return token;  // within range (an underflow reads as 0 already)
  char buf[32];
  const auto [last, ec] = std::to_chars(buf, buf + sizeof(buf), value);
  if (ec != std::errc()) return token;
  scratch.assign(buf, last);
  // Written with an exponent or a point so it stays a double, never an integer.
  if (scratch.find_first_of(".e") == std::string::npos) scratch += ".0";
  return scratch;
}

// The text with every out-of-range number and every escape of an unpaired
// surrogate replaced (the escape by one of U+FFFD); everything else as it was.
std::string Repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  std::string scratch;
  bool inString = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inString) {
      if (c == '"') {
        inString = false;
      } else if (c == '\\') {
        const int unit = EscapedUnit(text, i);
        if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, i + 6))) {
          out.append(text.substr(i, 12));
          i += 12;
          continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
          out += "\\uFFFD";
          i += 6;
          continue;
        }
        out += c;
        if (i + 1 < text.size()) out += text[++i];
        ++i;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i + 1;
      while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr && text[end] != '\0') ++end;
      out.append(InRangeNumber(text.substr(i, end - i), scratch));
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Texts inside a container: the tape walked with simdjson's own reference
// (one word per value, two for a number; a container skipped in one step),
// and texts sit in the string buffer (a 4-byte length, the bytes, a NUL) in
// the order of the tape.
using TapeRef = simdjson::internal::tape_ref;
using TapeType = simdjson::internal::tape_type;

bool IsContainer(const TapeRef& at) {
  return at.tape_ref_type() == TapeType::START_ARRAY || at.tape_ref_type() == TapeType::START_OBJECT;
}

// The first or the last text inside the container `at`; none when it holds
// no text. Only one path down is followed. Its children are looked at from
// tape index `from` on, when that is past the first (one of them).
std::optional<TapeRef> TextInside(const TapeRef& at, bool last, std::size_t from = 0) {
  const std::size_t end = at.after_element() - 1;  // the closing word
  const std::size_t begin = std::max(at.json_index + 1, from);
  // The last child that is a text or a container: nearly always a text, or
  // a container holding one, so the children are listed only when it is not.
  std::optional<TapeRef> lastCandidate;
  for (TapeRef i(at.doc, begin); i.json_index < end; i.json_index = i.after_element()) {
    if (last) {
      if (i.tape_ref_type() == TapeType::STRING || IsContainer(i)) lastCandidate = i;
      continue;
    }
    if (i.tape_ref_type() == TapeType::STRING) return i;
    if (IsContainer(i))
      if (auto found = TextInside(i, false)) return found;
  }
  if (!lastCandidate) return std::nullopt;
  if (lastCandidate->tape_ref_type() == TapeType::STRING) return lastCandidate;
  if (auto found = TextInside(*lastCandidate, true)) return found;
  std::vector<TapeRef> children;
  for (TapeRef i(at.doc, begin); i.json_index < lastCandidate->json_index; i.json_index = i.after_element())
    children.push_back(i);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (it->tape_ref_type() == TapeType::STRING) return *it;
    if (IsContainer(*it))
      if (auto found = TextInside(*it, true)) return found;
  }
  return std::nullopt;
}

// The whole pages within [begin, end) of `doc`'s buffers go back to the
// system and read as zeros when next touched; nothing around them changes.
// Only for a stretch long enough to be worth it.
constexpr std::ptrdiff_t kWorthReleasing = std::ptrdiff_t{1} << 20;
// An array's texts handed back element by element go in whole huge pages:
// handing back part of one splits it, which costs more than the texts'
// reading, and leaves no more than one resident beyond what is read. The
// first stretch is the exception, from where the array's texts begin to the
// first huge page's end, once that is worth it: the array rarely begins on a
// huge page, and waiting for a whole one keeps up to two resident, while the
// records read from them pile up. That splits one huge page per sweep.
constexpr std::ptrdiff_t kWholeHugePage = std::ptrdiff_t{2} << 20;

// The pages of [from, to), all released now (some perhaps by an earlier call
// that released the start of the same stretch, which only the pages beyond it
// need); none when the whole stretch is shorter than `worth`, nothing of it
// is new or the system refuses. A stretch long enough goes back to its end
// however little an earlier call left of it: the rest of a list's texts
// handed back huge page by huge page stays resident otherwise.
// Stretches that meet are remembered as one, so a buffer handed back piece by
// piece comes back in one call before the next parse.
std::optional<ReleasedPages::Range> ReleasePages(const dom::document& doc, ReleasedPages::Buffer buffer,
                                                 const void* from, const void* to,
                                                 std::ptrdiff_t worth = kWorthReleasing,
                                                 std::uintptr_t ending = 0) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t unit = ending != 0 ? ending : page;
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(unit - 1);
  if (last <= first) return std::nullopt;
  if (released.doc != &doc) released = {&doc, {}};
  ReleasedPages::Range& kept = released.ranges[buffer];
  const bool extends = kept.last > kept.first && kept.first <= first && first <= kept.last;
  const std::uintptr_t fresh = extends ? std::max(first, kept.last) : first;
  if (last <= fresh || static_cast<std::ptrdiff_t>(last - first) < worth ||
      ::madvise(reinterpret_cast<void*>(fresh), last - fresh, MADV_DONTNEED) != 0)
    return std::nullopt;
  // Else the kernel's huge page collapsing may fill a huge page partly handed back with zeroed pages again.
  ::madvise(reinterpret_cast<void*>(fresh), last - fresh, MADV_NOHUGEPAGE);
  kept = {extends ? kept.first : first, std::max(last, extends ? kept.last : last)};
  return ReleasedPages::Range{first, last};
}

void RepopulateReleasedPages(const dom::parser& parser) {
  if (released.doc != &parser.doc) return;
  for (const ReleasedPages::Range& range : released.ranges)
    if (range.last > range.first) {
      ::madvise(reinterpret_cast<void*>(range.first), range.last - range.first, MADV_HUGEPAGE);
      ::madvise(reinterpret_cast<void*>(range.first), range.last - range.first, MADV_POPULATE_WRITE);
    }
  released = {};
}

// Below this a text's buffers are small enough that huge pages would mostly
// be memory zeroed for nothing.
constexpr std::size_t kHugeWorthIt = std::size_t{2} << 20;

// The whole pages within [from, to) go back to the system, not to be made
// resident again before the next parse: memory a parse has not written, or
// its scratch. Only for a stretch long enough to be worth it.
void ReleaseUnused(const void* from, const void* to) {
  if (static_cast<const std::uint8_t*>(to) - static_cast<const std::uint8_t*>(from) < kWorthReleasing) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// The buffers a parser grew to for a large text, as simdjson sizes them for
// a capacity: its tape and texts (the document) and its structural index.
// Their sizes are worked out as simdjson 3.0 allocates them: pages beyond a
// wrong end would belong to someone else, so another simdjson must be
// checked against them before it builds.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0,
              "the buffer sizes below follow simdjson 3.0's allocate()");
struct Buffers {
  std::size_t capacity = 0;
  const std::uint64_t* tape = nullptr;
  const std::uint8_t* texts = nullptr;
  const std::uint32_t* index = nullptr;

  std::size_t TapeWords() const { return SIMDJSON_ROUNDUP_N(capacity + 3, 64); }
  std::size_t TextBytes() const { return SIMDJSON_ROUNDUP_N(5 * capacity / 3 + simdjson::SIMDJSON_PADDING, 64); }
  std::size_t IndexEntries() const { return SIMDJSON_ROUNDUP_N(capacity, 64) + 2 + 7; }
  // Still the parser's own (a text mended and parsed again may have grown it once more).
  bool HeldBy(const dom::parser& parser) const {
    return parser.implementation && parser.doc.tape.get() == tape && parser.doc.string_buf.get() == texts &&
           parser.implementation->structural_indexes.get() == index;
  }
};

// Gives a parser just grown to `capacity` (its document's and its index's)
// placed buffers instead of the ones it allocated, which it frees. False when
// the two capacities differ or there is no mapping to be had: the parser
// keeps its own.
bool PlaceOnHugePages(dom::parser& parser, std::size_t capacity) {
  if (parser.doc.capacity() != capacity || parser.capacity() != capacity) return false;
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  const Buffers sizes{capacity};
  const std::size_t tapeBytes = SIMDJSON_ROUNDUP_N(sizes.TapeWords() * sizeof(std::uint64_t), kHuge);
  const std::size_t textBytes = SIMDJSON_ROUNDUP_N(sizes.TextBytes(), kHuge);
  const std::size_t indexBytes = SIMDJSON_ROUNDUP_N(sizes.IndexEntries() * sizeof(std::uint32_t), kHuge);
  Placed placed;
  placed.mapping = HugePageBuffer(tapeBytes + textBytes + indexBytes);
  if (!placed.mapping) return false;
  char* const base = placed.mapping.data();
  placed.tape = base;
  placed.ownTape = std::move(parser.doc.tape);
  placed.ownTexts = std::move(parser.doc.string_buf);
  placed.ownIndex = std::move(parser.implementation->structural_indexes);
  parser.doc.tape.reset(reinterpret_cast<std::uint64_t*>(base));
  parser.doc.string_buf.reset(reinterpret_cast<std::uint8_t*>(base + tapeBytes));
  parser.implementation->structural_indexes.reset(reinterpret_cast<std::uint32_t*>(base + tapeBytes + textBytes));
  parser.implementation->structural_indexes[0] = 0;
  PlacedBuffers::Add(std::move(placed));
  return true;
}

// A text larger than the parser has read grows its buffers here, sized to
// the text once, and backed by huge pages as they are first written: a
// configuration's megabytes otherwise take one page fault per 4 KB of tape,
// texts and structural index, which costs more than the parse itself. The
// parse then finds room enough and allocates nothing. None when the text is
// small, the parser has room already, or the buffers cannot be had (the
// parse then allocates them itself, or says it cannot).
std::optional<Buffers> Grow(dom::parser& parser, std::size_t length) {
  if (length < kHugeWorthIt || length > parser.max_capacity()) return std::nullopt;
  if (parser.capacity() >= length && parser.doc.capacity() >= length) return std::nullopt;
  Disown(parser);
  if (parser.doc.capacity() < length && parser.doc.allocate(length) != simdjson::SUCCESS) return std::nullopt;
  if (parser.capacity() < length && parser.allocate(length, parser.max_depth()) != simdjson::SUCCESS)
    return std::nullopt;
  if (PlaceOnHugePages(parser, length))
    return Buffers{length, parser.doc.tape.get(), parser.doc.string_buf.get(),
                   parser.implementation->structural_indexes.get()};
  const Buffers grown{length, parser.doc.tape.get(), parser.doc.string_buf.get(),
                      parser.implementation->structural_indexes.get()};
  AdviseHugePages(grown.tape, grown.tape + grown.TapeWords());
  AdviseHugePages(grown.texts, grown.texts + grown.TextBytes());
  AdviseHugePages(grown.index, grown.index + grown.IndexEntries());
  return grown;
}

// Where the text `text` ends in its document's string buffer.
const std::uint8_t* EndOfText(const TapeRef& text) {
  const std::uint8_t* at = text.doc->string_buf.get() + text.tape_value();
  std::uint32_t length = 0;
  std::memcpy(&length, at, sizeof(length));
  return at + sizeof(length) + length + 1;
}

// The last text of a value, itself when it is one; none when it holds none.
std::optional<TapeRef> LastTextOf(const TapeRef& at) {
  if (at.tape_ref_type() == TapeType::STRING) return at;
  if (IsContainer(at)) return TextInside(at, true);
  return std::nullopt;
}

// Where the texts of the parsed document end in its string buffer.
std::size_t TextsEnd(const dom::document& doc) {
  const std::optional<TapeRef> last = LastTextOf(TapeRef(&doc, 1));
  return last ? static_cast<std::size_t>(EndOfText(*last) - doc.string_buf.get()) : 0;
}

// After the parse into buffers grown for it: huge pages are resident whole,
// so what lies beyond the tape and texts the document uses goes back, and
// the structural index (the parse's scratch; the document reads its tape
// and texts only) goes back whole while the document is read. The index's
// written part comes back in one call before the parser next writes there.
void ReleaseAfterGrowth(const dom::parser& parser, const Buffers& grown) {
  if (!grown.HeldBy(parser)) return;
  const std::size_t tapeUsed = (grown.tape[0] & simdjson::internal::JSON_VALUE_MASK) + 1;
  ReleaseUnused(grown.tape + tapeUsed, grown.tape + grown.TapeWords());
  ReleaseUnused(grown.texts + TextsEnd(parser.doc), grown.texts + grown.TextBytes());
  // Stage one writes a few closing entries past the counted ones.
  const std::uint32_t* written = grown.index + parser.implementation->n_structural_indexes + 1;
  ReleasePages(parser.doc, ReleasedPages::kStructure, grown.index, written);
  ReleaseUnused(written, grown.index + grown.IndexEntries());
}

// Memory simdjson's second stage reads the text from: the implementation's
// own, which only the first stage sets. False for an implementation this
// build does not know, whose text then stays where the first stage read it.
bool ReadSecondStageFrom(simdjson::internal::dom_parser_implementation& stages, const std::uint8_t* text) {
#if SIMDJSON_IMPLEMENTATION_HASWELL
  if (auto* s = dynamic_cast<simdjson::haswell::dom_parser_implementation*>(&stages)) return s->buf = text, true;
#endif
#if SIMDJSON_IMPLEMENTATION_ICELAKE
  if (auto* s = dynamic_cast<simdjson::icelake::dom_parser_implementation*>(&stages)) return s->buf = text, true;
#endif
#if SIMDJSON_IMPLEMENTATION_WESTMERE
  if (auto* s = dynamic_cast<simdjson::westmere::dom_parser_implementation*>(&stages)) return s->buf = text, true;
#endif
#if SIMDJSON_IMPLEMENTATION_FALLBACK
  if (auto* s = dynamic_cast<simdjson::fallback::dom_parser_implementation*>(&stages)) return s->buf = text, true;
#endif
  static_cast<void>(stages);
  static_cast<void>(text);
  return false;
}

// Copies a text to another place piece by piece, looking out for anything
// a failed parse would be mended for: an escape that may be half of a
// surrogate pair ("\uD..."), a run of 19 digits or more (an integer beyond
// 64 bits), an exponent that may pass the double range. Texts too are looked
// at, so it may find one in a text with none; never the other way round.
class MendableCopy {
 public:
  MendableCopy(const char* from, std::uint8_t* to, std::size_t length) : from_(from), to_(to), length_(length) {}

  // The next bytes, up to `end` (a multiple of 64 but at the text's end).
  void CopyThrough(std::size_t end) {
    for (; done_ + 64 <= end; done_ += 64) Block(from_ + done_, to_ + done_);
    std::memcpy(to_ + done_, from_ + done_, end - done_);
    for (; done_ < end; ++done_) {
      const char* at = from_ + done_;
      run_ = *at >= '0' && *at <= '9' ? run_ + 1 : 0;
      if (run_ >= kLongRun) mendable_ = true;
      if (*at == '\\' && HalfPairEscape(at)) mendable_ = true;
      if ((*at | 0x20) == 'e' && RiskyExponent(at + 1)) mendable_ = true;
    }
  }
  bool mendable() const { return mendable_; }

 private:
  static constexpr std::size_t kLongRun = 19;
  // With no more than 18 digits before the point (longer runs are caught
  // as such), an exponent below this never takes a number past the double
  // range.
  static constexpr unsigned kRiskyExponent = 280;

  bool HalfPairEscape(const char* at) const {
    return from_ + length_ - at > 2 && at[1] == 'u' && (at[2] == 'd' || at[2] == 'D');
  }
  bool RiskyExponent(const char* at) const {
    const char* const end = from_ + length_;
    if (at < end && *at == '+') ++at;
    unsigned value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
      value = value * 10 + static_cast<unsigned>(*at - '0');
      if (value >= kRiskyExponent) return true;
    }
    return false;
  }

  void Block(const char* from, std::uint8_t* to) {
    std::uint64_t digits = 0, escapes = 0, exponents = 0, pluses = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), v);
      const __m128i fromZero = _mm_sub_epi8(v, _mm_set1_epi8('0'));
      const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
      const __m128i escape = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
      const __m128i exponent = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
      digits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit))} << (16 * k);
      escapes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(escape))} << (16 * k);
      exponents |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(exponent))} << (16 * k);
      pluses |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('+'))))}
                << (16 * k);
    }
    if (mendable_) return;
    // Runs of digits: one reaching into the block, then any inside it (bit
    // i of `r` set: the kLongRun bytes ending at i are all digits).
    if (run_ + static_cast<std::size_t>(std::countr_one(digits)) >= kLongRun) mendable_ = true;
    std::uint64_t r = digits & (digits << 1);
    r &= r << 2;
    r &= r << 4;
    r &= r << 8;
    r &= r << (kLongRun - 16);
    if (r != 0) mendable_ = true;
    run_ = digits == ~std::uint64_t{0} ? run_ + 64 : static_cast<std::size_t>(std::countl_one(digits));
    for (; escapes != 0; escapes &= escapes - 1)
      if (HalfPairEscape(from + std::countr_zero(escapes))) mendable_ = true;
    // An 'e' is looked at only before a digit or a plus (the last one's next
    // byte is in the next block).
    exponents &= ((digits | pluses) >> 1) | (std::uint64_t{1} << 63);
    for (; exponents != 0; exponents &= exponents - 1)
      if (RiskyExponent(from + std::countr_zero(exponents) + 1)) mendable_ = true;
  }

  const char* from_;
  std::uint8_t* to_;
  std::size_t length_;
  std::size_t done_ = 0;
  std::size_t run_ = 0;  // digits just before what is copied next
  bool mendable_ = false;
};

// Moves a text read by the first stage into `to` (all of it the second stage
// reads), the text's own pages handed back as it goes so the two are hardly
// resident together. True when the text now stands only there; false when a
// failed parse could be mended from it, and it is whole where it was.
bool MoveText(std::string& text, std::uint8_t* to) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t length = text.size();
  MendableCopy copy(text.data(), to, length);
  const auto base = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (base + page - 1) & ~(page - 1);
  std::uintptr_t released = first;
  for (std::size_t done = 0; done < length;) {
    done = std::min(done + kPiece, length);
    copy.CopyThrough(done);
    const std::uintptr_t through = (base + done) & ~(page - 1);
    if (through > released && ::madvise(reinterpret_cast<void*>(released), through - released, MADV_DONTNEED) == 0)
      released = through;
  }
  if (copy.mendable()) {
    // Rare: the pages handed back are written again from the copy.
    std::memcpy(reinterpret_cast<void*>(first), to + (first - base), released - first);
    return false;
  }
  std::memset(to + length, 0, simdjson::SIMDJSON_PADDING);
  std::string().swap(text);
  return true;
}

// About the tape words the second stage writes for a text whose structurals
// the first stage found, taken a little short: one for each bracket, text,
// key and literal, two for a number, none for a colon or a comma, and the two
// root words, counted over one structural in 17 (a step that hardly any
// repeating pattern of a message keeps in step with; counting them all costs
// a tenth of the parse) and taken as the whole. Never fewer than the least it
// can be: a colon or a comma follows a key, a value or a closing bracket,
// which writes at least one. Off either way, it costs page faults or resident
// zeros, never a wrong parse.
std::size_t TapeWordsAbout(std::string_view text, const std::uint32_t* index, std::size_t count) {
  static constexpr auto kWords = [] {
    std::array<std::uint8_t, 256> words{};
    words.fill(1);
    words[':'] = words[','] = 0;
    words['-'] = 2;
    for (char c = '0'; c <= '9'; ++c) words[static_cast<unsigned char>(c)] = 2;
    return words;
  }();
  constexpr std::size_t kStep = 17;
  std::size_t sampled = 0;
  std::size_t words = 0;
  for (std::size_t i = 0; i < count; i += kStep, ++sampled) words += kWords[static_cast<unsigned char>(text[index[i]])];
  const std::size_t about = sampled == 0 ? 0 : words * count / sampled;
  return std::max(count / 2, about - about / 32) + 2;
}

// The part of a buffer grown for a parse past the last whole huge page before
// `used`, the bytes the parse writes at least, which its first write there
// would fault in whole (up to 2 MB of zeros resident while the message, its
// index, tape and texts all are), is paged with ordinary pages, those `used`
// bytes of it made resident in one call; any it writes beyond them fault in
// as it goes.
void PageTail(const void* buffer, std::size_t size, std::size_t used) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(buffer);
  const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
  const std::uintptr_t end = at + std::min(used, size);
  const std::uintptr_t bufferEnd = (at + size) & ~(page - 1);
  const std::uintptr_t tail = std::max(begin, end & ~std::uintptr_t(kWholeHugePage - 1));
  if (bufferEnd <= tail || ::madvise(reinterpret_cast<void*>(tail), bufferEnd - tail, MADV_NOHUGEPAGE) != 0) return;
  if (end > tail) ::madvise(reinterpret_cast<void*>(tail), end - tail, MADV_POPULATE_WRITE);
}

// A parse into buffers grown for its text (read in place: `text` has the
// padding after it), in simdjson's two stages. The structural index is whole
// after the first, so the rest of the huge page it ends in goes back before
// the tape and texts are written beside it: otherwise up to 2 MB of zeros are
// resident at the parse's end, when the message, its index, tape and texts
// all are.
//
// Given `taken` (the string holding `text`, not read afterwards), the text
// is moved into the string buffer, far enough ahead of where the texts are
// written that they never reach a byte not yet read, and the string is let
// go of: the message and the texts it becomes then share their pages. Each
// text written takes two bytes more than the two quotes, its bytes and the
// separator or bracket after it that it was read from, and that structural
// follows no other text, so at most half the structurals are texts: one
// byte per structural ahead (and a margin for the parser's 64-byte writes)
// keeps the writing behind the reading. The last stretch of the moved text
// short of a whole huge page is paged as usual: faulted whole, up to 2 MB of
// zeros past the message would be resident when the parse is at its largest.
// So is the tape's, past about where the structurals say it ends.
// A text a failed parse could be mended from stays where it is, whole.
simdjson::error_code ParseGrown(dom::parser& parser, const Buffers& grown, std::string_view text,
                                std::string* taken, bool& letGo, dom::element& root) {
  simdjson::internal::dom_parser_implementation& stages = *parser.implementation;
  simdjson::error_code error =
      stages.stage1(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), simdjson::stage1_mode::regular);
  if (error != simdjson::SUCCESS) return error;
  // The second stage reads three closing entries after the counted ones.
  ReleaseUnused(grown.index + stages.n_structural_indexes + 3, grown.index + grown.IndexEntries());
  PageTail(grown.tape, grown.TapeWords() * sizeof(std::uint64_t),
           TapeWordsAbout(text, grown.index, stages.n_structural_indexes) * sizeof(std::uint64_t));
  const std::size_t ahead = SIMDJSON_ROUNDUP_N(std::size_t{stages.n_structural_indexes} + 128, 64);
  if (taken != nullptr && ahead + text.size() + simdjson::SIMDJSON_PADDING <= grown.TextBytes()) {
    // Resident in one call rather than a fault per page as the text is moved there.
    PageTail(grown.texts, grown.TextBytes(), ahead + text.size() + simdjson::SIMDJSON_PADDING);
    std::uint8_t* moved = parser.doc.string_buf.get() + ahead;
    letGo = ReadSecondStageFrom(stages, moved) && MoveText(*taken, moved);
    if (!letGo) static_cast<void>(ReadSecondStageFrom(stages, reinterpret_cast<const std::uint8_t*>(text.data())));
  }
  error = stages.stage2(parser.doc);
  if (error != simdjson::SUCCESS) return error;
  root = parser.doc.root();
  return simdjson::SUCCESS;
}

// Parses into `parser`; text that fails only for out-of-range numbers or
// unpaired surrogates is mended and parsed again. `padded` says the bytes
// after the text may be read (the parser's padding), so it is read in place.
// `taken`, the string holding a padded text, may be let go of while it is
// read (see ParseGrown).
bool ParseInto(dom::parser& parser, std::string_view text, bool padded, dom::element& root,
               std::string* taken = nullptr) {
  // simdjson rejects nesting beyond the parser's depth limit instead of
  // recursing, so hostile input cannot exhaust the stack.
  RepopulateReleasedPages(parser);
  const std::optional<Buffers> grown = Grow(parser, text.size());
  // A large text without room after it is read from a padded copy of its
  // own, gone after the parse, rather than one the parser would keep.
  HugePageBuffer copy;
  if (!padded && text.size() >= kHugeWorthIt) copy = HugePageBuffer(text.size() + simdjson::SIMDJSON_PADDING);
  if (copy) std::memcpy(copy.data(), text.data(), text.size());  // the padding reads as zeros
  const std::string_view readable = copy ? std::string_view(copy.data(), text.size()) : text;
  bool letGo = false;
  const simdjson::error_code error =
      grown && (copy || padded) && grown->HeldBy(parser)
          ? ParseGrown(parser, *grown, readable, copy ? nullptr : taken, letGo, root)
          : parser.parse(readable.data(), readable.size(), !copy && !padded).get(root);
  copy = HugePageBuffer();
  if (error == simdjson::SUCCESS) {
    if (grown) ReleaseAfterGrowth(parser, *grown);
    return true;
  }
  // A text let go of held nothing to mend.
  if (letGo || !MayBeRepaired(error)) return false;
  const std::string mended = Repaired(text);
  // A mended text can be longer: simdjson then grows the parser, freeing its buffers.
  if (mended.size() > parser.capacity() || mended.size() > parser.doc.capacity()) Disown(parser);
  if (parser.parse(mended.data(), mended.size(), mended.capacity() - mended.size() < simdjson::SIMDJSON_PADDING)
          .get(root) != simdjson::SUCCESS)
    return false;
  if (grown) ReleaseAfterGrowth(parser, *grown);
  return true;
}

}  // namespace

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::optional<Document> Document::Parse(std::string_view text) {
  auto impl = std::make_unique<Impl>();
  impl->parser = NewParser();
  if (!ParseInto(*impl->parser, text, false, impl->root)) return std::nullopt;
  return Document(std::move(impl));
}

Reader::Reader() : slot_(std::make_shared<ParserSlot>()) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

std::optional<Document> Reader::Parse(const std::string& text) { return ParseText(text, nullptr); }

std::optional<Document> Reader::Parse(std::string&& text) { return ParseText(text, &text); }

std::optional<Document> Reader::ParseText(const std::string& text, std::string* taken) {
  auto impl = std::make_unique<Document::Impl>();
  impl->parser = slot_->spare ? std::move(slot_->spare) : NewParser();
  impl->home = slot_;
  const bool padded = text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING;
  if (!ParseInto(*impl->parser, text, padded, impl->root, padded ? taken : nullptr)) return std::nullopt;
  return Document(std::move(impl));
}

bool Reader::ReleaseMemory() {
  if (!slot_->spare || slot_->spare->capacity() < static_cast<std::size_t>(kWorthReleasing)) return false;
  ForgetReleasedPages(slot_->spare);
  slot_->spare.reset();
  // What reading the text left free in the heap goes back with it.
  ::malloc_trim(0);
  return true;
}

Node Document::Root() const {
  Node n;
  Store(n.element_, impl_->root);
  n.present_ = true;
  return n;
}

struct NodeAccess {
  static dom::element Element(const Node& n) { return Load<dom::element>(n.element_); }
};

bool Node::IsNull() const { return present_ && NodeAccess::Element(*this).is_null(); }
bool Node::IsObject() const { return present_ && NodeAccess::Element(*this).is_object(); }
bool Node::IsArray() const { return present_ && NodeAccess::Element(*this).is_array(); }
bool Node::IsString() const { return present_ && NodeAccess::Element(*this).is_string(); }
bool Node::IsNumber() const { return present_ && NodeAccess::Element(*this).is_number(); }
bool Node::IsBool() const { return present_ && NodeAccess::Element(*this).is_bool(); }

Node Node::operator[](std::string_view key) const {
  Node out;
  if (!present_) return out;
  dom::object obj;
  if (NodeAccess::Element(*this).get_object().get(obj) != simdjson::SUCCESS) return out;
  dom::element member;
  if (obj.at_key(key).get(member) != simdjson::SUCCESS) return out;
  Store(out.element_, member);
  out.present_ = true;
  return out;
}

std::string_view Node::TextView() const {
  if (!present_) return {};
  std::string_view s;
  if (NodeAccess::Element(*this).get_string().get(s) != simdjson::SUCCESS) return {};
  return s;
}

std::string Node::AsText() const { return std::string(TextView()); }

std::optional<std::string> Node::AsOptionalText() const {
  if (!IsString()) return std::nullopt;
  return std::string(TextView());
}

double Node::AsDouble() const {
  if (!present_) return 0.0;
  const dom::element e = NodeAccess::Element(*this);
  switch (e.type()) {
    case dom::element_type::INT64:
      return static_cast<double>(int64_t(e));
    case dom::element_type::UINT64:
      return static_cast<double>(uint64_t(e));
    case dom::element_type::DOUBLE:
      return double(e);
    case dom::element_type::STRING:
      return DoubleFromText(std::string_view(e));
    default:
      return 0.0;
  }
}

int Node::AsInt() const {
  if (!present_) return 0;
  const dom::element e = NodeAccess::Element(*this);
  switch (e.type()) {
    case dom::element_type::INT64: {
      const int64_t v = int64_t(e);
      if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
      if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
      return static_cast<int>(v);
    }
    case dom::element_type::UINT64:
      return std::numeric_limits<int>::max();
    case dom::element_type::DOUBLE:
      return ClampToInt(double(e));
    case dom::element_type::STRING:
      return IntFromText(std::string_view(e));
    default:
      return 0;
  }
}

float Node::AsFloat() const {
  const double v = AsDouble();
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

bool Node::AsBool() const {
  if (!present_) return false;
  bool b = false;
  if (NodeAccess::Element(*this).get_bool().get(b) != simdjson::SUCCESS) return false;
  return b;
}

Node::ArrayRange Node::Elements() const {
  ArrayRange range;
  if (!present_) return range;
  dom::array arr;
  if (NodeAccess::Element(*this).get_array().get(arr) != simdjson::SUCCESS) return range;
  Store(range.begin_.tape_, arr.begin());
  Store(range.end_.tape_, arr.end());
  return range;
}

void Node::Read(const KeySet& keys, std::span<Node> out) const {
  for (Node& n : out) n = Node();
  if (!present_) return;
  const auto ref = Load<TapeRef>(element_);
  if (ref.tape_ref_type() != TapeType::START_OBJECT) return;
  std::size_t left = std::min(keys.count_, out.size());
  if (left == 0) return;
  // The members walked on the tape as simdjson's own iterator walks them
  // (a key's word, then its value), each value found written as its two
  // words: taken from a key-value pair, it would be read back whole from two
  // halves just written, which the processor cannot forward and waits for.
  static_assert(sizeof(dom::element) == sizeof(TapeRef) && offsetof(TapeRef, json_index) == sizeof(void*));
  const std::size_t end = ref.after_element() - 1;  // the closing word
  for (std::size_t at = ref.json_index + 1; at < end;) {
    const std::string_view key = TapeRef(ref.doc, at).get_string_view();
    const TapeRef value(ref.doc, at + 1);
    at = value.after_element();
    for (std::uint8_t i = keys.head_[KeySet::Bucket(key)]; i != KeySet::kNone; i = keys.next_[i]) {
      if (!SameKey(keys.keys_[i], key)) continue;
      if (i < out.size() && !out[i].present_) {
        std::memcpy(out[i].element_, &value.doc, sizeof(value.doc));
        std::memcpy(out[i].element_ + sizeof(value.doc), &value.json_index, sizeof(value.json_index));
        out[i].present_ = true;
        if (--left == 0) return;
      }
      break;
    }
  }
}

namespace {

// Hands back the tape words [inside, end) of a container, in steps of at
// least `worth`. The released words read as zeros, which a walk steps over
// one word at a time; the words left on either side become nulls, stepped
// over the same way, so no walk lands inside a value cut in half and jumps
// out of the container.
// True when any went back (the words around them made nulls then).
bool ReleaseTape(const dom::document& doc, std::uint64_t* inside, std::uint64_t* end, std::ptrdiff_t worth,
                 std::uintptr_t ending = 0) {
  const std::optional<ReleasedPages::Range> pages =
      ReleasePages(doc, ReleasedPages::kTape, inside, end, worth, ending);
  if (!pages) return false;
  constexpr std::uint64_t kNullWord = static_cast<std::uint64_t>(TapeType::NULL_VALUE) << 56;
  std::fill(inside, std::max(inside, reinterpret_cast<std::uint64_t*>(pages->first)), kNullWord);
  std::fill(std::min(end, reinterpret_cast<std::uint64_t*>(pages->last)), end, kNullWord);
  return true;
}

}  // namespace

void Node::ReleaseTexts() const {
  if (!present_) return;
  // A DOM element is its reference into the tape and nothing else.
  static_assert(sizeof(dom::element) == sizeof(TapeRef));
  const auto ref = Load<TapeRef>(element_);
  if (!IsContainer(ref)) return;
  // An array handed back element by element, structure too: its texts are
  // found from what that sweep kept, never by a walk over the words gone or
  // a read of the texts gone.
  if (released.doc == ref.doc && released.sweep.array == ref.json_index && released.sweep.handed != 0) {
    const ReleasedPages::Sweep& sweep = released.sweep;
    const std::optional<TapeRef> last = TextInside(ref, true, sweep.whole);
    // The last element handed back still has its opening word (see ReleaseContentsThrough).
    const bool afterHanded = last && last->json_index >= TapeRef(ref.doc, sweep.handed).after_element();
    const std::uint8_t* end = afterHanded ? EndOfText(*last) : sweep.textsThrough;
    if (sweep.texts != nullptr && end != nullptr) ReleasePages(*ref.doc, ReleasedPages::kTexts, sweep.texts, end);
    return;
  }
  const std::optional<TapeRef> first = TextInside(ref, false);
  const std::optional<TapeRef> last = TextInside(ref, true);
  if (!first || !last) return;
  ReleasePages(*ref.doc, ReleasedPages::kTexts, ref.doc->string_buf.get() + first->tape_value(), EndOfText(*last));
}

void Node::ReleaseContents() const {
  ReleaseTexts();
  if (!present_) return;
  const auto ref = Load<TapeRef>(element_);
  if (!IsContainer(ref)) return;
  std::uint64_t* tape = ref.doc->tape.get();
  ReleaseTape(*ref.doc, tape + ref.json_index + 1, tape + ref.after_element() - 1, kWorthReleasing);
}

void Node::ReleaseTextsThrough(const Node& element) const {
  if (!present_ || !element.present_) return;
  const auto ref = Load<TapeRef>(element_);
  const auto last = Load<TapeRef>(element.element_);
  if (ref.tape_ref_type() != TapeType::START_ARRAY || last.doc != ref.doc) return;
  const std::size_t closing = ref.after_element() - 1;
  if (last.json_index <= ref.json_index || last.json_index >= closing) return;
  // Where the array's texts begin is found while its first element is
  // whole, and kept: a later call would have to walk released words to it.
  if (released.doc != ref.doc) released = {ref.doc, {}};
  if (released.sweep.array != ref.json_index) {
    const std::optional<TapeRef> first = TextInside(ref, false);
    released.sweep = {ref.json_index, first ? ref.doc->string_buf.get() + first->tape_value() : nullptr};
  }
  const std::optional<TapeRef> lastText = LastTextOf(last);
  if (released.sweep.texts != nullptr && lastText)
    ReleasePages(*ref.doc, ReleasedPages::kTexts, released.sweep.texts, EndOfText(*lastText), kWorthReleasing,
                 kWholeHugePage);
}

void Node::ReleaseContentsThrough(const Node& element) const {
  if (!present_ || !element.present_) return;
  const auto ref = Load<TapeRef>(element_);
  const auto last = Load<TapeRef>(element.element_);
  if (ref.tape_ref_type() != TapeType::START_ARRAY || last.doc != ref.doc) return;
  if (last.json_index <= ref.json_index || last.json_index >= ref.after_element() - 1) return;
  // Where the element's texts end, read while they are whole (the call
  // below may hand them back): ReleaseTexts of the array ends there at least.
  const std::optional<TapeRef> lastText = LastTextOf(last);
  const std::uint8_t* textsEnd = lastText ? EndOfText(*lastText) : nullptr;
  ReleaseTextsThrough(element);
  if (released.doc != ref.doc || released.sweep.array != ref.json_index) return;
  ReleasedPages::Sweep& sweep = released.sweep;
  sweep.handed = last.json_index;
  sweep.textsThrough = std::max(sweep.textsThrough, textsEnd);
  // The words before the element: its own opening word stays whole, as an
  // iteration over the array steps from it to the next element.
  std::uint64_t* tape = ref.doc->tape.get();
  if (ReleaseTape(*ref.doc, tape + ref.json_index + 1, tape + last.json_index, kWorthReleasing, kWholeHugePage))
    sweep.whole = last.json_index;
}


namespace {

constexpr std::uint64_t kPosition = simdjson::internal::JSON_VALUE_MASK;
constexpr std::uint64_t kNoText = ~std::uint64_t{0};

constexpr bool IsNumberKind(std::uint64_t kind) {
  return kind == static_cast<std::uint64_t>(TapeType::INT64) || kind == static_cast<std::uint64_t>(TapeType::UINT64) ||
         kind == static_cast<std::uint64_t>(TapeType::DOUBLE);
}

// Per kind of tape word: the bits that say nothing of where the word sits
// (a text's or a bracket's word holds a position), and whether the word
// after it is taken whole, as a number's value is.
struct WordKind {
  std::uint64_t kept;
  std::uint64_t nextWhole;
};

constexpr std::array<WordKind, 256> MakeWordKinds() {
  std::array<WordKind, 256> kinds{};
  for (std::uint64_t k = 0; k < 256; ++k) {
    const auto type = static_cast<TapeType>(k);
    const bool positioned = type == TapeType::STRING || type == TapeType::START_ARRAY ||
                            type == TapeType::END_ARRAY || type == TapeType::START_OBJECT ||
                            type == TapeType::END_OBJECT || type == TapeType::ROOT;
    kinds[k] = {positioned ? ~kPosition : ~std::uint64_t{0}, IsNumberKind(k) ? ~std::uint64_t{0} : 0};
  }
  return kinds;
}
constexpr std::array<WordKind, 256> kWordKinds = MakeWordKinds();

// Memory a walk asks for a line at a time as it goes: [next, end).
struct LinesAhead {
  const std::uint8_t* next = nullptr;
  const std::uint8_t* end = nullptr;
};

// Tape words [from, to) as the digest takes them (see Node::Fingerprint),
// into `out`; `whole` says whether the word before `from` was a number's
// kind, and comes back saying so of the last word. With kAhead, the walk
// asks for `ahead`'s next line every fourth word.
template <bool kAhead>
std::uint64_t KeepWords(const std::uint64_t* tape, std::size_t from, std::size_t to, std::uint64_t whole,
                        std::uint64_t* out, LinesAhead& ahead) {
  for (std::size_t i = from; i < to; ++i) {
    if (kAhead && (i & 3) == 0 && ahead.next < ahead.end) {
      __builtin_prefetch(ahead.next);
      ahead.next += 64;
    }
    const WordKind& kind = kWordKinds[tape[i] >> 56];
    out[i - from] = tape[i] & (kind.kept | whole);
    whole = kind.nextWhole;
  }
  return whole;
}

// Where the first text from tape word `from` on lies in the string buffer,
// looking no further than `to` nor past the document's end; kNoText if
// there is none.
std::uint64_t FirstText(const std::uint64_t* tape, std::size_t from, std::size_t to) {
  for (std::size_t j = from; j < to; ++j) {
    const std::uint64_t kind = tape[j] >> 56;
    if (kind == static_cast<std::uint64_t>(TapeType::STRING)) return tape[j] & kPosition;
    if (kind == static_cast<std::uint64_t>(TapeType::ROOT)) break;
    if (IsNumberKind(kind)) ++j;
  }
  return kNoText;
}

// Where the texts of tape words [from, to) end in the string buffer (each is
// its length, its bytes and a closing zero); kNoText if there are none.
std::uint64_t EndOfTexts(const std::uint64_t* tape, const std::uint8_t* strings, std::size_t from, std::size_t to) {
  std::uint64_t last = kNoText;
  for (std::size_t j = from; j < to; ++j) {
    const std::uint64_t kind = tape[j] >> 56;
    if (kind == static_cast<std::uint64_t>(TapeType::STRING)) last = tape[j] & kPosition;
    if (IsNumberKind(kind)) ++j;
  }
  if (last == kNoText) return kNoText;
  std::uint32_t length = 0;
  std::memcpy(&length, strings + last, sizeof(length));
  return last + sizeof(length) + length + 1;
}

}  // namespace

std::uint64_t Node::Fingerprint() const {
  if (!present_) return 0;
  const auto ref = Load<TapeRef>(element_);
  const std::uint64_t* tape = ref.doc->tape.get();
  const std::uint8_t* strings = ref.doc->string_buf.get();
  const std::size_t begin = ref.json_index;
  const std::size_t end = ref.after_element();
  // The tape gives the structure and the numbers: of a text's or a bracket's
  // word only its kind is taken, of a number's value the whole word. Which
  // word is a value is read from the word before alone, so the walk never
  // waits on the last word's outcome; a value that looks like a number's
  // kind only has the word after it taken whole, which keeps every bit.
  // The words taken are hashed a run at a time (XXH3, the library's widest
  // vector code for this processor), each run's hash the next one's seed.
  //
  // The texts (keys included) lie one after another in the string buffer in
  // tape order, so one run of bytes holds them all: from the first text to
  // where the next text after the value starts, found a few words on (else
  // read from the value's last text). Each text's length is among its bytes.
  const std::uint64_t firstText = FirstText(tape, begin, end);
  std::uint64_t endText = kNoText;
  if (firstText != kNoText) {
    endText = FirstText(tape, end, end + 64);
    if (endText == kNoText) endText = EndOfTexts(tape, strings, begin, end);
  }
  // A value's texts that stay in the cache until they are hashed (a list's
  // element) are asked for along the walk over its words: hashed one
  // element after another, they would otherwise be waited for at each
  // element's start, where a long run streams.
  constexpr std::uint64_t kTextsAhead = 32 * 1024;
  LinesAhead ahead;
  if (firstText != kNoText && endText - firstText <= kTextsAhead) ahead = {strings + firstText, strings + endText};
  constexpr std::size_t kRun = 1024;
  std::uint64_t kept[kRun];
  std::uint64_t whole = 0;
  // The words' digest, then the texts'.
  std::uint64_t digests[2] = {0, 0};
  for (std::size_t i = begin; i < end;) {
    const std::size_t n = std::min(kRun, end - i);
    whole = ahead.next != nullptr ? KeepWords<true>(tape, i, i + n, whole, kept, ahead)
                                  : KeepWords<false>(tape, i, i + n, whole, kept, ahead);
    digests[0] = XXH3_64bits_withSeed_dispatch(kept, n * sizeof(std::uint64_t), digests[0]);
    i += n;
  }
  if (firstText != kNoText) {
    // What follows in the message (the next element of a list, most often)
    // is on its way while these texts are hashed.
    for (std::size_t k = 0; k < 16; ++k) __builtin_prefetch(strings + endText + 64 * k);
    for (std::size_t k = 0; k < 8; ++k) __builtin_prefetch(tape + end + 8 * k);
    digests[1] = XXH3_64bits_dispatch(strings + firstText, endText - firstText);
  }
  return XXH3_64bits_dispatch(digests, sizeof(digests)) | 1;  // never 0, which stands for no digest
}

std::size_t Node::Size() const {
  if (!present_) return 0;
  const dom::element e = NodeAccess::Element(*this);
  dom::array arr;
  if (e.get_array().get(arr) == simdjson::SUCCESS) return arr.size();
  dom::object obj;
  if (e.get_object().get(obj) == simdjson::SUCCESS) return obj.size();
  return 0;
}

std::string Node::ToJsonText() const {
  if (!present_) return {};
  return simdjson::to_string(NodeAccess::Element(*this));
}


Node Node::Iterator::operator*() const {
  Node n;
  Store(n.element_, *Load<dom::array::iterator>(tape_));
  n.present_ = true;
  return n;
}

Node::Iterator& Node::Iterator::operator++() {
  auto it = Load<dom::array::iterator>(tape_);
  ++it;
  Store(tape_, it);
  return *this;
}

bool Node::Iterator::operator==(const Iterator& other) const {
  return std::memcmp(tape_, other.tape_, sizeof(tape_)) == 0;
}

}  // namespace engine::json
