// Texts: shaped by HarfBuzz, glyphs rasterised by FreeType into pixman's glyph cache, and composited by
// pixman onto a picture of the text's own, which the frame draws like any other picture. Everything here
// runs on the main thread while a frame is prepared; the bands only read the finished pictures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/html_color.hpp"
#include "engine/log.hpp"
#include "engine/render/fonts.hpp"
#include "ui_draw.hpp"

#ifndef GLOWTIDE_FONT_FILE
#define GLOWTIDE_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine::render {

namespace {

// Pixel sizes past this are drawn at it: a glyph that large fills a phone screen already.
constexpr int kMaxPixelSize = 1024;
// Text pictures are kept for this many composed frames after the last one that drew them.
constexpr std::uint64_t kKeepGenerations = 2;
constexpr int kOverflowKept = 4096;

struct GlyphCacheFree {
  void operator()(pixman_glyph_cache_t* c) const {
    if (c) pixman_glyph_cache_destroy(c);
  }
};

std::string CannotRead(const std::string& file) {
  return "cannot read the font " + file + " (DejaVu Sans: scripts/setup.sh installs fonts-dejavu-core)";
}
std::string NotAFont(const std::string& file) { return "the font " + file + " is not a scalable font FreeType can read"; }

class Font {
 public:
  ~Font() {
    if (hbFont_) hb_font_destroy(hbFont_);
    if (hbFace_) hb_face_destroy(hbFace_);
    if (blob_) hb_blob_destroy(blob_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  bool Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = CannotRead(file);
      return false;
    }
    // In one read: a byte at a time through the stream costs milliseconds at every start.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
      bytes_.resize(static_cast<std::size_t>(size));
      if (!in.read(bytes_.data(), static_cast<std::streamsize>(size))) bytes_.clear();
    }
    if (FT_Init_FreeType(&library_) != 0) {
      error = "cannot start FreeType to read the font " + file;
      return false;
    }
    if (bytes_.empty() ||
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                           static_cast<FT_Long>(bytes_.size()), 0, &face_) != 0 ||
        !FT_IS_SCALABLE(face_)) {
      error = NotAFont(file);
      return false;
    }
    blob_ = hb_blob_create(bytes_.data(), static_cast<unsigned>(bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr,
                           nullptr);
    hbFace_ = hb_face_create(blob_, 0);
    hbFont_ = hb_font_create(hbFace_);
    buffer_.reset(hb_buffer_create());
    glyphs_.reset(pixman_glyph_cache_create());
    file_ = file;
    return true;
  }

  const std::string& file() const { return file_; }
  hb_font_t* ShapingAt(int px) {
    hb_font_set_scale(hbFont_, px * 64, px * 64);
    return hbFont_;
  }
  hb_buffer_t* buffer() { return buffer_.get(); }
  pixman_glyph_cache_t* glyphs() { return glyphs_.get(); }
  // Font units to pixels at `px`.
  float Scale(int px) const { return float(px) / float(face_->units_per_EM); }
  float Ascender(int px) const { return float(face_->ascender) * Scale(px); }
  float LineHeight(int px) const { return float(face_->height) * Scale(px); }

  // The cached glyph, rasterised now when missing; null for a glyph with no pixels. Inside a freeze.
  const void* Glyph(int px, unsigned index) {
    void* fontKey = reinterpret_cast<void*>(static_cast<std::uintptr_t>(px));
    void* glyphKey = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1);
    if (const void* g = pixman_glyph_cache_lookup(glyphs_.get(), fontKey, glyphKey)) return g;
    if (blank_.count({px, index})) return nullptr;
    if (sizeSet_ != px) {
      FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
      sizeSet_ = px;
    }
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      blank_.insert({px, index});
      return nullptr;
    }
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      blank_.insert({px, index});
      return nullptr;
    }
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    detail::PixImage image(pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0));
    auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(image.get()));
    const int stride = pixman_image_get_stride(image.get());
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::copy(row, row + w, bits + static_cast<std::ptrdiff_t>(y) * stride);
    }
    return pixman_glyph_cache_insert(glyphs_.get(), fontKey, glyphKey, -face_->glyph->bitmap_left,
                                     face_->glyph->bitmap_top, image.get());
  }

 private:
  struct BufferFree {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
  };
  std::string file_;
  std::string bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* hbFace_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  std::unique_ptr<hb_buffer_t, BufferFree> buffer_;
  std::unique_ptr<pixman_glyph_cache_t, GlyphCacheFree> glyphs_;
  std::set<std::pair<int, unsigned>> blank_;
  int sizeSet_ = 0;
};

