/*
 * Checks that a LogCapture counts matching lines from its mark on, and that a listener may drop
 * itself during its own call.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace zs {
namespace {

TEST(Log, CaptureCountsLinesSinceMarkAndErrors) {
  LogCapture capture;
  Log::SetStderr(false);
  Log::Info("first line");
  capture.Mark();
  Log::Errorf("bad {} in {}", "field", "scene.json");
  Log::Info("first again");
  Log::SetStderr(true);
  // Counts "first again" alone, as "first line" came before the mark.
  EXPECT_EQ(capture.Count("first"), 1u);
  EXPECT_EQ(capture.CountErrors(), 1u);
  EXPECT_TRUE(capture.Has("bad field in scene.json"));
}

TEST(Log, ListenerMayRemoveItselfWhileCalled) {
  int calls = 0;
  int id = 0;
  // The lambda takes id by reference because AddListener returns it only later.
  id = Log::AddListener([&](LogLevel, std::string_view) {
    ++calls;
    Log::RemoveListener(id);
  });
  Log::SetStderr(false);
  Log::Info("one");
  Log::Info("two");
  Log::SetStderr(true);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace zs
