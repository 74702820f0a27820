#pragma once
// Frame clocks. Sampled once per frame by the frame loop.
namespace engine::time {
double Time();              // scaled game time since start, seconds
double DeltaTime();         // scaled step of this frame
double UnscaledTime();      // unscaled time since start
double UnscaledDeltaTime();
double RealtimeSinceStartup();
float TimeScale();
void SetTimeScale(float scale);
long FrameCount();          // frames begun so far; 0 before the first frame
double FixedStep();         // game-time step of one frame (1/60 s by default)
void SetFixedStep(double seconds);
}  // namespace engine::time