std::unique_ptr<Font>& CurrentFont() {
  static std::unique_ptr<Font> font;
  return font;
}

// Stands for the text's own colour in its layers, so that a text whose colour changes is not laid out again.
constexpr Color kBaseColour{-1.0f, -1.0f, -1.0f, 1.0f};
Color Resolved(const Color& layer, const Color& base) {
  if (layer == kBaseColour) return base;
  return {layer.r, layer.g, layer.b, layer.a * base.a};
}

struct PictureKey {
  std::string text;
  detail::TextStyle style;
  auto operator<=>(const PictureKey&) const = default;
};
struct Drawn {
  std::vector<std::pair<detail::PixImage, Color>> layers;
  int x = 0, y = 0, width = 0, height = 0;
  float linesTop = 0.0f, linesHeight = 0.0f;
  std::uint64_t lastUsed = 0;
};
std::map<PictureKey, Drawn>& Pictures() {
  static std::map<PictureKey, Drawn> pictures;
  return pictures;
}

// A text as shown: its characters without the tags, and the colour of each byte's part.
struct Styled {
  std::string plain;
  std::vector<std::pair<std::size_t, Color>> colours;  // from this byte on, this colour
};

// A tag read at text[at] ('<'): its length, or 0 when it is no tag the texts use (it is then shown).
std::size_t Tag(std::string_view text, std::size_t at, std::vector<Color>& stack, const Color& base) {
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return 0;
  const std::string_view tag = text.substr(at + 1, end - at - 1);
  const std::size_t length = end - at + 1;
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size") return length;
  if (tag.starts_with("size=")) return length;
  if (tag == "/color") {
    if (stack.size() > 1) stack.pop_back();
    return length;
  }
  if (tag.starts_with("color=")) {
    std::string_view value = tag.substr(6);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    Color c;
    if (!TryParseHtmlString(value, c)) return 0;
    c.a *= base.a;
    stack.push_back(c);
    return length;
  }
  return 0;
}

Styled Style(const std::string& text, bool rich, const Color& base) {
  Styled out;
  out.colours.push_back({0, base});
  if (!rich || text.find('<') == std::string::npos) {
    out.plain = text;
    return out;
  }
  std::vector<Color> stack{base};
  out.plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (const std::size_t n = Tag(text, i, stack, base)) {
        if (!(stack.back() == out.colours.back().second)) {
          if (out.colours.back().first == out.plain.size()) out.colours.pop_back();
          out.colours.push_back({out.plain.size(), stack.back()});
        }
        i += n;
        continue;
      }
    }
    out.plain.push_back(text[i++]);
  }
  return out;
}

std::size_t ColourAt(const Styled& s, std::size_t byte) {
  std::size_t i = 0;
  while (i + 1 < s.colours.size() && s.colours[i + 1].first <= byte) ++i;
  return i;
}

