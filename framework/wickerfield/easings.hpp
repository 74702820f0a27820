#pragma once
// The studio set's own easing equations, kept apart from the tween library's
// eases: these take p in [0, 1] and do not clamp.

namespace Wickerfield::Easings {

constexpr float PI = 3.1415927f;
constexpr float HALFPI = 1.5707964f;

enum class Functions {
  Linear = 0,
  QuadraticEaseIn, QuadraticEaseOut, QuadraticEaseInOut,
  CubicEaseIn, CubicEaseOut, CubicEaseInOut,
  QuarticEaseIn, QuarticEaseOut, QuarticEaseInOut,
  QuinticEaseIn, QuinticEaseOut, QuinticEaseInOut,
  SineEaseIn, SineEaseOut, SineEaseInOut,
  CircularEaseIn, CircularEaseOut, CircularEaseInOut,
  ExponentialEaseIn, ExponentialEaseOut, ExponentialEaseInOut,
  ElasticEaseIn, ElasticEaseOut, ElasticEaseInOut,
  BackEaseIn, BackEaseOut, BackEaseInOut,
  BounceEaseIn, BounceEaseOut, BounceEaseInOut,
};

// Applies the function the value names; an unknown value is linear.
float Interpolate(float p, Functions function);

float Linear(float p);
float QuadraticEaseIn(float p);
float QuadraticEaseOut(float p);
float QuadraticEaseInOut(float p);
float CubicEaseIn(float p);
float CubicEaseOut(float p);
float CubicEaseInOut(float p);
float QuarticEaseIn(float p);
float QuarticEaseOut(float p);
float QuarticEaseInOut(float p);
float QuinticEaseIn(float p);
float QuinticEaseOut(float p);
float QuinticEaseInOut(float p);
float SineEaseIn(float p);
float SineEaseOut(float p);
float SineEaseInOut(float p);
float CircularEaseIn(float p);
float CircularEaseOut(float p);
float CircularEaseInOut(float p);
float ExponentialEaseIn(float p);
float ExponentialEaseOut(float p);
float ExponentialEaseInOut(float p);
float ElasticEaseIn(float p);
float ElasticEaseOut(float p);
float ElasticEaseInOut(float p);
float BackEaseIn(float p);
float BackEaseOut(float p);
float BackEaseInOut(float p);
float BounceEaseIn(float p);
float BounceEaseOut(float p);
float BounceEaseInOut(float p);

}  // namespace Wickerfield::Easings
