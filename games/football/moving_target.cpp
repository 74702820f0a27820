/*
 * Moves objects along marker points, fades the blimp out, shakes the goal and supplies the noise
 * for that shake. PointMovement gathers its points at Start, and each frame runs the actions in
 * moveAction; on arrival at a point it picks the next one and turns towards it. BlimpController
 * leaves the flying to a PointMovement on the same object until SetRotation switches that off and
 * starts the fade. GateShake reads two tracks of Noise, one each for x and y, and adds them to the
 * goal's local position.
 */
#include "games/football/moving_target.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/random.hpp"
#include "engine/time.hpp"
#include "games/football/football_common.hpp"

namespace FootballGame {

using engine::GameObject;
using engine::Vec3;

// ---- PointMovement ----

void PointMovement::Start() {
  // The points must be gathered first, because GetCloserPoint searches the list. GetPoints appends
  // without clearing, so a second call would double the entries.
  GetPoints();
  GetCloserPoint();
}

void PointMovement::Update() {
  for (const auto& action : moveAction)
    if (action) action();
}

void PointMovement::GetPoints() {
  if (!movePointParrent) return;
  for (engine::Transform* child : movePointParrent->transform().children())
    movePointList.emplace_back(&child->gameObject());
}

GameObject* PointMovement::Current() const {
  // A null result covers a bad index, an empty list and a vanished point alike; the callers then
  // leave the object where it is.
  if (index < 0 || static_cast<std::size_t>(index) >= movePointList.size()) return nullptr;
  return movePointList[static_cast<std::size_t>(index)].get();
}

namespace {
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 delta = to - from;
  const float distance = glm::length(delta);
  // Returning the goal itself prevents overshoot, and the zero test keeps the division below from
  // dividing by zero. With a distance of 5 and a step of 2, the result lies 2/5 of the way along.
  if (distance <= maxStep || distance == 0.0f) return to;
  return from + delta / distance * maxStep;
}
}  // namespace

void PointMovement::SimpleMovingLoop() {
  GameObject* point = Current();
  if (point == nullptr) return;
  // Scaling by the frame time makes moveSpeed a speed in units per second, whatever the frame
  // rate.
  const float step = moveSpeed * static_cast<float>(engine::time::DeltaTime());
  transform().SetPosition(MoveTowards(transform().position(), point->transform().position(), step));
  CheckDistance();
}

void PointMovement::SimpleMoving() {
  GameObject* point = Current();
  if (point == nullptr) return;
  const float step = moveSpeed * static_cast<float>(engine::time::DeltaTime());
  // This moves in local space while CheckDistance measures in world space, so the object and its
  // points need parents with matching frames for arrival to be noticed.
  transform().localPosition = MoveTowards(transform().localPosition, point->transform().localPosition, step);
  CheckDistance();
}

void PointMovement::CheckDistance() {
  GameObject* point = Current();
  if (point == nullptr) return;
  // Arrival means closer than _dist, so _dist must be above zero or the index never advances.
  if (glm::distance(transform().position(), point->transform().position()) >= _dist) return;
  UpdateIndex();
  if (GameObject* next = Current()) LookAtTarget(next->transform().position());
}

void PointMovement::UpdateIndex() {
  if (isRandomNext)
    index = GetRandomIndex();
  else
    index = Common::UpdateSelectedIndexInList(index, static_cast<int>(movePointList.size()), true);
}

int PointMovement::GetRandomIndex() const {
  const int count = static_cast<int>(movePointList.size());
  // With a single point the loop below could never draw a different index, so that case leaves
  // early.
  if (count <= 1) return 0;
  // Repeats until the draw differs from the current index: at index 1 a draw of 1 is thrown away,
  // so the object never gets the same point twice in a row.
  int drawn = index;
  while (drawn == index) drawn = engine::random::Range(0, count);
  return drawn;
}

void PointMovement::LookAtTarget(Vec3 point) {
  const float x = transform().position().x;
  Vec3 scale = transform().localScale;
  // The sign of scale.x is the facing: positive towards larger x, negative towards smaller. At x =
  // 3 with scale 1, a point at x = -2 flips it to -1; a point at the same x changes nothing.
  if ((point.x < x && scale.x > 0.0f) || (point.x > x && scale.x < 0.0f)) scale.x = -scale.x;
  transform().localScale = scale;
}

void PointMovement::GetCloserPoint() {
  index = 0;
  if (movePointList.size() <= 1) return;
  // Only x and y count here, so depth does not affect which point is nearest.
  const engine::Vec2 own(transform().position());
  float best = -1.0f;
  for (std::size_t i = 0; i < movePointList.size(); ++i) {
    if (!movePointList[i]) continue;
    const float d = glm::distance(own, engine::Vec2(movePointList[i]->transform().position()));
    // A negative best means nothing has been measured yet. The strict comparison keeps the earlier
    // point when two are equally near.
    if (best < 0.0f || d < best) {
      best = d;
      index = static_cast<int>(i);
    }
  }
}