struct Shaped {
  unsigned index;
  std::uint32_t cluster;
  float pen;  // pixels from the paragraph's start
  float advance, dx, dy;
  bool space;
};
struct Line {
  std::size_t begin, end;  // glyphs
  float width;
  bool splitsWord;  // it ends inside a word too long for a line
  bool hyphen = false;  // and its last glyph is the hyphen that says so
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

void Shape(Font& font, int px, const std::string& plain, std::size_t from, std::size_t length,
           std::vector<Shaped>& out) {
  hb_buffer_t* buffer = font.buffer();
  hb_buffer_reset(buffer);
  hb_buffer_add_utf8(buffer, plain.data(), static_cast<int>(plain.size()), static_cast<unsigned>(from),
                     static_cast<int>(length));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font.ShapingAt(px), buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  float pen = 0.0f;
  for (unsigned i = 0; i < n; ++i) {
    const float advance = float(pos[i].x_advance) / 64.0f;
    out.push_back({info[i].codepoint, info[i].cluster, pen, advance, float(pos[i].x_offset) / 64.0f,
                   float(pos[i].y_offset) / 64.0f, IsSpace(plain[info[i].cluster])});
    pen += advance;
  }
}

// Greedy lines: a line ends at its last space before the glyph that passes the width, or before that glyph
// when the line has no space; there, with `hyphen` above 0, early enough to leave that much of the line free.
void BreakLines(const std::vector<Shaped>& glyphs, std::size_t begin, std::size_t end, float width, bool wrap,
                std::vector<Line>& lines, float hyphen = 0.0f) {
  auto close = [&](std::size_t from, std::size_t to, bool splitsWord) {
    float right = 0.0f;
    for (std::size_t i = from; i < to; ++i)
      if (!glyphs[i].space) right = glyphs[i].pen + glyphs[i].advance - glyphs[from].pen;
    lines.push_back({from, to, right, splitsWord});
  };
  std::size_t start = begin, breakAt = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (glyphs[i].space) {
      breakAt = i + 1;
      continue;
    }
    if (!wrap || i == start || glyphs[i].pen + glyphs[i].advance - glyphs[start].pen <= width + 0.01f) continue;
    const bool atSpace = breakAt > start && breakAt <= i;
    std::size_t cut = atSpace ? breakAt : i;
    if (!atSpace)
      while (cut > start + 1 && glyphs[cut - 1].pen + glyphs[cut - 1].advance - glyphs[start].pen + hyphen > width + 0.01f)
        --cut;
    close(start, cut, !atSpace);
    start = cut;
    breakAt = 0;
    --i;  // the glyph is looked at again on its new line
  }
  close(start, end, false);
}

// The paragraphs of `plain` shaped at `px` and broken into lines of the box's width, a word broken leaving
// `hyphen` of its line free.
void LayOut(Font& font, int px, const std::string& plain, const detail::TextStyle& style,
            std::vector<Shaped>& glyphs, std::vector<Line>& lines, float hyphen = 0.0f) {
  glyphs.clear();
  lines.clear();
  for (std::size_t start = 0; start <= plain.size();) {
    std::size_t stop = plain.find('\n', start);
    if (stop == std::string::npos) stop = plain.size();
    std::size_t length = stop - start;
    if (length > 0 && plain[start + length - 1] == '\r') --length;
    const std::size_t first = glyphs.size();
    if (length > 0) Shape(font, px, plain, start, length, glyphs);
    BreakLines(glyphs, first, glyphs.size(), float(style.boxWidth), style.wrap, lines, hyphen);
    start = stop + 1;
  }
}

// Every line is within the box's width and height, and each word on one line.
bool Fits(const std::vector<Line>& lines, float lineHeight, const detail::TextStyle& style) {
  if (float(lines.size()) * lineHeight > float(style.boxHeight) + 0.5f) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const Line& line) {
    return !line.splitsWord && line.width <= float(style.boxWidth) + 0.01f;
  });
}

// A text's words laid out in its box: at its size, or the largest of a best fit's sizes at which they fit,
// and the first `shown` of its lines drawn; `measured` tells how its words lay out there before an
// ellipsis takes the place of those that cannot show.
struct Laid {
  int px = 1;
  float lineHeight = 0.0f;
  std::vector<Shaped> glyphs;
  std::vector<Line> lines;
  std::size_t shown = 0;
  TextLines measured;
};

