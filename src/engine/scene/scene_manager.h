#pragma once
// Scenes by build index and name. A load replaces the current scene at the start of the next frame;
// a scene that is not in the build list sends the game to the menu instead.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"

/// Progress of an asynchronous scene load.
class AsyncOperation {
public:
    float progress = 0;  ///< 0–1, from the work actually done
    bool isDone = false;
    /// Awaiting an operation in a routine resumes next frame.
    auto operator co_await() const { return NextFrame(); }

    int stage = 0;      ///< loading stage (read, parse, replace); for the scene manager
    std::string scene;  ///< the scene being loaded
};

/// Scene loading.
class SceneManager {
public:
    /// Reads assets/build.json; false with a message when it is missing or malformed.
    static bool LoadBuildList(std::string& error);
    /// Scene names by build index.
    static const std::vector<std::string>& buildList();
    /// Index of a scene in the build list, or -1.
    static int BuildIndexOf(const std::string& name);

    /// Replaces the current scene at the start of the next frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    /// Loads in steps across frames; the replacement happens when it is done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    /// Builds a scene at once (program start and tests); false on error.
    static bool LoadNow(const std::string& name, std::string& error);

    /// Name and build index of the running scene.
    static std::string activeSceneName();
    static int activeSceneIndex();

    /// Set when the start-up or menu scene could not be built: the program must stop.
    static bool fatal();
    static const std::string& fatalError();

    /// Connects to the current world (its frame step 1) and clears pending loads.
    static void Install();
    /// Forgets everything, the build list too (a new process; tests).
    static void Reset();
};
