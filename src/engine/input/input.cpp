/*
 * Keeps key state in file-level arrays indexed by Key, and pointer state in the class's static
 * lists. Queueing only appends; BeginFrame then clears the last frame's edges, deltas and released
 * pointers before it replays the queue, while held keys and pressed pointers carry over. Slot 0
 * (None) stands for no key and is never set, so one index check filters out invalid keys. The
 * Codec that reads and writes keys in scene data is built on the name lookup at the end.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {
constexpr int kKeyCount = static_cast<int>(Key::Count);

// Indexed by Key; order follows the enumeration.
// clang-format off
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right",
    "Space", "Escape", "Return", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket", "RightBracket",
    "Backslash", "Backquote",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(kKeyNames[kKeyCount - 1][0] == 'F' && kKeyNames[kKeyCount - 1][2] == '2', "key names out of step");

// held lasts from press to release; down and up are edges that BeginFrame clears before applying
// new events.
struct KeyState {
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
};
KeyState g_keys;

// Folds None and out-of-range values into slot 0, so the result can always index the arrays.
int Index(Key k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount ? i : 0;
}

std::string Lower(const std::string& s) {
    std::string out = s;
    // The unsigned char cast matters: tolower is undefined for negative values, which plain char
    // can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

namespace rr {
void Codec<Key>::Read(const json& j, Key& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a key name, found " + JsonKind(j));
    Key k = Input::KeyFromName(j.get<std::string>());
    // KeyFromName returns None both for "none" and for an unknown name, so the text itself tells
    // them apart. On an error v keeps its old value.
    if (k == Key::None && Lower(j.get<std::string>()) != "none")
        return ctx.Error("unknown key '" + j.get<std::string>() + "'");
    v = k;
}

json Codec<Key>::Write(Key v) { return Input::KeyName(v); }
}  // namespace rr

void Input::Reset() {
    g_keys = KeyState{};
    queue_.clear();
    pointers_.clear();
    frameEvents_.clear();
    screenSize = Vec2(1920, 1080);
    mousePosition = Vec2(0, 0);
}

void Input::QueueKey(Key key, bool down) {
    if (Index(key) == 0) return;
    queue_.push_back(Queued{true, key, down, {}});
}

void Input::QueuePointer(int id, PointerPhase phase, Vec2 screenPos) {
    queue_.push_back(Queued{false, Key::None, false, PointerEvent{id, phase, screenPos}});
}

void Input::BeginFrame() {
    g_keys.down.fill(false);
    g_keys.up.fill(false);
    frameEvents_.clear();
    // Released pointers stay listed through the frame of their release so readers can see it, and
    // are dropped here at the start of the next.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.pressed; }),
                    pointers_.end());
    for (Pointer& p : pointers_) {
        p.delta = Vec2(0, 0);
        p.pressedThisFrame = p.releasedThisFrame = false;
    }

    std::vector<Queued> q;
    q.swap(queue_);
    for (const Queued& e : q) {
        if (e.isKey) {
            int i = Index(e.key);
            // Auto-repeat from the system arrives as more downs while held: not a new press.
            if (e.down && !g_keys.held[i]) {
                g_keys.held[i] = true;
                g_keys.down[i] = true;
            } else if (!e.down && g_keys.held[i]) {
                // A press and release queued for the same frame leave both down and up set with
                // held false, so a quick tap still shows in GetKeyDown.
                g_keys.held[i] = false;
                g_keys.up[i] = true;
            }
            continue;
        }
        const PointerEvent& pe = e.pointer;
        frameEvents_.push_back(pe);
        mousePosition = pe.position;
        // Only a pressed entry matches, so a Down that follows an Up in the same frame starts a
        // new entry and keeps the released one.
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const Pointer& p) { return p.id == pe.id && p.pressed; });
        switch (pe.phase) {
            case PointerPhase::Down:
                if (it == pointers_.end()) {
                    Pointer p;
                    p.id = pe.id;
                    p.position = pe.position;
                    p.pressedThisFrame = true;
                    pointers_.push_back(p);
                } else {
                    // A second Down for a pointer already pressed counts as movement, with no new
                    // press edge.
                    it->delta += pe.position - it->position;
                    it->position = pe.position;
                }
                break;
            case PointerPhase::Move:
                // With no pressed entry this is hovering: only mousePosition and the raw event
                // list change.
                if (it != pointers_.end()) {
                    // Deltas add up over the frame's events: x going 10, 14, 20 gives 4 + 6 = 10.
                    // The delta must be taken before position is overwritten.
                    it->delta += pe.position - it->position;
                    it->position = pe.position;
                }
                break;
            case PointerPhase::Up:
                if (it != pointers_.end()) {
                    it->delta += pe.position - it->position;
                    it->position = pe.position;
                    // The entry is marked, not erased, so releasedThisFrame and the final position
                    // can be read this frame.
                    it->pressed = false;
                    it->releasedThisFrame = true;
                }
                break;
        }
    }
}

bool Input::GetKey(Key key) { return Index(key) && g_keys.held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return Index(key) && g_keys.down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return Index(key) && g_keys.up[Index(key)]; }

bool Input::anyKeyDown() {
    return std::any_of(g_keys.down.begin(), g_keys.down.end(), [](bool b) { return b; });
}

const Pointer* Input::GetPointer(int id) {
    // A finger lifted and put down again in one frame leaves two entries: the live one wins.
    const Pointer* found = nullptr;
    for (const Pointer& p : pointers_)
        if (p.id == id && (!found || p.pressed)) found = &p;
    return found;
}

// Tries the KeyName spellings first, then the aliases, then the prefixed digits; the first match
// wins.
Key Input::KeyFromName(const std::string& name) {
    std::string n = Lower(name);
    if (n.empty()) return Key::None;
    // Starts at 1, so "none" matches nothing and falls through to the final Key::None.
    for (int i = 1; i < kKeyCount; ++i)
        if (n == Lower(kKeyNames[static_cast<size_t>(i)])) return static_cast<Key>(i);
    static const std::pair<const char*, Key> kAliases[] = {
        {"enter", Key::Return},        {"esc", Key::Escape},      {"back", Key::Escape},
        {"uparrow", Key::Up},          {"downarrow", Key::Down},  {"leftarrow", Key::Left},
        {"rightarrow", Key::Right},    {"shift", Key::LeftShift}, {"ctrl", Key::LeftControl},
        {"control", Key::LeftControl}, {"alt", Key::LeftAlt},
    };
    for (auto& [alias, key] : kAliases)
        if (n == alias) return key;
    // "Alpha0".."Alpha9" and "Digit0".."Digit9" name the number row.
    for (const char* prefix : {"alpha", "digit"}) {
        std::string p = prefix;
        // Exactly one digit may follow the prefix: "alpha7" has 5 + 1 characters and gives Digit0
        // + 7, while "alpha10" is rejected. This relies on Digit0 to Digit9 being consecutive in
        // Key.
        if (n.size() == p.size() + 1 && n.compare(0, p.size(), p) == 0 && n.back() >= '0' && n.back() <= '9')
            return static_cast<Key>(static_cast<int>(Key::Digit0) + (n.back() - '0'));
    }
    return Key::None;
}

// An out-of-range key reads as "None".
const char* Input::KeyName(Key key) { return kKeyNames[static_cast<size_t>(Index(key))]; }