// The mark that says a text goes on, shaped at `px`: the ellipsis, or three full stops in a font without it.
void ShapeEllipsis(Font& font, int px, std::vector<Shaped>& out) {
  static const std::string kEllipsis = "\u2026", kStops = "...";
  Shape(font, px, kEllipsis, 0, kEllipsis.size(), out);
  if (out.empty() || out.front().index == 0) {
    out.clear();
    Shape(font, px, kStops, 0, kStops.size(), out);
  }
}

// A word wider than a line broken over lines again, each of its broken parts ending in a hyphen, so that all
// its letters show where the box has the lines for them.
void Hyphenate(Font& font, const std::string& plain, Laid& laid, const detail::TextStyle& style) {
  if (std::none_of(laid.lines.begin(), laid.lines.end(), [](const Line& line) { return line.splitsWord; })) return;
  static const std::string kHyphen = "-";
  std::vector<Shaped> hyphen;
  Shape(font, laid.px, kHyphen, 0, kHyphen.size(), hyphen);
  if (hyphen.empty() || hyphen.front().index == 0) return;
  std::vector<Shaped> glyphs;
  std::vector<Line> lines;
  // Its parts would fill their lines edge to edge: like a line cut short by an ellipsis, each keeps an eighth
  // of an em clear of either side.
  LayOut(font, laid.px, plain, style, glyphs, lines, hyphen.front().advance + float(laid.px) / 4.0f);
  laid.glyphs.clear();
  laid.glyphs.reserve(glyphs.size() + lines.size());
  for (Line& line : lines) {
    const std::size_t begin = laid.glyphs.size();
    laid.glyphs.insert(laid.glyphs.end(), glyphs.begin() + std::ptrdiff_t(line.begin), glyphs.begin() + std::ptrdiff_t(line.end));
    if (line.splitsWord && line.end > line.begin) {
      // In the colour of the letters it follows.
      Shaped mark = hyphen.front();
      const Shaped& before = glyphs[line.end - 1];
      mark.pen = before.pen + before.advance;
      mark.cluster = before.cluster;
      mark.space = false;
      laid.glyphs.push_back(mark);
      line.width += mark.advance;
      line.hyphen = true;
    }
    line.begin = begin;
    line.end = laid.glyphs.size();
  }
  laid.lines = std::move(lines);
}

// Where words are lost (a word broken over two lines, or lines below the last shown), the lines end at the
// first such place with the mark after the glyphs that fit beside it on that line.
void EndInEllipsis(Font& font, Laid& laid, const detail::TextStyle& style) {
  if (laid.shown == 0) return;
  const auto losesLetters = [](const Line& line) { return line.splitsWord && !line.hyphen; };
  std::size_t last = laid.shown - 1;
  for (std::size_t l = 0; l < laid.shown; ++l)
    if (losesLetters(laid.lines[l])) {
      last = l;
      break;
    }
  if (last + 1 == laid.lines.size() && !losesLetters(laid.lines[last])) return;
  std::vector<Shaped> mark;
  ShapeEllipsis(font, laid.px, mark);
  float markWidth = 0.0f;
  for (const Shaped& g : mark) markWidth += g.advance;
  Line& line = laid.lines[last];
  std::vector<Shaped>& glyphs = laid.glyphs;
  // The mark says the word goes on in place of its hyphen.
  if (line.hyphen) --line.end;
  const float from = line.begin < glyphs.size() ? glyphs[line.begin].pen : 0.0f;
  // A cut line would fill its box edge to edge: it keeps an eighth of an em clear of either side.
  const float room = float(style.boxWidth) - float(laid.px) / 4.0f;
  std::size_t end = line.end;
  while (end > line.begin &&
         (glyphs[end - 1].space || glyphs[end - 1].pen + glyphs[end - 1].advance - from + markWidth > room + 0.01f))
    --end;
  const float pen = end > line.begin ? glyphs[end - 1].pen + glyphs[end - 1].advance : from;
  // In the colour of the words it follows.
  const std::uint32_t cluster = end > line.begin ? glyphs[end - 1].cluster
                                : line.begin < glyphs.size() ? glyphs[line.begin].cluster
                                                             : 0;
  glyphs.resize(end);
  for (Shaped g : mark) {
    g.pen += pen;
    g.cluster = cluster;
    g.space = false;
    glyphs.push_back(g);
  }
  line.end = glyphs.size();
  line.width = pen + markWidth - from;
  line.splitsWord = false;
  line.hyphen = false;
  laid.lines.resize(last + 1);
  laid.shown = last + 1;
  laid.measured.ellipsis = true;
}

