#pragma once
// The screen turned and reshaped while a user looks at it: what the tall portrait screen shows whole stays
// whole, apart from the rest and in reach of a touch in each other shape, and comes back as it was.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace journeys {

struct Shape {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
inline void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.Name(); }
// Landscape 16:9, 4:3 both ways round, 19.5:9 both ways round and a tablet's upright 3:4.
inline const std::vector<Shape>& OtherShapes() {
  static const std::vector<Shape> shapes{{1920, 1080}, {1440, 1080}, {1080, 1440},
                                         {2340, 1080}, {1080, 2340}, {1200, 1600}};
  return shapes;
}

class ShapesJourney : public Journey {
 protected:
  // A UI element that shows now: active, on an enabled canvas, with some colour left after its groups' alpha.
  struct Shown {
    engine::GameObject* go;
    engine::Rect rect;
    int order;  // its root canvas's sorting order
  };
  static bool Shows(engine::ui::Graphic& g) {
    if (!g.enabled() || !g.gameObject().activeInHierarchy() || engine::ui::Canvas::Of(g.gameObject()) == nullptr)
      return false;
    float alpha = g.color.a;
    if (auto* text = dynamic_cast<engine::ui::TextPro*>(&g)) alpha = text->color.a;
    return alpha * engine::ui::CanvasGroup::AlphaAt(g.gameObject()) > 0.02f;
  }
  static std::vector<Shown> ShownUi() {
    std::vector<Shown> shown;
    for (auto* g : engine::World::FindAll<engine::ui::Graphic>())
      if (Shows(*g))
        shown.push_back({&g->gameObject(), g->rectTransform().ScreenRect(), g->canvas()->rootCanvas()->sortingOrder});
    return shown;
  }
  // What a child must read and press on the screen now: every text of one of `texts`' names that shows
  // whole on the screen is drawn `em` pixels to the em or more with all its lines shown and no word broken
  // across two of them, and each of
  // `buttons` is, where @locate puts it, a button `fingertip` pixels or more across both ways, clear of
  // the others, that a touch there presses. A small phone's screen has fewer pixels for the same finger and eye.
  void ExpectReadableAndPressable(const std::vector<std::string>& texts, const std::vector<std::string>& buttons,
                                  int em = 20, float fingertip = 90.0f) {
    const int width = engine::screen::Width(), height = engine::screen::Height();
    int read = 0;
    // Both kinds of UI text a user reads; a rich text's lines that run on below its rectangle count as cut.
    const auto readable = [&](auto* text) {
      const engine::Rect r = text->rectTransform().ScreenRect();
      if (std::find(texts.begin(), texts.end(), text->gameObject().name) == texts.end() || !Shows(*text) ||
          text->text.empty() || !Inside(r, width, height))
        return;
      ++read;
      const auto lines = engine::render::LinesOnScreen(*text);
      EXPECT_GE(lines.pixelSize, em) << text->gameObject().name << " \"" << text->text << "\"";
      EXPECT_EQ(lines.shown, lines.needed) << text->gameObject().name << " \"" << text->text << "\"";
      EXPECT_TRUE(lines.wordsWhole) << text->gameObject().name << " \"" << text->text << "\" breaks a word";
    };
    for (auto* text : engine::World::FindAll<engine::ui::Text>()) readable(text);
    for (auto* text : engine::World::FindAll<engine::ui::TextPro>()) readable(text);
    EXPECT_GT(read, 0) << "a text to read";
    std::vector<std::pair<std::string, engine::Rect>> pressed;
    for (const std::string& button : buttons) {
      const auto at = Locate(button);
      if (!at) {
        ADD_FAILURE() << button << " is not on the screen";
        continue;
      }
      const engine::ui::RectTransform* found = nullptr;
      for (auto* rect : engine::World::FindAll<engine::ui::RectTransform>())
        if (const Vec2 c = rect->ScreenRect().center();
            rect->gameObject().name == button && std::abs(c.x - at->x) < 1.0f && std::abs(c.y - at->y) < 1.0f)
          found = rect;
      ASSERT_NE(found, nullptr) << button;
      const engine::Rect r = found->ScreenRect();
      EXPECT_GE(std::min(r.width, r.height), fingertip) << button << " " << r.width << "x" << r.height;
      EXPECT_TRUE(Inside(r, width, height)) << button;
      EXPECT_EQ(Reach(*at), button);
      for (const auto& [other, rect] : pressed) {
        EXPECT_TRUE(Apart(r, rect)) << button << " lies over " << other;
      }
      pressed.emplace_back(button, r);
    }
  }
  static bool Inside(const engine::Rect& r, int width, int height) {
    return r.width > 0 && r.height > 0 && r.x >= -1 && r.y >= -1 && r.xMax() <= width + 1 && r.yMax() <= height + 1;
  }
  static bool Covers(const engine::Rect& a, const engine::Rect& b) {
    return a.x <= b.x && a.y <= b.y && a.xMax() >= b.xMax() && a.yMax() >= b.yMax();
  }
  // Out of sight: wholly under an element of a canvas drawn over its own, as a screen under a popup.
  static bool Hidden(const Shown& s, const std::vector<Shown>& all) {
    return std::any_of(all.begin(), all.end(), [&](const Shown& t) { return t.order > s.order && Covers(t.rect, s.rect); });
  }
  static bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.xMax() <= b.x + 1 || b.xMax() <= a.x + 1 || a.yMax() <= b.y + 1 || b.yMax() <= a.y + 1;
  }
  static std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name;
    for (auto* up = go.transform().parent(); up != nullptr; up = up->parent()) path = up->gameObject().name + "/" + path;
    return path;
  }

  // On the 1080x1920 screen it starts from: in each other shape, every element shown whole now that still
  // shows is whole on the screen, two elements apart now are still apart (nothing of one lies under the
  // other), and every button a touch reaches now is still reached at its centre; back on 1080x1920 the
  // screen shows as it did when it does not move by itself (`still`). Each shape's frame is `label-WxH`.
  // With `under`, only that object's elements are looked at, against everything else on the screen.
  void ExpectWholeInEveryShape(const std::string& label, bool still = true, const std::string& under = "") {
    const int width = engine::screen::Width(), height = engine::screen::Height();
    std::vector<Shown> whole;
    const std::vector<Shown> all = ShownUi();
    for (const Shown& s : all)
      if (Inside(s.rect, width, height) && !Hidden(s, all)) whole.push_back(s);
    const auto looked = [&](const engine::GameObject* go) {
      return under.empty() || ("/" + PathOf(*go) + "/").find("/" + under + "/") != std::string::npos;
    };
    std::vector<std::pair<engine::GameObject*, engine::GameObject*>> apart;
    for (std::size_t i = 0; i < whole.size(); ++i)
      for (std::size_t j = i + 1; j < whole.size(); ++j)
        if ((looked(whole[i].go) || looked(whole[j].go)) && Apart(whole[i].rect, whole[j].rect))
          apart.emplace_back(whole[i].go, whole[j].go);
    const std::vector<std::string> buttons = Buttons();
    const engine::image::Texture before = Screen();
    for (const Shape& shape : OtherShapes()) {
      SCOPED_TRACE(label + " " + shape.Name());
      Turn(shape.width, shape.height);
      Frame(label + "-" + shape.Name());
      std::vector<Shown> now = ShownUi();
      const auto rectNow = [&](engine::GameObject* go) -> const engine::Rect* {
        for (const Shown& s : now)
          if (s.go == go) return &s.rect;
        return nullptr;
      };
      for (const Shown& s : whole) {
        if (!looked(s.go)) continue;
        if (const engine::Rect* r = rectNow(s.go)) {
          EXPECT_TRUE(Inside(*r, shape.width, shape.height))
              << PathOf(*s.go) << " is cut off: " << r->x << " " << r->y << " " << r->width << "x" << r->height;
        }
      }
      for (const auto& [a, b] : apart) {
        const engine::Rect *ra = rectNow(a), *rb = rectNow(b);
        if (ra != nullptr && rb != nullptr) {
          EXPECT_TRUE(Apart(*ra, *rb)) << PathOf(*a) << " and " << PathOf(*b) << " lie over each other";
        }
      }
      const std::vector<std::string> reached = Buttons();
      for (const auto& button : buttons) {
        const engine::GameObject* go = engine::World::Find(button);
        if (go != nullptr && !looked(go)) continue;
        EXPECT_NE(std::find(reached.begin(), reached.end(), button), reached.end()) << button << " is out of reach";
      }
    }
    Turn(width, height);
    const engine::image::Texture after = Frame(label + "-turned-back");
    if (still) {
      EXPECT_LT(test_support::ShareDiffering(before, after), 0.001) << label << " turned back";
    }
  }

};

}  // namespace journeys
