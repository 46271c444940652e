/*
 * Keeps the object tree, delivers lifecycle hooks and drives each frame from clocks to rendering
 * and cleanup. objects_ owns the objects, while the root, child and behaviour lists hold plain
 * pointers into them. Since a hook may free other objects, work that spans hooks is mostly kept as
 * handles and resolved again before use. Destruction has two halves: DestroyNow marks the target
 * and runs its hooks, then Release frees the memory. While building_ is above zero, refreshes are
 * queued, and the outermost EndBuild replays them in hierarchy order.
 */
#include "engine/world/world.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "engine/audio/audio_mixer.h"
#include "engine/core/backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/ui_system.h"

namespace {
World* g_world = nullptr;
int g_runningRoutines = 0;  // >0 while RunRoutines walks the list by index

// Clocks add up frame times in floating point and delays arrive as floats (0.1f is a little over
// 0.1): a wait is due once the clock is within this much of its end.
constexpr double kTimeSlack = 1e-5;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

namespace rr::detail {
// Records what a suspended routine waits for, as an end time on the matching clock: 0.5 scaled
// seconds at time 2.0 gives 2.5. The frame number is stored as well, so RunRoutines can hold the
// routine back until a later frame.
void SetWait(Routine::promise_type& p, WaitKind kind, double seconds) {
    p.wait = kind;
    p.frame = Time::frameCount;
    if (kind == WaitKind::Scaled)
        p.until = Time::time + seconds;
    else if (kind == WaitKind::Realtime)
        p.until = Time::unscaledTime + seconds;
    else
        p.until = 0;
}
}  // namespace rr::detail

World::World() {
    RR_ASSERT(g_world == nullptr, "only one world may exist at a time");
    g_world = this;
    Time::Reset();
    Physics::Reset();
    Input::Reset();
    UiSystem::Reset();
    AudioMixer::Reset();
}

// The raised building_ only holds back Awake and OnEnable; OnDisable and OnDestroy still run,
// because DestroyNow calls them directly. g_world is cleared last, so those hooks can still reach
// the world.
World::~World() {
    // A copy, because every root destroyed below is also erased from roots_.
    std::vector<GameObject*> all = roots_;
    ++building_;  // no new hooks while tearing down
    for (GameObject* go : all)
        if (Object::Resolve(go->handle())) DestroyImmediate(go);
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    objects_.clear();
    Physics::Reset();
    UiSystem::Reset();
    AudioMixer::Reset();
    g_world = nullptr;
}

World& World::Get() {
    RR_ASSERT(g_world != nullptr, "no world exists");
    return *g_world;
}

bool World::Exists() { return g_world != nullptr; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name = name;
    // A child takes its parent's scene id, so one created under an object kept across loads is
    // kept too.
    go->sceneId_ = parent ? parent->gameObject()->sceneId_ : sceneId_;
    objects_[go->handle().index] = std::move(owned);
    auto t = std::make_unique<Transform>();
    Transform* tp = t.get();
    t->go_ = go;
    t->type_ = rr::FindTypeOf(typeid(Transform));
    // The transform is added by hand, not through Attach: it is the first component, and the
    // object needs it before it can be placed in the hierarchy.
    go->components_.push_back(std::move(t));
    go->transform_ = tp;
    if (parent) {
        tp->parent_ = parent;
        parent->children_.push_back(tp);
    } else {
        AddRoot(go);
    }
    // The object has no behaviours yet, so this only marks it awake if it is active in the
    // hierarchy, or queues it while a build is open.
    RefreshSubtree(go);
    return go;
}

void World::AddRoot(GameObject* go) {
    // The current scene's roots come first, then those kept across loads.
    auto at = roots_.end();
    // With roots A and B of the scene and K kept (id 0), a new scene root C goes in at K's place:
    // A, B, C, K. A kept root goes to the very end.
    if (go->sceneId_ != 0)
        at = std::find_if(roots_.begin(), roots_.end(), [](GameObject* g) { return g->sceneId_ == 0; });
    roots_.insert(at, go);
}

void World::OnComponentAttached(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    // Only behaviours with a per-frame hook are walked each frame: a level's thousands of coins
    // and colliders must not cost every frame.
    if (b->hookMask_ & (kHookUpdate | kHookFixedUpdate | kHookLateUpdate)) behaviours_.push_back(b);
    // Runs for behaviours without a per-frame hook too, since they still need Awake, OnEnable and
    // Start.
    RefreshBehaviour(b);
}

// Compares the state a behaviour should have with live_, which records whether it has been
// enabled, and calls a hook only on a difference. Repeated calls are therefore harmless: a second
// refresh after SetEnabled(false) finds live_ already false and does nothing.
void World::RefreshBehaviour(Behaviour* b) {
    if (b->destroyed_) return;
    if (building_) {
        builtBehaviours_.push_back(b->handle());  // hooks wait for EndBuild
        return;
    }
    Handle bh = b->handle();
    // enabled_ is not tested here: a disabled behaviour on an active object still gets Awake, but
    // no OnEnable.
    if (b->go_->activeInHierarchy() && !b->awoken_) {
        // Set before the call, so a refresh triggered from inside Awake does not run it a second
        // time.
        b->awoken_ = true;
        b->Awake();
        if (!Object::Resolve(bh)) return;  // Awake freed its own object
    }
    // Worked out after Awake, which may have disabled the behaviour, deactivated the object or
    // destroyed it.
    bool want = b->go_->activeInHierarchy() && b->enabled_ && !b->destroyed_;
    if (want && !b->live_) {
        b->live_ = true;
        // Start is only queued; RunStarts calls it at its place in the frame. A behaviour switched
        // off before then loses its turn and is queued again when it is next enabled.
        if (!b->started_) pendingStart_.push_back(bh);
        b->OnEnable();
    } else if (!want && b->live_) {
        b->live_ = false;
        b->OnDisable();
    }
}

// Brings an object and then its children in line with the current activation, parents first.
// Inactive objects are walked as well, because their live behaviours need OnDisable.
void World::RefreshSubtree(GameObject* go) {
    const Handle gh = go->handle();
    if (building_) {
        builtRoots_.push_back(gh);  // hooks wait for EndBuild
        return;
    }
    auto alive = [gh] { return static_cast<GameObject*>(Object::Resolve(gh)); };
    // Snapshot: hooks may add components or children, or free things at once.
    std::vector<Handle> comps;
    comps.reserve(go->components_.size());
    for (auto& c : go->components_)
        if (dynamic_cast<Behaviour*>(c.get())) comps.push_back(c->handle());
    if (go->activeInHierarchy()) {
        go->awoken_ = true;
        // Every Awake of the object before its first OnEnable.
        for (Handle h : comps) {
            auto* b = static_cast<Behaviour*>(Object::Resolve(h));
            // An Awake may free or deactivate the object; the behaviours after it then stay
            // unawakened until a later refresh.
            if (!alive() || !go->activeInHierarchy()) break;
            if (b && !b->awoken_ && !b->destroyed_) {
                b->awoken_ = true;
                b->Awake();
            }
        }
    }
    for (Handle h : comps) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(h));
        if (!b || !alive()) continue;
        RefreshBehaviour(b);
        // Deactivating the object ends its behaviours' routines. Disabling a single behaviour does
        // not, since SetEnabled goes through RefreshBehaviour alone.
        if (alive() && Object::Resolve(h) && !go->activeInHierarchy()) StopRoutines(b);
    }
    if (!alive()) return;
    // Children are taken as handles too, since a child's hooks may move or free its siblings.
    std::vector<Handle> kids;
    for (Transform* t : go->transform_->children_) kids.push_back(t->gameObject()->handle());
    for (Handle h : kids)
        if (auto* child = static_cast<GameObject*>(Object::Resolve(h))) RefreshSubtree(child);
}