Laid LayOutInBox(Font& font, const std::string& plain, const detail::TextStyle& style) {
  Laid laid;
  laid.px = std::clamp(style.pixelSize, 1, kMaxPixelSize);
  LayOut(font, laid.px, plain, style, laid.glyphs, laid.lines);
  if (style.fitPixelSize > 0)
    while (laid.px > style.fitPixelSize && !Fits(laid.lines, font.LineHeight(laid.px) * style.lineSpacing, style))
      LayOut(font, --laid.px, plain, style, laid.glyphs, laid.lines);
  if (style.ellipsis) Hyphenate(font, plain, laid, style);
  laid.lineHeight = font.LineHeight(laid.px) * style.lineSpacing;
  laid.shown = laid.lines.size();
  if (style.truncate && laid.lineHeight > 0.0f)
    laid.shown = std::clamp<std::size_t>(static_cast<std::size_t>((float(style.boxHeight) + 0.5f) / laid.lineHeight),
                                         1, laid.lines.size());
  const bool whole =
      std::none_of(laid.lines.begin(), laid.lines.end(), [](const Line& line) { return line.splitsWord; });
  const bool hyphenated = std::any_of(laid.lines.begin(), laid.lines.end(), [](const Line& line) { return line.hyphen; });
  laid.measured = {laid.px, static_cast<int>(laid.shown), static_cast<int>(laid.lines.size()), whole, false, hyphenated};
  if (style.ellipsis) EndInEllipsis(font, laid, style);
  return laid;
}

