// A build without the window backend (RR_WINDOW=OFF) has nothing to draw with: the render tests
// report themselves skipped rather than passing.
#include <gtest/gtest.h>

#ifndef RR_HAVE_WINDOW
TEST(RenderTests, NeedTheWindowBackend) { GTEST_SKIP() << "built without the window backend (RR_WINDOW=OFF)"; }
#endif