// Builds nest: an inner EndBuild only adds its roots to the queue, and the one that brings
// building_ to zero wakes everything. By then the counter is zero, so refreshes made by the hooks
// run at once.
void World::EndBuild(const std::vector<GameObject*>& builtRoots) {
    RR_ASSERT(building_ > 0, "EndBuild without BeginBuild");
    for (GameObject* g : builtRoots) builtRoots_.push_back(g->handle());
    if (--building_ > 0) return;
    // An inner build's roots wait for the outermost EndBuild, like everything else.
    std::vector<Handle> queued;
    // Both queues are emptied before any hook runs, so a build opened inside a hook starts with
    // its own empty queues.
    queued.swap(builtRoots_);
    std::vector<Handle> attached;
    attached.swap(builtBehaviours_);
    // Objects may have been moved or reordered during the build: wake the topmost queued ones in
    // the order the hierarchy has now, each with its subtree, so parents still come first.
    std::unordered_set<uint32_t> marked;
    for (Handle h : queued)
        if (Object::Resolve(h)) marked.insert(h.index);
    std::unordered_map<const GameObject*, int> rootIndex;
    for (size_t i = 0; i < roots_.size(); ++i) rootIndex[roots_[i]] = static_cast<int>(i);
    std::vector<std::pair<std::vector<int>, Handle>> tops;
    std::unordered_set<uint32_t> taken;
    for (Handle h : queued) {
        auto* g = static_cast<GameObject*>(Object::Resolve(h));
        // An object can be queued several times, for instance by CreateObject and again in
        // builtRoots; only its first entry counts.
        if (!g || !taken.insert(h.index).second) continue;
        bool covered = false;
        for (Transform* a = g->transform_->parent_; a && !covered; a = a->parent_)
            covered = marked.count(a->gameObject()->handle().index) > 0;
        // A queued ancestor will reach this object through its own subtree, so it needs no entry
        // here.
        if (covered) continue;
        // The path is the list of sibling positions from the root down: child 3 of child 0 of root
        // 2 gives {2, 0, 3}. It is built from the bottom up and then reversed.
        std::vector<int> path;
        const Transform* t = g->transform_;
        for (; t->parent_; t = t->parent_) {
            auto& sib = t->parent_->children_;
            path.push_back(static_cast<int>(std::find(sib.begin(), sib.end(), t) - sib.begin()));
        }
        path.push_back(rootIndex[t->gameObject()]);
        std::reverse(path.begin(), path.end());
        tops.emplace_back(std::move(path), h);
    }
    // Comparing paths element by element gives hierarchy order: {0, 5} comes before {1}. All paths
    // are computed before the first hook can change the tree.
    std::sort(tops.begin(), tops.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& top : tops)
        if (auto* g = static_cast<GameObject*>(Object::Resolve(top.second))) RefreshSubtree(g);
    // Components added during the build to objects outside those roots (or switched meanwhile).
    for (Handle h : attached)
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h))) RefreshBehaviour(b);
}

