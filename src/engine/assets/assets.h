#pragma once
// The shared-asset registry: textures, materials, sprites, meshes and clips by name. Scene data names
// them as "tex:NAME", "mat:NAME", "sprite:NAME", "mesh:NAME", "clip:NAME". Built-in procedural
// assets are registered on first use; an asset that is not registered yet is made by its kind's
// loader (a generator or a file under the assets folder) and then kept.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rr {
/// Shared assets by kind and name.
class Assets {
public:
    /// Makes an asset that is not registered yet; fills `error` and returns null when it cannot.
    template <class A>
    using Loader = std::function<std::shared_ptr<A>(const std::string& name, std::string& error)>;

    /// Registers (or replaces) an asset under its own name.
    template <class A>
    static void Register(std::shared_ptr<A> asset) {
        if (!asset) return;
        table<A>().items[asset->name] = std::move(asset);
    }
    /// The asset with this name: registered, or made by the loader; null with a message otherwise.
    template <class A>
    static std::shared_ptr<A> Find(const std::string& name, std::string& error) {
        EnsureBuiltins();
        auto& t = table<A>();
        auto it = t.items.find(name);
        if (it != t.items.end()) return it->second;
        if (name.empty()) {
            error = "empty asset name";
            return nullptr;
        }
        if (!t.loader) return nullptr;
        std::shared_ptr<A> made = t.loader(name, error);
        if (made) {
            made->name = name;
            t.items[name] = made;
        }
        return made;
    }
    /// The same without a message.
    template <class A>
    static std::shared_ptr<A> Find(const std::string& name) {
        std::string ignored;
        return Find<A>(name, ignored);
    }
    /// True when an asset of this name is registered now (loaders are not asked).
    template <class A>
    static bool IsRegistered(const std::string& name) {
        EnsureBuiltins();
        return table<A>().items.count(name) != 0;
    }
    /// Names of the registered assets of a kind, sorted.
    template <class A>
    static std::vector<std::string> Names() {
        EnsureBuiltins();
        std::vector<std::string> out;
        for (auto& [n, a] : table<A>().items) out.push_back(n);
        return out;
    }
    /// Forgets assets of a kind that nobody else holds (the loader makes them again when named).
    template <class A>
    static void Prune() {
        auto& items = table<A>().items;
        for (auto it = items.begin(); it != items.end();)
            it = it->second.use_count() == 1 ? items.erase(it) : std::next(it);
    }
    /// Sets the loader of a kind (its module does this once, at program start).
    template <class A>
    static void SetLoader(Loader<A> loader) {
        table<A>().loader = std::move(loader);
    }

    /// Adds a function that registers built-in assets; run on first use and after Reset.
    static void AddBuiltins(void (*fn)());
    /// Forgets every asset and registers the built-ins again (a new run, tests).
    static void Reset();
    /// Runs the built-in registrations once.
    static void EnsureBuiltins();

    /// The assets folder (the one scenes are read from).
    static std::string Root();
    /// Points asset and scene files at another folder (tests); empty goes back to the default.
    static void SetRoot(const std::string& dir);
    /// Root() + "/" + relative.
    static std::string PathOf(const std::string& relative);

private:
    template <class A>
    struct Table {
        std::map<std::string, std::shared_ptr<A>> items;
        Loader<A> loader;
        Table() {
            AddClearer([this] { items.clear(); });
        }
    };
    template <class A>
    static Table<A>& table() {
        static Table<A> t;
        return t;
    }
    static void AddClearer(std::function<void()> fn);
};
}  // namespace rr
