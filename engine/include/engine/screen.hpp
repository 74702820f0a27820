#pragma once
#include "engine/math.hpp"
namespace engine::screen {
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
int Width();
int Height();
float Dpi();
void SetSize(int width, int height);
void SetDpi(float dpi);
Orientation GetOrientation();
// Portrait keeps height >= width, landscape width >= height (the size is swapped when needed).
void SetOrientation(Orientation o);
Rect SafeArea();
void SetSafeArea(const Rect& r);  // an empty rect means the whole screen
}  // namespace engine::screen
