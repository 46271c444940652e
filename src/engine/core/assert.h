#pragma once
// Always-on assertions: a broken invariant stops the game with a message instead of
// running on into undefined behaviour.
#include <string>

namespace rr {
/// Prints the message with its source location and aborts.
[[noreturn]] void AssertFail(const char* expr, const std::string& msg, const char* file, int line);
}  // namespace rr

#define RR_ASSERT(cond, msg)                                             \
    do {                                                                 \
        if (!(cond)) ::rr::AssertFail(#cond, (msg), __FILE__, __LINE__); \
    } while (0)
