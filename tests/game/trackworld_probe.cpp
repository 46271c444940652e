// The probe component the track-world tests bind calls to.
#include "engine/reflect/reflect.h"
#include "trackworld_fixture.h"

namespace trackworld {
/// Records each bound call it gets.
class TrackworldProbe : public Behaviour {
public:
    void Hit() { Calls().push_back(gameObject()->name + ".Hit"); }
    void HitWith(int n) { Calls().push_back(gameObject()->name + ".Hit:" + std::to_string(n)); }
    void OnEnable() override { Calls().push_back(gameObject()->name + ".OnEnable"); }
};
}  // namespace trackworld

namespace {
using Probe = trackworld::TrackworldProbe;
}

RR_REFLECT(Probe) {
    rr::Type<Probe>("TrackworldProbe").base<Behaviour>().method("Hit", &Probe::Hit).method("HitWith", &Probe::HitWith);
}
