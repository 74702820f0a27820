/*
 * Checks value assets as shared state: holders of one pointer see each other's changes, Reset goes
 * back to the current default, and integer increments stop at the top of the range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "framework/kit/value_assets.hpp"

namespace {

TEST(ValueAssets, HoldersOfOneAssetShareItsValue) {
  auto score = std::make_shared<KelvaneKit::IntVar>();
  const auto display = score;  // a second component pointing at the same asset
  score->SetValue(4);
  score->Increment(1);
  EXPECT_EQ(display->Value, 5);

  // Changing the default leaves Value at 5; it becomes 3 only through Reset.
  score->DefaultValue = 3;  // changed in the editor
  score->Reset();
  EXPECT_EQ(display->Value, 3);

  KelvaneKit::IntVar other;
  other.SetValue(*score);
  EXPECT_EQ(other.Value, 3);
}

TEST(ValueAssets, DefaultsAndSaturatingIncrement) {
  EXPECT_EQ(KelvaneKit::IntVar().DefaultValue, 0);
  EXPECT_EQ(KelvaneKit::FloatVar().DefaultValue, 0.0f);
  EXPECT_EQ(KelvaneKit::StringVar().DefaultValue, "");
  EXPECT_EQ(KelvaneKit::Vector3Var().DefaultValue, glm::vec3(0.0f));
  KelvaneKit::QuaternionVar rotation;
  // The glm constructor takes w first, so this is the identity rotation and not a zero quaternion.
  EXPECT_EQ(rotation.DefaultValue, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  rotation.Value = glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
  rotation.Reset();
  EXPECT_EQ(rotation.Value, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  KelvaneKit::IntVar big;
  big.SetValue(INT_MAX - 1);
  // INT_MAX - 1 + 5 would overflow a signed int, which is undefined behaviour, so the sum has to
  // stop at INT_MAX.
  big.Increment(5);
  EXPECT_EQ(big.Value, INT_MAX);
}

}  // namespace