// Only queues the request. The due time is on the scaled clock, so 2 seconds asked for at time 10
// fall due at 12, and a positive delay stands still while the time scale is 0. A negative delay
// counts as 0.
void World::Destroy(Object* target, float delay) {
    if (!target) return;
    destroyQueue_.push_back(DestroySlot{target->handle(), Time::time + std::max(0.0f, delay)});
}

// Acts on the whole tree that go belongs to, not just on go. Scene ids start at 1 and count up, so
// id 0 never matches the scene that UnloadCurrentScene clears.
void World::DontDestroyOnLoad(GameObject* go) {
    GameObject* root = go->transform_->root()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneId_ = 0;
        for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
    // Taken out and added again so that the root moves behind the current scene's roots, the order
    // AddRoot relies on.
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
    AddRoot(root);
}

// Uses its own stack, with roots and children pushed in reverse so that the first is popped first.
// The stack holds plain pointers, so fn must not free objects still to be visited. Children are
// read after fn returns, so ones it adds to that object are visited too.
void World::ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree, so checking activeSelf_ alone is enough to leave
        // out everything inactive in the hierarchy.
        if (!includeInactive && !g->activeSelf_) continue;
        fn(g);
        auto& ch = g->transform_->children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

// Leaves the object in neither a child list nor roots_; the caller has to place it again or free
// it.
void World::DetachFromParent(GameObject* go) {
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& ch = t->parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), t), ch.end());
        t->parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
    }
}

