#pragma once
// A call bound in scene data: button clicks, pointer down/up, action lists, key shortcuts.
//   {"target": PATH, "component": TYPE, "call": METHOD, "arg": CONSTANT}
#include <string>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/reflect/type_info.h"

namespace rr {
/// One bound call, checked when read: the type and operation exist and the argument fits.
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string call;
    Arg arg;
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
    const TypeInfo* owner = nullptr;  ///< the type in the chain that declares the operation

    /// Performs the call; does nothing when the target or its component is gone.
    void Invoke() const;
};

/// Performs every call of a list, in order.
void InvokeAll(const std::vector<Binding>& list);

template <>
struct Codec<Binding> {
    static void Read(const json& j, Binding& b, LoadContext& ctx);
    static json Write(const Binding& b);
};
template <>
struct HasOwnCodec<Binding> : std::true_type {};
}  // namespace rr
