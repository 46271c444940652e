#include "app/backend_factory.h"

#include "backend/headless/headless_backend.h"

namespace rr {
std::unique_ptr<Backend> CreateBackend(const BackendConfig& config, std::string& error) {
    if (config.headless) return std::make_unique<HeadlessBackend>();
    error = "no window backend in this build; use --headless";
    return nullptr;
}
}  // namespace rr
