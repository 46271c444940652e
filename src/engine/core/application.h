#pragma once
// The running program as game code sees it: quitting, opening links, the frame-rate target and
// where it runs. Opening a link is the platform's job; it installs itself through a hook so the
// engine never depends on platform code.
#include <string>

/// Where the game runs.
enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

/// Program-wide state and requests.
class Application {
public:
    /// Opens a link for the player (installed by the platform's url package).
    using UrlHook = void (*)(const std::string& url);

    static inline int targetFrameRate = 60;  ///< frames per second the window aims for; -1 runs unthrottled
    static inline bool isHeadless = true;    ///< no window: the app clears this when it opens one

    /// Asks the program to end; the frame loop stops after the current frame.
    static void Quit();
    /// True once Quit was called.
    static bool isQuitting() { return quitting_; }
    /// Opens an http(s) link in the player's browser (headless runs only log it).
    static void OpenURL(const std::string& url);
    /// Installs the link opener (null: links are only logged).
    static void SetUrlHook(UrlHook hook) { urlHook_ = hook; }
    /// The platform this build runs on.
    static RuntimePlatform platform();
    /// True on phones and tablets.
    static bool isMobilePlatform();
    /// The game's version ("0.1.0").
    static std::string version();
    /// Forgets a Quit request (a new run, tests).
    static void ResetQuit() { quitting_ = false; }

private:
    static inline bool quitting_ = false;
    static inline UrlHook urlHook_ = nullptr;
};