namespace {
// Lists each parent before its children; Release walks the result backwards to free children
// first.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

void World::DestroyObjectTree(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    std::vector<Handle> bs;
    for (GameObject* g : tree) {
        // The whole tree is marked before the first hook, so hooks no longer find these objects by
        // name or tag, and destroying one of them again does nothing.
        g->destroyed_ = true;
        for (auto& c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b->handle());
    }
    // Hooks may free things at once: look every behaviour up again.
    for (Handle h : bs)
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h))) {
            bool wasLive = b->live_;
            // Marked before OnDisable, so switching the behaviour from inside that hook cannot
            // enable it again.
            b->destroyed_ = true;
            b->live_ = false;
            if (wasLive) b->OnDisable();
            if ((b = static_cast<Behaviour*>(Object::Resolve(h)))) {
                // Done after OnDisable, so a delayed call which that hook schedules is dropped as
                // well.
                StopRoutines(b);
                CancelInvokes(b);
            }
        }
    // A second pass, so all the OnDisable calls of the tree come before the first OnDestroy.
    // Behaviours that never had Awake get no OnDestroy.
    for (Handle h : bs)
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h)))
            if (b->awoken_) b->OnDestroy();
}

// Marks the target and runs its hooks but frees nothing; callers pass the handle to Release
// afterwards. A target already marked is left alone, so repeated requests do no harm.
void World::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->destroyed_) return;
        DestroyObjectTree(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(target);
    if (!c || c->destroyed_) return;
    RR_ASSERT(!dynamic_cast<Transform*>(c), "a transform cannot be destroyed on its own");
    c->destroyed_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Handle h = b->handle();
        bool wasLive = b->live_;
        b->live_ = false;
        if (wasLive) b->OnDisable();
        if (!Object::Resolve(h)) return;
        StopRoutines(b);
        CancelInvokes(b);
        if (b->awoken_) b->OnDestroy();
    }
}

// Frees memory once the hooks have run. Components go first, while the object whose list owns them
// still exists; handles that no longer resolve are skipped.
void World::Release(const std::vector<Handle>& objects, const std::vector<Handle>& components) {
    // Nothing may point at what is freed: drop it from the update list first.
    auto gone = [](Behaviour* b) { return b->destroyed_; };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), gone), behaviours_.end());
    for (Handle h : components) {
        auto* c = static_cast<Component*>(Object::Resolve(h));
        if (!c) continue;
        auto& list = c->go_->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    }
    for (Handle h : objects) {
        auto* go = static_cast<GameObject*>(Object::Resolve(h));
        if (!go) continue;
        std::vector<GameObject*> tree;
        // Collected before detaching and erasing, because erasing an object from objects_ destroys
        // it together with its child list.
        CollectSubtree(go, tree);
        DetachFromParent(go);
        // Children first, so a parent's transform outlives its children's.
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) objects_.erase((*it)->handle().index);
    }
}

void World::DestroyImmediate(GameObject* go) {
    // A destroyed object whose memory is still here belongs to a destruction pass under way.
    if (!go || go->destroyed_) return;
    Handle h = go->handle();
    DestroyNow(go);
    Release({h}, {});
}

void World::UnloadCurrentScene() {
    // The roots are gathered as handles first, since hooks may change roots_ or free another root.
    // Memory is released only after the hooks of all of them have run.
    std::vector<Handle> doomed;
    for (GameObject* g : roots_)
        if (g->sceneId_ == sceneId_) doomed.push_back(g->handle());
    for (Handle h : doomed)
        if (auto* g = static_cast<GameObject*>(Object::Resolve(h))) DestroyNow(g);
    Release(doomed, {});
    // Ids count upwards, so the first unload goes from 1 to 2 and a new scene never shares an id
    // with the one just removed.
    sceneId_ = nextSceneId_++;
}

