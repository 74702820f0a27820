// The slime sprinkler at full speed: four spouts whose tubes (30 rings of 6) are rebuilt every frame.
//   BM_SprinklerFrame: one whole frame of the engine with the sprinkler's template placed and spinning at
//   full slider (skeletons, tubes, particles, floor hits and decals). Target: under 0.5 ms.
//   BM_SprinklerTubes vs BM_TubesDirect: the four spouts' tube rebuilds, against the same tubes built
//   straight with glm into plain arrays over the same Bezier path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "effects/effect_names.hpp"
#include "effects/machine_controller.hpp"
#include "effects/spray_path.hpp"
#include "engine/camera.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/utils/cubic_bezier_path.hpp"
#include "scenes/scenes.hpp"

using namespace engine;
namespace gt = com::kelvane::glowtide;

namespace {

gt::MachineController* SpinningSprinkler() {
  Runtime::Reset();
  gt::RegisterEffectTemplates();
  auto* camera = World::Create("Main Camera");
  camera->tag = std::string(kMainCameraTag);
  camera->AddComponent<Camera>();
  camera->transform().localPosition = Vec3(0, 2, -6);
  GameObject* root = Templates::Instantiate(std::string(gt::effect_names::kSprinklerTemplate));
  auto* machine = root->GetComponent<gt::MachineController>();
  Runtime::Steps(130);  // dropped and landed, streams open
  machine->speedControl->SetValue(1);
  Runtime::Steps(120);  // full speed, decals landing
  return machine;
}

void BM_SprinklerFrame(benchmark::State& state) {
  SpinningSprinkler();
  for (auto _ : state) Runtime::Step();
  Runtime::Reset();
}
BENCHMARK(BM_SprinklerFrame)->Unit(benchmark::kMicrosecond);

void BM_SprinklerTubes(benchmark::State& state) {
  gt::MachineController* machine = SpinningSprinkler();
  for (auto _ : state)
    for (auto& spout : machine->spouts) {
      spout->UpdatePathPoints();
      spout->DrawMesh();
    }
  Runtime::Reset();
}
BENCHMARK(BM_SprinklerTubes)->Unit(benchmark::kMicrosecond);

void BM_TubesDirect(benchmark::State& state) {
  gt::MachineController* machine = SpinningSprinkler();
  std::vector<std::vector<glm::vec3>> knots;
  for (auto& spout : machine->spouts) knots.push_back(spout->pathPoints());
  Runtime::Reset();
  constexpr int kRings = 30, kSides = 6;
  std::vector<glm::vec3> vertices, samples(kRings);
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  for (auto _ : state)
    for (const auto& k : knots) {
      vertices.clear();
      uv.clear();
      triangles.clear();
      const CubicBezierPath path(k, CubicBezierPath::Type::Open);
      for (int i = 0; i < kRings; ++i) samples[i] = path.GetPointNorm(static_cast<float>(i) / kRings);
      for (int i = 0; i < kRings; ++i) {
        const glm::vec3 dir = i == 0 ? samples[1] - samples[0] : samples[i] - samples[i - 1];
        const glm::quat rotation = LookRotation(dir);
        const float radius = 0.5f + 0.6f * std::pow(std::sin(std::numbers::pi_v<float> / 10 * i), 2.0f);
        for (int j = 0; j < kSides; ++j) {
          const float a = std::numbers::pi_v<float> / 3 * j;
          vertices.push_back(samples[i] + rotation * glm::vec3(std::cos(a) * radius, std::sin(a) * radius, 0));
          uv.emplace_back(float(j) / kSides, float(i) / kRings);
        }
      }
      for (int i = 0; i + 1 < kRings; ++i)
        for (int j = 0; j < kSides; ++j) {
          const int n = (j + 1) % kSides;
          triangles.insert(triangles.end(), {i * kSides + j, i * kSides + n, (i + 1) * kSides + n, i * kSides + j,
                                             (i + 1) * kSides + n, (i + 1) * kSides + j});
        }
      // Face normals summed per vertex, as the engine's mesh does.
      std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0));
      for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const glm::vec3 n = glm::cross(vertices[triangles[t + 1]] - vertices[triangles[t]],
                                       vertices[triangles[t + 2]] - vertices[triangles[t]]);
        for (int c = 0; c < 3; ++c) normals[triangles[t + c]] += n;
      }
      for (auto& n : normals) n = glm::normalize(n);
      benchmark::DoNotOptimize(normals.data());
      benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_TubesDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
