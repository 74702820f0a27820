// The goal-kicking game's hubs and shared state, and its noise function against the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "games/football/football_common.hpp"
#include "games/football/football_events.hpp"
#include "games/football/moving_target.hpp"

namespace {

namespace fb = FootballGame;
using fb::Common;
using Events = fb::FootballEvents<>;

// Common and the event hubs are static, so whatever one test stores or subscribes would reach the
// next. Resetting on both sides keeps each test independent of order and leaves no hub holding a
// listener that captured a destroyed fixture.
class FootballState : public ::testing::Test {
 protected:
  void SetUp() override { Common::ResetProcess(); }
  void TearDown() override { Common::ResetProcess(); }
  // Records the raises of every hub the setters touch.
  void Listen() {
    const std::pair<fb::Hub<>*, const char*> hubs[] = {
        {&Events::showMovingTarget, "moving"}, {&Events::showSimpleTarget, "simple"},
        {&Events::livesIsOver, "livesIsOver"}, {&Events::takeDamage, "takeDamage"},
        {&Events::updateScoreUI, "score"},     {&Events::setLives, "setLives"},
        {&Events::updateLevel, "level"}};
    // The fixture's address is the owner key and the hub's label doubles as the operation name.
    // The label is copied into the lambda, and every raise appends it, so heard keeps the order
    // across different hubs.
    for (const auto& [hub, name] : hubs)
      hub->Subscribe(this, name, [this, n = std::string(name)] { heard.push_back(n); });
    fb::FootballEvents<bool>::isStepBack.Subscribe(this, "stepBack", [this](bool v) {
      heard.push_back(std::string("stepBack ") + (v ? "true" : "false"));
    });
  }
  std::vector<std::string> heard;
};

TEST_F(FootballState, SettersStoreAndRaiseAsTheyDo) {
  // One row: act runs against freshly reset state, raised is the exact ordered list of hub labels
  // it must produce, and holds checks what was stored afterwards.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> raised;
    std::function<bool()> holds;
  };
  const std::vector<Case> cases = {
      {"goal counter at 2 brings the moving target",
       [] { Common::SetGoalCounter(2); },
       {"moving"},
       [] { return Common::GoalCounter() == 2; }},
      {"goal counter at 3 a fixed one", [] { Common::SetGoalCounter(3); }, {"simple"}, [] { return true; }},
      {"goal counter at 0 a fixed one", [] { Common::SetGoalCounter(0); }, {"simple"}, [] { return true; }},
      {"lives at -1 store 0 and are over",
       [] { Common::SetCurrentLives(-1); },
       {"livesIsOver"},
       [] { return Common::CurrentLives() == 0; }},
      {"lives at 0 again are over again",
       [] {
         // There is no check for an unchanged value: the second 0 raises livesIsOver again, hence
         // two entries.
         Common::SetCurrentLives(0);
         Common::SetCurrentLives(0);
       },
       {"livesIsOver", "livesIsOver"},
       [] { return Common::CurrentLives() == 0; }},
      {"lives at 2 raise nothing",
       [] { Common::SetCurrentLives(2); },
       {},
       [] { return Common::CurrentLives() == 2; }},
      {"step-back to its own value raises again",
       [] {
         Common::SetIsStepBack(false);
         Common::SetIsStepBack(false);
       },
       {"stepBack false", "stepBack false"},
       [] { return !Common::IsStepBack(); }},
      {"score to its own value clears the shot's points",
       [] {
         // The only raise expected is "score", so SetScoreTemp must stay silent. Writing the score
         // back unchanged still has to drop the 7 points held for the shot.
         Common::SetScoreTemp(7);
         Common::SetScore(Common::Score());
       },
       {"score"},
       [] { return Common::ScoreTemp() == 0; }},
      {"damage with the timer flag clear changes nothing",
       [] {
         Common::SetCurrentLives(3);
         Common::isTimer = false;
         Common::TakeDamage();
       },
       {},
       [] { return Common::CurrentLives() == 3; }},
      {"damage with the timer flag set takes a life",
       [] {
         // The order matters here: going from 1 to 0 raises livesIsOver while the life is being
         // stored, and takeDamage follows once that is done.
         Common::SetCurrentLives(1);
         Common::isTimer = true;
         Common::TakeDamage();
       },
       {"livesIsOver", "takeDamage"},
       [] { return Common::CurrentLives() == 0; }},
      {"a level raises the level event",
       [] {
         Common::SetCurrentLevel(fb::Level{"x", 1, 5, 10, 1, {}});
       },
       {"level"},
       [] { return Common::CurrentLevel().levelIndex == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset has to come before Listen. It also drops the previous row's subscriptions; if they
    // survived, each label would be heard once per earlier row and the exact comparison would
    // fail.
    Common::ResetProcess();
    Listen();
    c.act();
    EXPECT_EQ(heard, c.raised);
    EXPECT_TRUE(c.holds());
    heard.clear();
  }
}

TEST_F(FootballState, ResetKeepsTheLevelTheTimeAndTheTimerFlag) {
  // Each value is moved off its reset value first, so a field that survives can be told from one
  // that was put back.
  Common::SetCurrentLevel(fb::Level{"last", 2, 30, 10, 1, {}});
  Common::currentTime = 4.5f;
  Common::isTimer = true;
  Common::SetScore(120);
  Common::isSkiped = true;
  Common::currentState = fb::State::totalScore;
  Common::SetCurrentLives(1);
  // This reset is narrower than ResetProcess: the score, lives, state and skip flag go back, while
  // the level, time and timer flag carry over.
  Common::ResetCommon();
  EXPECT_EQ(Common::Score(), 0);
  EXPECT_EQ(Common::CurrentLives(), 3);
  EXPECT_EQ(Common::currentState, fb::State::empty);
  EXPECT_FALSE(Common::isSkiped);
  EXPECT_EQ(Common::CurrentLevel().levelIndex, 2);
  EXPECT_FLOAT_EQ(Common::currentTime, 4.5f);
  EXPECT_TRUE(Common::isTimer);
}

TEST_F(FootballState, IndexSteps) {
  // The looping version wraps at both ends: 2 forward in a list of 3 gives 0, and 0 backward gives
  // 2. A list of one stays at 0.
  EXPECT_EQ(Common::UpdateSelectedIndexInList(2, 3, true), 0);
  EXPECT_EQ(Common::UpdateSelectedIndexInList(0, 3, false), 2);
  EXPECT_EQ(Common::UpdateSelectedIndexInList(0, 1, true), 0);
  // Without looping, a step forward from the last index stays there.
  EXPECT_EQ(Common::UpdateSelectedIndexInListNotLoop(2, 3, true), 2);
  EXPECT_EQ(Common::UpdateSelectedIndexInListNotLoop(0, 3, false), 1);
}

TEST_F(FootballState, HubsCallTheListenersARaiseBeganWith) {
  fb::Hub<int> hub;
  EXPECT_FALSE(hub.HasListeners());
  fb::CheckInNotNull(hub, 1);  // no listeners: nothing
  std::vector<std::string> calls;
  // Only the addresses of a and b are used, as two distinct owner keys.
  int a = 0, b = 0;
  hub.Subscribe(&a, "op", [&](int v) {
    calls.push_back("a" + std::to_string(v));
    // Added during the raise: first heard by the next one.
    if (v == 1) hub.Subscribe(&b, "op", [&](int w) { calls.push_back("b" + std::to_string(w)); });
  });
  // The same owner and operation may be subscribed twice; both entries are kept and called in the
  // order they were added.
  hub.Subscribe(&a, "op", [&](int v) { calls.push_back("a'" + std::to_string(v)); });
  hub.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a'1"}));
  calls.clear();
  // This removes a' and leaves the first entry. The next call names an operation b never used, so
  // it removes nothing, and raising 2 reaches a and then b.
  hub.Unsubscribe(&a, "op");  // the most recent equal pair
  hub.Unsubscribe(&b, "none");
  hub.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

// Stefan Gustavson's reference 3D simplex noise, written out as published.
double Reference(double xin, double yin, double zin) {
  static const int grad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                   {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
  static const int p[256] = {
      151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
      69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
      94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
      171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
      60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
      1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
      164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
      255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
      119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
      19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
      238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
      181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
      222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
  // The table is doubled so the nested lookups need no further masking: the largest index is 255 +
  // 1 + 255 = 511.
  int perm[512];
  for (int i = 0; i < 512; i++) perm[i] = p[i & 255];
  // The cast truncates toward zero, so anything not above zero is taken one lower: -2.3 becomes
  // -2, then -3.
  auto fastfloor = [](double x) { return x > 0 ? static_cast<int>(x) : static_cast<int>(x) - 1; };
  auto dot = [](const int* g, double x, double y, double z) { return g[0] * x + g[1] * y + g[2] * z; };
  double n0, n1, n2, n3;
  const double F3 = 1.0 / 3.0;
  // The skew turns the tetrahedral cells into unit cubes, so flooring finds the cell. G3 below
  // undoes it to get the cell's origin back in real space.
  double s = (xin + yin + zin) * F3;
  int i = fastfloor(xin + s);
  int j = fastfloor(yin + s);
  int k = fastfloor(zin + s);
  const double G3 = 1.0 / 6.0;
  double t = (i + j + k) * G3;
  double X0 = i - t, Y0 = j - t, Z0 = k - t;
  double x0 = xin - X0, y0 = yin - Y0, z0 = zin - Z0;
  int i1, j1, k1, i2, j2, k2;
  // The order of the three offsets tells which of the cube's six tetrahedra holds the point; the
  // walk steps along the largest axis first. With offsets 0.4, 0.1, 0.3 the second corner is
  // (1,0,0) and the third (1,0,1).
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    }
  } else {
    if (y0 < z0) {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else if (x0 < z0) {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    }
  }
  // Each step along a skewed axis also shifts all three coordinates by G3, so the corners after
  // one, two and three steps add G3, 2 G3 and 3 G3.
  double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  double x2 = x0 - i2 + 2.0 * G3, y2 = y0 - j2 + 2.0 * G3, z2 = z0 - k2 + 2.0 * G3;
  double x3 = x0 - 1.0 + 3.0 * G3, y3 = y0 - 1.0 + 3.0 * G3, z3 = z0 - 1.0 + 3.0 * G3;
  // The mask repeats the pattern every 256 cells and also keeps negative cells in range: -1
  // becomes 255.
  int ii = i & 255, jj = j & 255, kk = k & 255;
  int gi0 = perm[ii + perm[jj + perm[kk]]] % 12;
  int gi1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]] % 12;
  int gi2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]] % 12;
  int gi3 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]] % 12;
  // A corner's influence fades to nothing at squared distance 0.6. The negative case must be cut
  // off, because the fourth power below would turn it into a positive weight. The other three
  // corners follow the same rule.
  double t0 = 0.6 - x0 * x0 - y0 * y0 - z0 * z0;
  if (t0 < 0)
    n0 = 0.0;
  else {
    t0 *= t0;
    n0 = t0 * t0 * dot(grad3[gi0], x0, y0, z0);
  }
  double t1 = 0.6 - x1 * x1 - y1 * y1 - z1 * z1;
  if (t1 < 0)
    n1 = 0.0;
  else {
    t1 *= t1;
    n1 = t1 * t1 * dot(grad3[gi1], x1, y1, z1);
  }
  double t2 = 0.6 - x2 * x2 - y2 * y2 - z2 * z2;
  if (t2 < 0)
    n2 = 0.0;
  else {
    t2 *= t2;
    n2 = t2 * t2 * dot(grad3[gi2], x2, y2, z2);
  }
  double t3 = 0.6 - x3 * x3 - y3 * y3 - z3 * z3;
  if (t3 < 0)
    n3 = 0.0;
  else {
    t3 *= t3;
    n3 = t3 * t3 * dot(grad3[gi3], x3, y3, z3);
  }
  return 32.0 * (n0 + n1 + n2 + n3);
}

TEST(FootballNoise, FollowsTheReferenceAndStaysInRange) {
  // In the reference, the origin floors to cell -1 on each axis, with offsets of 0.5. The last
  // corner then lies exactly on the point, where the dot product is 0, and the other three are out
  // of reach. The sum 0 maps to (0 + 1) / 2 = 0.5.
  EXPECT_FLOAT_EQ(fb::Noise::GetNoise(0, 0, 0), 0.5f);
  // The range crosses zero and goes past 255 in both directions, so negative cells and the
  // wrapping of the table are both exercised.
  for (double x = -503.0; x < 503.0; x += 17.31)
    for (double y : {0.0, -2.7, 0.37, 81.5})
      for (double z : {0.0, 1.1, -6.25}) {
        const float got = fb::Noise::GetNoise(x, y, z);
        ASSERT_NEAR(got, static_cast<float>((Reference(x, y, z) + 1.0) / 2.0), 1e-6f)
            << x << " " << y << " " << z;
        // The slack of 0.05 after halving allows raw noise between -1.1 and 1.1.
        ASSERT_GE(got, -0.05f);
        ASSERT_LE(got, 1.05f);
      }
}

}  // namespace
