/*
 * Registers both recorder components once, outside the header that tests share.
 */
#include "tests/support/recorder.h"

namespace zs::test {
ZS_REGISTER_COMPONENT(Recorder)
ZS_REGISTER_COMPONENT(EarlyRecorder)
}  // namespace zs::test
