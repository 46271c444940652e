#pragma once
// The world: owns every object, runs the frame in its fixed order, and keeps the lifecycle rules
// (Awake, OnEnable, Start, the updates, OnDisable, OnDestroy), routines, delayed calls and deferred
// destruction. One world exists at a time; tests make their own.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class Backend;

/// The running game: objects, scenes and the frame loop.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that exists now (asserts there is one).
    static World& Get();
    /// True while a world exists.
    static bool Exists();

    /// Runs one frame of `frameTime` real seconds (capped at 1/3 s).
    void Frame(double frameTime);
    /// Runs n frames of dt each.
    void RunFrames(int n, double dt = 1.0 / 60.0);
    /// Runs frames of dt until `seconds` of real time have passed.
    void RunSeconds(double seconds, double dt = 1.0 / 60.0);

    /// The backend that draws frames (headless when none is set).
    void SetBackend(Backend* b) { backend_ = b; }
    Backend* backend() const { return backend_; }

    // ---- objects ----
    /// Creates an object under a parent (or as a root of the current scene). While a build is
    /// open (BeginBuild) no hooks run until EndBuild.
    GameObject* CreateObject(const std::string& name, Transform* parent);
    /// Destroys an object (with its children) or a component at the end of the frame in which
    /// `delay` seconds of scaled time have passed.
    void Destroy(Object* target, float delay = 0);
    /// Destroys at once, with hooks (scene unload, tests).
    void DestroyImmediate(GameObject* go);
    /// Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject* go);
    /// Root objects in order: the current scene's, then those kept across loads.
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Calls fn on every object, depth first in hierarchy order.
    void ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive = true) const;

    /// Opens a build: created objects and added components get no hooks until EndBuild.
    void BeginBuild() { ++building_; }
    /// Closes a build and runs Awake/OnEnable over the given roots (hierarchy order).
    void EndBuild(const std::vector<GameObject*>& builtRoots);
    /// True while a build is open.
    bool building() const { return building_ > 0; }

    // ---- lifecycle plumbing (called by GameObject and Behaviour) ----
    void OnComponentAttached(Component* c);
    void RefreshSubtree(GameObject* go);
    void RefreshBehaviour(Behaviour* b);

    // ---- routines and delayed calls ----
    bool StartRoutine(Behaviour* owner, Routine&& r);
    void StopRoutines(Behaviour* owner);
    void AddInvoke(Behaviour* owner, const std::string& method, float seconds);
    void CancelInvokes(Behaviour* owner);
    bool HasInvoke(const Behaviour* owner, const std::string& method) const;
    /// Number of routines still running (for tests).
    size_t routineCount() const { return routines_.size(); }
    /// A routine or delayed call still to run, as the state dump lists it.
    struct Pending {
        const Behaviour* owner = nullptr;  ///< the behaviour that started it
        std::string method;                ///< the delayed call's operation; empty for a routine
        WaitKind wait = WaitKind::Scaled;  ///< what it waits for (a delayed call waits for scaled time)
        double until = 0;                  ///< the scaled or real time it waits for; 0 for the next frame
    };
    /// Routines, then delayed calls, still to run, each in the order they were started; those of
    /// behaviours that are gone are left out.
    std::vector<Pending> PendingWork() const;

    // ---- scenes ----
    /// Id given to objects of the scene being built or running now.
    int currentSceneId() const { return sceneId_; }
    /// Destroys every object of the current scene (with hooks) and starts a new scene id.
    void UnloadCurrentScene();
    /// Hook run at step 1 of a frame (the scene manager applies pending loads there).
    void SetSceneStep(std::function<void()> fn) { sceneStep_ = std::move(fn); }

    /// Work queued for the main thread (platform notifications), delivered at step 2.
    void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

    /// Frame-time figures of the last frame, seconds: logic (all but rendering) and rendering.
    double lastLogicSeconds() const { return lastLogic_; }
    double lastRenderSeconds() const { return lastRender_; }

private:
    struct RoutineSlot {
        Handle owner;
        Routine::Handle h;
    };
    struct InvokeSlot {
        Handle owner;
        std::string method;
        double due;
        long long seq;
    };
    struct DestroySlot {
        Handle target;
        double due;
    };

    void RunStarts();
    void RunHook(unsigned bit, void (Behaviour::*hook)());
    void FixedSteps();
    void RunInvokes();
    void RunRoutines();
    void EndOfFrame();
    void DestroyNow(Object* target);
    void DestroyObjectTree(GameObject* go);
    void DetachFromParent(GameObject* go);
    void AddRoot(GameObject* go);
    void Release(const std::vector<Handle>& objects, const std::vector<Handle>& components);
    void ResumeRoutine(size_t idx);

    friend class Transform;
    friend class GameObject;

    Backend* backend_ = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> behaviours_;  // creation order; null where removed
    std::vector<Handle> pendingStart_;
    std::vector<Handle> builtRoots_;       // roots handed to EndBuild, refreshed at the outermost one
    std::vector<Handle> builtBehaviours_;  // behaviours attached while a build was open
    std::vector<Handle> hookScratch_;      // reused snapshot of RunHook
    std::vector<RoutineSlot> routines_;
    std::vector<InvokeSlot> invokes_;
    long long invokeSeq_ = 0;
    std::vector<DestroySlot> destroyQueue_;
    std::vector<std::function<void()>> posted_;
    std::function<void()> sceneStep_;
    double fixedAccumulator_ = 0;
    int building_ = 0;
    int sceneId_ = 1;
    int nextSceneId_ = 2;
    double lastLogic_ = 0, lastRender_ = 0;
};

/// Shorthands for game code, as they read in components.
inline void Destroy(Object* target, float delay = 0) { World::Get().Destroy(target, delay); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }

/// Every component of type T on objects active in the hierarchy (all objects with includeInactive),
/// in hierarchy order; objects being destroyed are left out.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    World::Get().ForEachObject(
        [&](GameObject* g) {
            if (g->destroyed()) return;
            for (T* c : g->GetComponents<T>()) out.push_back(c);
        },
        includeInactive);
    return out;
}
/// The first of FindObjectsOfType, or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    World::Get().ForEachObject(
        [&](GameObject* g) {
            if (!found && !g->destroyed()) found = g->GetComponent<T>();
        },
        includeInactive);
    return found;
}