void World::EndOfFrame() {
    // Destroy everything due; hooks run first, memory goes last, so pointers stay valid
    // for every hook of this pass.
    std::vector<Handle> doomedObjects;
    std::vector<Handle> doomedComponents;
    bool any = true;
    // OnDisable and OnDestroy may call Destroy themselves. Requests without a delay are due at
    // once, so passes repeat until one destroys nothing.
    while (any) {
        any = false;
        std::vector<DestroySlot> due;
        std::vector<DestroySlot> later;
        for (auto& d : destroyQueue_) (d.due <= Time::time + kTimeSlack ? due : later).push_back(d);
        // Stored back before any hook runs, so requests made by hooks are added to the remaining
        // ones and not lost.
        destroyQueue_ = std::move(later);
        for (auto& d : due) {
            Object* o = Object::Resolve(d.target);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (go->destroyed_) continue;
                any = true;
                doomedObjects.push_back(d.target);
                DestroyNow(go);
            } else {
                auto* c = static_cast<Component*>(o);
                if (c->destroyed_) continue;
                any = true;
                doomedComponents.push_back(d.target);
                DestroyNow(c);
            }
        }
    }
    if (!doomedObjects.empty() || !doomedComponents.empty()) Release(doomedObjects, doomedComponents);
    // Routines are addressed by index while one runs, so empty slots are only squeezed out when
    // none is running.
    if (!g_runningRoutines) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.h; }),
                        routines_.end());
    }
    // Comes after the destruction hooks, so preferences they change are part of this flush.
    PlayerPrefs::FlushIfDirty();
}

// ---------------------------------------------------------------- frame

void World::RunStarts() {
    // Swapped out first: a behaviour enabled by another's Start lands in the new list and gets its
    // own Start next frame.
    std::vector<Handle> pending;
    pending.swap(pendingStart_);
    for (Handle h : pending) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(h));
        // Enabling, disabling and enabling again before a frame leaves two entries; the first runs
        // Start and the second is skipped by started_.
        if (!b || b->started_ || !b->live_) continue;
        b->started_ = true;
        b->Start();
    }
}

void World::RunHook(unsigned bit, void (Behaviour::*hook)()) {
    // Handles, not pointers: a hook may free others at once (DestroyImmediate, a failed Instantiate).
    std::vector<Handle> snapshot = std::move(hookScratch_);
    snapshot.clear();
    // Requiring started_ means a behaviour enabled during this frame's updates gets none of them
    // before its Start in the next frame.
    for (Behaviour* b : behaviours_)
        if ((b->hookMask_ & bit) && b->live_ && b->started_) snapshot.push_back(b->handle());
    for (Handle h : snapshot) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(h));
        // Checked again because an earlier hook in this walk may have disabled or destroyed this
        // behaviour.
        if (b && b->live_ && !b->destroyed_) (b->*hook)();
    }
    // Handed back so its memory is reused. While it was moved out, a nested RunHook would have
    // worked on a list of its own.
    hookScratch_ = std::move(snapshot);
}

// Turns variable frame time into whole fixed steps and carries the rest over. With a step of 0.02,
// a 0.05 frame runs two steps and keeps 0.01; the next 0.05 frame makes 0.06 and runs three.
// deltaTime holds the step length during the steps and is put back afterwards. The step must be
// above zero, or the loop would not end.
void World::FixedSteps() {
    fixedAccumulator_ += Time::deltaTime;
    float savedDelta = Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime += step;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedStep = true;
        RunHook(kHookFixedUpdate, &Behaviour::FixedUpdate);
        Physics::Step();
        Time::inFixedStep = false;
    }
    Time::deltaTime = savedDelta;
}

