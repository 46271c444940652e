#include "app/app.h"

#include <cstdio>

namespace rr {
int RunApp(int, char**) {
    std::puts("railrun");
    return 0;
}
}  // namespace rr