Drawn Render(Font& font, const std::string& text, const detail::TextStyle& style) {
  Drawn made;
  const Styled styled = Style(text, style.rich, kBaseColour);
  const Laid laid = LayOutInBox(font, styled.plain, style);
  const int px = laid.px;
  const float lineHeight = laid.lineHeight;
  const std::vector<Shaped>& glyphs = laid.glyphs;
  const std::vector<Line>& lines = laid.lines;
  const std::size_t shown = laid.shown;
  const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
  const float total = lineHeight * float(shown);
  const float top = row == 0 ? 0.0f : row == 1 ? (float(style.boxHeight) - total) * 0.5f : float(style.boxHeight) - total;
  made.linesTop = top;
  made.linesHeight = total;

  pixman_glyph_cache_t* cache = font.glyphs();
  pixman_glyph_cache_freeze(cache);
  std::vector<std::vector<pixman_glyph_t>> byColour(styled.colours.size());
  std::vector<pixman_glyph_t> all;
  for (std::size_t l = 0; l < shown; ++l) {
    const Line& line = lines[l];
    const float slack = float(style.boxWidth) - line.width;
    const float left = column == 0 ? 0.0f : column == 1 ? slack * 0.5f : slack;
    const float baseline = top + font.Ascender(px) + lineHeight * float(l);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Shaped& g = glyphs[i];
      if (g.space) continue;
      const void* glyph = font.Glyph(px, g.index);
      if (!glyph) continue;
      const pixman_glyph_t placed{static_cast<int>(std::lround(left + g.pen - glyphs[line.begin].pen + g.dx)),
                                  static_cast<int>(std::lround(baseline - g.dy)), glyph};
      byColour[ColourAt(styled, g.cluster)].push_back(placed);
      all.push_back(placed);
    }
  }
  if (!all.empty()) {
    pixman_box32_t box;
    pixman_glyph_get_extents(cache, static_cast<int>(all.size()), all.data(), &box);
    // Whatever overflows this far past the box is off any screen: its coverage is not kept.
    box.x1 = std::max(box.x1, -kOverflowKept), box.x2 = std::min(box.x2, style.boxWidth + kOverflowKept);
    box.y1 = std::max(box.y1, -kOverflowKept), box.y2 = std::min(box.y2, style.boxHeight + kOverflowKept);
    const int w = box.x2 - box.x1, h = box.y2 - box.y1;
    if (w > 0 && h > 0) {
      // Each colour's glyphs added onto a cleared coverage of their own, as pixman would build its mask.
      const pixman_color_t white = {0xffff, 0xffff, 0xffff, 0xffff};
      detail::PixImage solid(pixman_image_create_solid_fill(&white));
      for (std::size_t c = 0; c < byColour.size(); ++c) {
        if (byColour[c].empty() || styled.colours[c].second.a <= 0.0f) continue;
        detail::PixImage coverage(pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0));
        pixman_composite_glyphs_no_mask(PIXMAN_OP_ADD, solid.get(), coverage.get(), 0, 0, -box.x1, -box.y1, cache,
                                        static_cast<int>(byColour[c].size()), byColour[c].data());
        made.layers.emplace_back(std::move(coverage), styled.colours[c].second);
      }
      made.x = box.x1;
      made.y = box.y1;
      made.width = w;
      made.height = h;
    }
  }
  // Thawing may let go of glyphs: none is held past here.
  pixman_glyph_cache_thaw(cache);
  return made;
}

}  // namespace

std::string FontFile() {
  if (const char* file = std::getenv("GLOWTIDE_FONT"); file != nullptr && *file != '\0') return file;
  return GLOWTIDE_FONT_FILE;
}

bool LoadFont(const std::string& file, std::string& error) {
  auto font = std::make_unique<Font>();
  if (!font->Load(file, error)) return false;
  Pictures().clear();
  CurrentFont() = std::move(font);
  return true;
}

bool EnsureFont(std::string& error) { return CurrentFont() || LoadFont(FontFile(), error); }

namespace {
std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// An OpenType or TrueType file whose table directory lies inside it and names the tables every outline font
// has; anything else (a collection, another format) is for FreeType itself to judge.
enum class Outline { Sound, Broken, Other };
// Read with plain reads of the file's first bytes: a stream's set-up (its buffer, its locale) cost more
// than the check, which the program makes once as it starts.
Outline LooksLikeOutlineFont(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Outline::Broken;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto readAt = [fd](void* into, std::size_t bytes, off_t at) {
    auto* to = static_cast<char*>(into);
    while (bytes > 0) {
      const ssize_t got = ::pread(fd, to, bytes, at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      to += got, at += got, bytes -= static_cast<std::size_t>(got);
    }
    return true;
  };
  unsigned char head[12];
  if (size < 12 || !readAt(head, sizeof head, 0)) return Outline::Broken;
  const std::uint32_t tag = BigEndian32(head);
  if (tag != 0x00010000u && tag != 0x4f54544fu /* OTTO */ && tag != 0x74727565u /* true */) return Outline::Other;
  const unsigned tables = unsigned(head[4]) << 8 | head[5];
  std::vector<unsigned char> directory(std::size_t(tables) * 16);
  if (tables == 0 || !readAt(directory.data(), directory.size(), sizeof head)) return Outline::Broken;
  bool hasHead = false, hasCmap = false;
  for (unsigned t = 0; t < tables; ++t) {
    const unsigned char* entry = directory.data() + std::size_t(t) * 16;
    const std::uint64_t end = std::uint64_t(BigEndian32(entry + 8)) + BigEndian32(entry + 12);
    if (end > size) return Outline::Broken;
    hasHead = hasHead || BigEndian32(entry) == 0x68656164u;  // head
    hasCmap = hasCmap || BigEndian32(entry) == 0x636d6170u;  // cmap
  }
  return hasHead && hasCmap ? Outline::Sound : Outline::Broken;
}
}  // namespace

bool CheckFont(std::string& error) {
  if (CurrentFont()) return true;
  const std::string file = FontFile();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = CannotRead(file);
    return false;
  }
  const Outline outline = LooksLikeOutlineFont(fd);
  ::close(fd);
  switch (outline) {
    case Outline::Sound:
      return true;
    case Outline::Broken:
      error = NotAFont(file);
      return false;
    case Outline::Other:
      break;
  }
  return LoadFont(file, error);
}

