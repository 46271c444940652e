#include "engine/core/application.h"

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(Application) {
    rr::Enum<RuntimePlatform>("RuntimePlatform", {{"LinuxPlayer", 0},
                                                  {"WindowsPlayer", 1},
                                                  {"OSXPlayer", 2},
                                                  {"Android", 3},
                                                  {"IPhonePlayer", 4},
                                                  {"WebGLPlayer", 5}});
    rr::Type<Application>("Application")
        .staticField("targetFrameRate", &Application::targetFrameRate)
        .staticReadOnly("isHeadless", &Application::isHeadless);
}

void Application::Quit() {
    if (!quitting_) Debug::Log("Application quit requested");
    quitting_ = true;
}

void Application::OpenURL(const std::string& url) {
    if (urlHook_)
        urlHook_(url);
    else
        Debug::Log("OpenURL (no opener installed): " + url);
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::version() {
#ifdef RR_VERSION
    return RR_VERSION;
#else
    return "0.0.0";
#endif
}
