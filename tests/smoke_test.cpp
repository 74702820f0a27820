/*
 * Raises an event once and checks the connected handler's sum.
 */
#include <gtest/gtest.h>
#include "engine/event.hpp"
TEST(Smoke, Builds) { engine::Event<int> e; int n = 0; auto c = e.Connect([&](int v){ n += v; }); e.Raise(2); EXPECT_EQ(n, 2); }
