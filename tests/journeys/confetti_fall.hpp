#pragma once
// A popup's confetti watched frame by frame as it falls: the popup's words keep their ink and its buttons
// their faces in every frame, the flakes pass behind them, and a finger on a button still reaches it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/particle_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {

// Phones and tablets either way round, and a 3:4 screen upright.
inline const auto kConfettiShapes =
    ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{720, 1280}, Shape{1280, 720}, Shape{1536, 2048},
                      Shape{2048, 1536}, Shape{1080, 1440});

struct ConfettiFall {
  int framesWithFlakes = 0;
  // Flake pixels seen inside the words' boxes, between and round their letters, over all frames.
  int behindWords = 0;
  // The first word or button a flake was drawn over, and on which frame; empty when none was.
  std::string covered;
};

template <typename Base>
class ConfettiWatch : public Base {
 protected:
  // A pixel that must show as it would without the confetti, and what it belongs to.
  struct Spot {
    Vec2 at;
    std::string what;
  };

  // What the confetti the popup `popupName` started does from now until its last flake has gone (at most
  // `frames` frames); frames of it are kept as `label`-burst, -falling and -landing.
  ConfettiFall WatchTheConfettiFall(const std::string& popupName, const std::string& label, int frames = 420) {
    ConfettiFall fall;
    std::vector<engine::render::ParticleSystem*> flakes;
    for (auto* system : engine::World::FindAll<engine::render::ParticleSystem>())
      if (system->renderer.overCanvases) flakes.push_back(system);
    EXPECT_FALSE(flakes.empty()) << "the popups' confetti";
    const auto flying = [&] {
      return std::any_of(flakes.begin(), flakes.end(), [](auto* s) { return s->particleCount() > 0; });
    };
    const auto drawn = [&](bool on) {
      for (auto* system : flakes) system->renderer.enabled = on;
    };
    std::vector<Spot> spots;  // the words' fully inked pixels and the buttons' faces
    std::vector<engine::Rect> boxes;
    std::vector<std::pair<std::string, Vec2>> buttons;
    int seen = -1;  // the frame the first flake showed on
    for (int frame = 0; frame < frames; ++frame) {
      this->device->RunFrames(1);
      engine::GameObject* popup = engine::World::Find(popupName);
      if (popup == nullptr || !flying()) {
        if (seen >= 0) break;
        continue;
      }
      const engine::image::Texture with = Journey::Screen();
      drawn(false);
      const engine::image::Texture without = Journey::Screen();
      drawn(true);
      if (spots.empty()) FindSpots(*popup, without, spots, boxes, buttons);
      int flakePixels = 0, inBoxes = 0;
      for (int y = 0; y < with.height; y += 2)
        for (int x = 0; x < with.width; x += 2) {
          const Vec2 at(x + 0.5f, y + 0.5f);
          if (Journey::Pixel(with, at) == Journey::Pixel(without, at)) continue;
          ++flakePixels;
          inBoxes += std::any_of(boxes.begin(), boxes.end(), [&](const engine::Rect& r) { return r.Contains(at); });
        }
      if (flakePixels == 0) continue;
      if (seen < 0) seen = frame;
      ++fall.framesWithFlakes;
      fall.behindWords += inBoxes;
      if (frame == seen || frame == seen + 20 || frame == seen + 60)
        this->Frame(label + (frame == seen ? "-burst" : frame == seen + 20 ? "-falling" : "-landing"));
      if (frame == seen + 20) {
        for (const auto& [name, centre] : buttons) EXPECT_EQ(this->Reach(centre), name) << "under the confetti";
      }
      if (!fall.covered.empty()) continue;
      for (const Spot& spot : spots) {
        const auto a = Journey::Pixel(with, spot.at), b = Journey::Pixel(without, spot.at);
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(a[c] - b[c]) <= 3;
        if (same) continue;
        fall.covered = spot.what + " " + std::to_string(frame - seen) + " frames into the fall";
        this->Frame(label + "-covered");
        break;
      }
    }
    EXPECT_GT(spots.size(), 100u) << "the popup's words and buttons";
    EXPECT_FALSE(flying()) << "the last flake has gone";
    return fall;
  }

 private:
  // Where the popup's words are fully inked (their own colour, unlike the frame without them) and its
  // buttons' faces, as the confetti-free frame `clear` shows them.
  void FindSpots(engine::GameObject& popup, const engine::image::Texture& clear, std::vector<Spot>& spots,
                 std::vector<engine::Rect>& boxes, std::vector<std::pair<std::string, Vec2>>& buttons) {
    std::vector<engine::ui::Text*> words;
    for (auto* text : popup.GetComponentsInChildren<engine::ui::Text>())
      if (text->enabled() && !text->text.empty() && text->color.a > 0.99f) words.push_back(text);
    for (auto* text : words) text->SetEnabled(false);
    const engine::image::Texture bare = Journey::Screen();
    for (auto* text : words) text->SetEnabled(true);
    const int w = clear.width, h = clear.height;
    for (auto* text : words) {
      const engine::Rect r = text->rectTransform().ScreenRect();
      boxes.push_back(r);
      const std::array<int, 3> ink{int(text->color.r * 255.0f + 0.5f), int(text->color.g * 255.0f + 0.5f),
                                   int(text->color.b * 255.0f + 0.5f)};
      for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.yMax())); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.xMax())); ++x) {
          const Vec2 at(x + 0.5f, y + 0.5f);
          const auto p = Journey::Pixel(clear, at), q = Journey::Pixel(bare, at);
          bool inked = p != q;
          for (int c = 0; c < 3; ++c) inked = inked && std::abs(p[c] - ink[c]) <= 2;
          if (inked) spots.push_back({at, "\"" + text->text + "\""});
        }
    }
    for (auto* button : popup.GetComponentsInChildren<engine::ui::Button>()) {
      const engine::Rect r = engine::ui::RectTransform::Ensure(button->gameObject()).ScreenRect();
      const std::string name = button->gameObject().name;
      buttons.emplace_back(name, r.center());
      for (float y = r.y + 4.0f; y < r.yMax() - 4.0f; y += 2.0f)
        for (float x = r.x + 4.0f; x < r.xMax() - 4.0f; x += 2.0f)
          if (x >= 0 && y >= 0 && x < w && y < h) spots.push_back({Vec2(x, y), name});
    }
  }
};

}  // namespace journeys
