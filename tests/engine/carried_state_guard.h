#pragma once
// A fresh start for every test: what outlives a world (registered statics, the engine's
// subsystems, the platform services, the game's process-wide lists) is put back as a new process
// has it. A fixture declares a CarriedStateGuard before its World, so the reset runs before the
// world is built and again once it is gone, after every object's OnDestroy.
#include <gtest/gtest.h>

#include "engine/reflect/static_state.h"
#include "engine/world/carried_state.h"

namespace rrtest {
/// Takes the statics' start values before the first test of the program runs, so a test that
/// writes one without a guard cannot make its value the start value of every later test.
class StartValuesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { rr::TakeStaticStartValues(); }
};

/// Registered once per test program that includes this header.
inline ::testing::Environment* const kStartValues = ::testing::AddGlobalTestEnvironment(new StartValuesEnvironment);

/// Resets carried state when made and when it goes (declare it before the fixture's World).
class CarriedStateGuard {
public:
    CarriedStateGuard() {
        // Naming the environment keeps it in every program that has a guard.
        static_cast<void>(kStartValues);
        rr::ResetCarriedState();
    }
    ~CarriedStateGuard() { rr::ResetCarriedState(); }
    CarriedStateGuard(const CarriedStateGuard&) = delete;
    CarriedStateGuard& operator=(const CarriedStateGuard&) = delete;
};
}  // namespace rrtest