// ---- BlimpController ----

void BlimpController::OnEnable() {
  listening_.Add(FootballEvents<>::updateLevel, *this, "UpdateLevel", [this] { UpdateLevel(); });
  // From here on OnEnable undoes what SetRotation and the fade changed: movement on, animator off,
  // full opacity, normal materials, no rotation and speed 2, so the blimp can be used again.
  pointMovement = gameObject().GetComponent<PointMovement>();
  if (pointMovement) pointMovement->SetEnabled(true);
  if (_animator) _animator->SetEnabled(false);
  for (auto& material : transparentMat)
    if (material) UpdateTransparency(*material, 1.0f);
  if (meshRenderer) {
    meshRenderer->SetSharedMaterials(standatMat);
    meshRenderer->transform().localRotation = engine::QuatIdentity();
  }
  if (_animator) _animator->speed = 2.0f;
}

void BlimpController::OnDisable() { listening_.RemoveAll(); }

void BlimpController::UpdateLevel() { gameObject().SetActive(false); }

void BlimpController::SetRotation() {
  if (_animator) _animator->SetEnabled(true);
  // The path movement stops so that it does not carry the blimp along while the animator plays.
  if (pointMovement) pointMovement->SetEnabled(false);
  StartRoutine(StartFadeOut(), "StartFadeOut");
}

void BlimpController::UpdateTransparency(engine::render::Material& material, float alpha) {
  material.color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
}

void BlimpController::UpdateArrayOfMat(const std::vector<engine::render::Material*>& materials, float alpha) {
  for (auto* material : materials)
    if (material != nullptr) UpdateTransparency(*material, alpha);
}

engine::Routine BlimpController::StartFadeOut() {
  co_await engine::WaitForSeconds(0.1);
  // Five cuts of 0.2 bring the animator from 2.0 to about 1.0. The last pass also swaps in the
  // transparent materials, which have to be in place before the alpha falls.
  for (int step = 0; step < 5; ++step) {
    if (_animator) _animator->speed -= 0.2f;
    if (step < 4) {
      co_await engine::WaitForSeconds(0.1);
    } else {
      if (meshRenderer) meshRenderer->SetMaterials(transparentMat);
      co_await engine::WaitForSeconds(0.05);
    }
  }
  // Alpha goes from 1.0 at k = 0 down to 0.05 at k = 19, and the speed falls by another 0.2 in
  // all. The whole routine takes about 1.5 s.
  for (int k = 0; k < 20; ++k) {
    if (_animator) _animator->speed -= 0.01f;
    if (meshRenderer) UpdateArrayOfMat(meshRenderer->materials(), 1.0f - 0.05f * static_cast<float>(k));
    if (k < 19) co_await engine::WaitForSeconds(0.05);
  }
  // The last pass above does not wait, so the blimp is switched off straight after its faintest
  // step.
  gameObject().SetActive(false);
}

// ---- GateShake ----

void GateShake::Update() {
  if (!test) return;
  // Cleared before the shake, so setting test once gives one shake rather than one per frame.
  test = false;
  Shake();
}

void GateShake::OnCollisionEnter(const engine::physics::Collision& collision) {
  if (collision.gameObject == nullptr || !Names::Has(*collision.gameObject, Names::BALL_NAME)) return;
  // Slow touches of 0.5 or less, such as a ball rolling to rest, do not shake the goal.
  if (collision.rigidbody == nullptr || collision.relativeSpeed() <= 0.5f) return;
  Shake();
}

void GateShake::Shake() { StartRoutine(ShakeRoutine(), "Shake"); }

