/*
 * Answers program-wide requests: quitting sets a flag for others to poll, links go to an installed
 * hook or the log, and platform and version are fixed at compile time.
 */
#include "engine/core/application.h"

#include "engine/core/log.h"

void Application::Quit() {
    // Repeated calls log once, until ResetQuit clears the flag.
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
    // A target that defines none of the macros above counts as Linux.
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