namespace detail {

namespace {
// The font loaded, or null when none can be.
Font* FontForText() {
  if (!CurrentFont()) {
    // Said once: the program stops at start without a font, so only a font whose tables turn out broken
    // when first read, or a library user, gets here.
    static bool told = false;
    std::string error;
    if (!EnsureFont(error)) {
      if (!told) log::Error("Text: " + error);
      told = true;
      return nullptr;
    }
  }
  return CurrentFont().get();
}
}  // namespace

TextLines LayOutText(const std::string& text, const TextStyle& style) {
  if (text.empty() || style.pixelSize < 1) return {};
  Font* font = FontForText();
  if (font == nullptr) return {};
  return LayOutInBox(*font, Style(text, style.rich, kBaseColour).plain, style).measured;
}

TextPicture DrawText(const std::string& text, const TextStyle& style, bool asPicture) {
  if (text.empty() || style.rgba[3] <= 0.0f || style.pixelSize < 1) return {};
  if (FontForText() == nullptr) return {};
  TextStyle layout = style;
  layout.rgba = {};
  auto [it, added] = Pictures().try_emplace(PictureKey{text, layout});
  Drawn& drawn = it->second;
  if (added) drawn = Render(*CurrentFont(), text, style);
  drawn.lastUsed = UiGeneration();
  TextPicture out;
  if (drawn.layers.empty()) return out;
  out.x = drawn.x, out.y = drawn.y, out.width = drawn.width, out.height = drawn.height;
  out.linesTop = drawn.linesTop, out.linesHeight = drawn.linesHeight;
  for (const auto& [coverage, colour] : drawn.layers)
    out.layers.push_back({coverage.get(), Resolved(colour, style.color())});
  if (asPicture) {
    // Made for the frame that asks: it carries the colours.
    out.picture.reset(pixman_image_create_bits(kSourceFormat, drawn.width, drawn.height, nullptr, 0));
    for (const TextLayer& layer : out.layers) DrawCoverage(out.picture.get(), layer.color, layer.coverage, 0, 0, {});
  }
  return out;
}

void DrawCoverage(pixman_image_t* target, Color color, pixman_image_t* coverage, int x, int y, Rows rows) {
  const int h = pixman_image_get_height(coverage);
  const int top = std::max({y, rows.first, 0}), bottom = std::min({y + h, rows.last, pixman_image_get_height(target)});
  if (bottom <= top) return;
  const pixman_color_t c = Premultiplied(color);
  PixImage solid(pixman_image_create_solid_fill(&c));
  pixman_image_composite32(PIXMAN_OP_OVER, solid.get(), coverage, target, 0, 0, 0, top - y, x, top,
                           pixman_image_get_width(coverage), bottom - top);
}

void TrimTextPictures(std::uint64_t generation) {
  std::erase_if(Pictures(), [&](const auto& kv) { return kv.second.lastUsed + kKeepGenerations < generation; });
}

}  // namespace detail

}  // namespace engine::render