void World::Frame(double frameTime) {
    auto t0 = Clock::now();
    // After a 2 second stall the clocks move on by only a third of a second, which also limits how
    // many fixed steps follow. The unscaled clock gets the capped value too, so it can fall behind
    // real time.
    if (frameTime > 1.0 / 3.0) frameTime = 1.0 / 3.0;
    if (frameTime < 0) frameTime = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(frameTime);
    Time::unscaledTime += frameTime;
    double scaled = frameTime * Time::timeScale;
    Time::deltaTime = static_cast<float>(scaled);
    Time::time += scaled;
    AudioMixer::Advance(frameTime);  // sounds run in real time, also while the game is paused

    if (sceneStep_) sceneStep_();               // 1
    std::vector<std::function<void()>> posted;  // 2
    // Swapped out, so work posted by one of these functions is delivered in the next frame.
    posted.swap(posted_);
    for (auto& fn : posted) fn();
    if (backend_) backend_->PollInput();  // 3
    Input::BeginFrame();
    UiSystem::Dispatch();
    // Has to come before the fixed steps and Update, because RunHook passes over behaviours whose
    // Start has not run.
    RunStarts();                               // 4
    FixedSteps();                              // 5
    RunHook(kHookUpdate, &Behaviour::Update);  // 6
    RunInvokes();                              // 7
    RunRoutines();
    RunHook(kHookLateUpdate, &Behaviour::LateUpdate);  // 8
    auto t1 = Clock::now();
    if (backend_) backend_->Render();  // 9
    auto t2 = Clock::now();
    // Comes after rendering, so an object passed to Destroy during this frame is still in place
    // when the frame is drawn.
    EndOfFrame();  // 10
    auto t3 = Clock::now();
    lastLogic_ = Seconds(t1 - t0) + Seconds(t3 - t2);
    lastRender_ = Seconds(t2 - t1);
}

void World::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void World::RunSeconds(double seconds, double dt) {
    // Measures the world's own clock, so the frame cap counts: 1 second with a dt of 0.5 takes
    // three frames of 1/3, not two. The small margin avoids an extra frame when rounding leaves
    // the sum just short. dt must be above zero for the loop to end.
    double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) Frame(dt);
}

// ---------------------------------------------------------------- routines, invokes

bool World::StartRoutine(Behaviour* owner, Routine&& r) {
    if (!r.valid()) return false;
    if (!owner->gameObject()->activeInHierarchy() || owner->destroyed_) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->gameObject()->name +
                        "' is inactive!");
        return false;
    }
    // From here the slot owns the coroutine, and it has to be destroyed by hand wherever the slot
    // is cleared.
    Routine::Handle h = r.Release();
    routines_.push_back(RoutineSlot{owner->handle(), h});
    size_t idx = routines_.size() - 1;
    // The body runs to its first suspension inside this call. The slot is already stored, so a
    // StopRoutines call from the body can find it.
    ResumeRoutine(idx);
    return true;
}

void World::ResumeRoutine(size_t idx) {
    Routine::Handle h = routines_[idx].h;
    Handle owner = routines_[idx].owner;
    // WaitKind::None marks the routine as running until its next wait sets another kind;
    // StopRoutines relies on this to avoid destroying a coroutine that is executing.
    h.promise().wait = WaitKind::None;
    ++g_runningRoutines;
    h.resume();
    --g_runningRoutines;
    // The slot may have moved (routines started inside) or been stopped meanwhile.
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].h == h && routines_[i].owner == owner) {
            if (h.done()) {
                h.destroy();
                routines_[i].h = {};
            }
            return;
        }
    }
    // Stopped while it ran: it was left for us to destroy.
    h.destroy();
}

void World::StopRoutines(Behaviour* owner) {
    Handle oh = owner->handle();
    for (auto& r : routines_) {
        if (!r.h || r.owner != oh) continue;
        Routine::Handle h = r.h;
        // The slot is emptied but not erased, because RunRoutines may be walking the list by
        // index. EndOfFrame removes it later.
        r.h = {};
        // A routine that is running right now is destroyed by ResumeRoutine once it suspends.
        bool running = !h.done() && h.promise().wait == WaitKind::None;
        if (!running) h.destroy();
    }
}

