#include "engine/platform/native_bridge.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

// A run of hours makes native calls without end: only the latest are kept, in order.
TEST(NativeBridge, KeepsOnlyTheLatestCalls) {
  QuietLog quiet;
  native::ClearCalls();
  native::JavaClass analytics("zs.test.Analytics");
  const int total = static_cast<int>(native::kMaxRecordedCalls) + 10;
  for (int i = 0; i < total; ++i) analytics.CallStatic("track", {i});
  ASSERT_EQ(native::Calls().size(), native::kMaxRecordedCalls);
  EXPECT_EQ(std::get<int>(native::Calls().front().args[0]), 10);
  EXPECT_EQ(std::get<int>(native::Calls().back().args[0]), total - 1);
  native::ClearCalls();
}

}  // namespace
}  // namespace zs::test