// Each shake moves the goal by its own offset only, so shakes that overlap leave the goal where it was.
engine::Routine GateShake::ShakeRoutine() {
  float elapsed = 0.0f;
  Vec3 applied(0.0f);
  // A random start on the noise track makes one shake differ from the next.
  const float r = engine::random::Range(-500.0f, 500.0f);
  while (elapsed < duration) {
    elapsed += static_cast<float>(engine::time::DeltaTime());
    const float p = elapsed / duration;
    // Full strength for the first half, then a linear fall: p = 0.5 gives 1, p = 0.75 gives 0.5
    // and p = 1 gives 0. The clamp holds it at 0 when the last frame overshoots.
    const float damper = 1.0f - std::clamp(2.0f * p - 1.0f, 0.0f, 1.0f);
    const double n = static_cast<double>(r) + static_cast<double>(p * speed);
    // Noise is centred on 0.5, so doubling it and taking 1 away centres the swing on zero.
    const float x = 2.0f * Noise::GetNoise(n, 0.0, 0.0) - 1.0f;
    const float y = 2.0f * Noise::GetNoise(0.0, n, 0.0) - 1.0f;
    const Vec3 offset(x * magnitude * damper, y * magnitude * damper, 0.0f);
    // Adding only the change since the last frame keeps movement that others give the goal in the
    // meantime.
    transform().localPosition += offset - applied;
    applied = offset;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSeconds(0.1);
  // Takes back whatever offset is still applied; after a full run that is already zero, because
  // the damper ends at 0.
  transform().localPosition -= applied;
}

// ---- Noise ----

namespace {
constexpr std::array<std::uint8_t, 256> kPermutation = {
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

// The cube's twelve edge directions, in the reference order.
constexpr int kGradients[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                   {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// The mask wraps the index into the table's 256 entries, so callers may pass sums above 255.
int Perm(int i) { return kPermutation[static_cast<std::size_t>(i & 255)]; }

// The reference's floor: whole numbers of 0 and below fall to the cell beneath, as it has them.
int Floor(double v) { return v > 0 ? static_cast<int>(v) : static_cast<int>(v) - 1; }

double Corner(int gradient, double x, double y, double z) {
  // A corner's influence ends where the squared distance reaches 0.6. For offset (0.5, 0, 0), t is
  // 0.35 and its fourth power about 0.015; gradient 0 gives a dot product of 0.5, so the corner
  // adds about 0.0075.
  double t = 0.6 - x * x - y * y - z * z;
  if (t < 0.0) return 0.0;
  t *= t;
  const int* g = kGradients[gradient];
  return t * t * (g[0] * x + g[1] * y + g[2] * z);
}
}  // namespace

// Three-dimensional simplex noise: skew the point to find its cell, choose the tetrahedron within
// it, and add up the parts of its four corners. The same input gives the same value, since there
// is no random state. At (0, 0, 0) the four corners add nothing and the result is 0.5.
float Noise::GetNoise(double x, double y, double z) {
  constexpr double kSkew = 1.0 / 3.0;
  constexpr double kUnskew = 1.0 / 6.0;
  const double s = (x + y + z) * kSkew;
  const int i = Floor(x + s);
  const int j = Floor(y + s);
  const int k = Floor(z + s);
  const double t = (i + j + k) * kUnskew;
  // Offsets from the cell's first corner, back in unskewed space. For the point (0, 0, 0), Floor
  // gives -1 three times, t is -0.5 and each offset is 0.5.
  const double x0 = x - (i - t), y0 = y - (j - t), z0 = z - (k - t);
  // The second and third corners of the simplex the point lies in: the axes in decreasing offset.
  std::array<int, 3> second{}, third{};
  // The walk from first to last corner steps along the largest offset first. With (0.3, 0.5, 0.1)
  // y comes first, then x, giving {0, 1, 0} and {1, 1, 0}.
  if (x0 >= y0) {
    if (y0 >= z0)
      second = {1, 0, 0}, third = {1, 1, 0};
    else if (x0 >= z0)
      second = {1, 0, 0}, third = {1, 0, 1};
    else
      second = {0, 0, 1}, third = {1, 0, 1};
  } else {
    if (y0 < z0)
      second = {0, 0, 1}, third = {0, 1, 1};
    else if (x0 < z0)
      second = {0, 1, 0}, third = {0, 1, 1};
    else
      second = {0, 1, 0}, third = {1, 1, 0};
  }
  // The mask also brings negative cells into range: -1 becomes 255.
  const int ii = i & 255, jj = j & 255, kk = k & 255;
  const std::array<std::array<int, 3>, 4> corners = {{{0, 0, 0}, second, third, {1, 1, 1}}};
  double sum = 0.0;
  for (int c = 0; c < 4; ++c) {
    const auto& o = corners[static_cast<std::size_t>(c)];
    // The nested lookups mix all three cell coordinates into one number, and the remainder picks
    // one of the twelve gradients.
    const int gradient = Perm(ii + o[0] + Perm(jj + o[1] + Perm(kk + o[2]))) % 12;
    // Each step to a further corner takes off its lattice offset and adds 1/6 per axis for the
    // unskewing, so the last corner gets 3/6.
    sum += Corner(gradient, x0 - o[0] + c * kUnskew, y0 - o[1] + c * kUnskew, z0 - o[2] + c * kUnskew);
  }
  // Scales the sum to about -1 to 1 and then shifts it to about 0 to 1, the range ShakeRoutine
  // counts on.
  return static_cast<float>((32.0 * sum + 1.0) / 2.0);
}

}  // namespace FootballGame