void World::RunRoutines() {
    ++g_runningRoutines;
    // The length is fixed up front, so routines started during the walk are not visited until the
    // next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // A copy, since resuming may start other routines and make the vector reallocate.
        RoutineSlot s = routines_[i];
        if (!s.h) continue;
        if (!Object::Resolve(s.owner)) {
            s.h.destroy();
            routines_[i].h = {};
            continue;
        }
        auto& p = s.h.promise();
        // A routine that began waiting in frame 10 is resumed in frame 11 at the earliest, even
        // when its wait was 0 seconds.
        if (Time::frameCount <= p.frame) continue;
        bool ready = p.wait == WaitKind::NextFrame ||
                     (p.wait == WaitKind::Scaled && Time::time >= p.until - kTimeSlack) ||
                     (p.wait == WaitKind::Realtime && Time::unscaledTime >= p.until - kTimeSlack);
        if (ready) ResumeRoutine(i);
    }
    --g_runningRoutines;
}

// The sequence number only grows. RunInvokes uses it to break ties between equal due times and to
// tell calls added during its own run from older ones.
void World::AddInvoke(Behaviour* owner, const std::string& method, float seconds) {
    invokes_.push_back(InvokeSlot{owner->handle(), method, Time::time + std::max(0.0f, seconds), invokeSeq_++});
}

// Drops all of the owner's delayed calls, whatever their method.
void World::CancelInvokes(Behaviour* owner) {
    Handle h = owner->handle();
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [h](auto& s) { return s.owner == h; }),
                   invokes_.end());
}

bool World::HasInvoke(const Behaviour* owner, const std::string& method) const {
    for (auto& s : invokes_)
        if (s.owner == owner->handle() && s.method == method) return true;
    return false;
}

std::vector<World::Pending> World::PendingWork() const {
    std::vector<Pending> out;
    for (const RoutineSlot& r : routines_) {
        auto* b = static_cast<const Behaviour*>(Object::Resolve(r.owner));
        // Slots already stopped or finished may still be in the list until EndOfFrame, so they are
        // filtered out here.
        if (!r.h || !b || r.h.done()) continue;
        const auto& p = r.h.promise();
        out.push_back(Pending{b, "", p.wait, p.wait == WaitKind::NextFrame ? 0 : p.until});
    }
    for (const InvokeSlot& s : invokes_)
        if (auto* b = static_cast<const Behaviour*>(Object::Resolve(s.owner)))
            out.push_back(Pending{b, s.method, WaitKind::Scaled, s.due});
    return out;
}

void World::RunInvokes() {
    // One call at a time from the live list: a call may cancel others that are due in this frame.
    // Calls scheduled from here wait for the next frame.
    const long long firstNew = invokeSeq_;
    for (;;) {
        size_t next = invokes_.size();
        for (size_t i = 0; i < invokes_.size(); ++i) {
            const InvokeSlot& s = invokes_[i];
            if (s.seq >= firstNew || Time::time < s.due - kTimeSlack) continue;
            // Picks the earliest due time, then the earlier request: of calls due at 2.0 and 1.5,
            // both reached in this frame, 1.5 runs first.
            if (next == invokes_.size() || s.due < invokes_[next].due ||
                (s.due == invokes_[next].due && s.seq < invokes_[next].seq))
                next = i;
        }
        if (next == invokes_.size()) return;
        InvokeSlot s = std::move(invokes_[next]);
        // Removed before the call, so the method may cancel or schedule calls without disturbing
        // this entry.
        invokes_.erase(invokes_.begin() + static_cast<long>(next));
        auto* b = static_cast<Behaviour*>(Object::Resolve(s.owner));
        // Calls to destroyed owners are dropped silently. A disabled behaviour or inactive object
        // still receives its calls, since live_ is not checked.
        if (!b || b->destroyed_) continue;
        if (!rr::CallMethod(b, s.method))
            Debug::LogError("Trying to Invoke method: " + (b->type() ? b->type()->name : std::string("?")) + "." +
                            s.method + " couldn't be called.");
    }
}
