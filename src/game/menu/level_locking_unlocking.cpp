#include "game/menu/level_locking_unlocking.h"

#include <string>

#include "engine/core/log.h"
#include "engine/reflect/reflect.h"
#include "game/progress/util.h"

RR_REFLECT(level_locking_unlocking) { rr::Type<level_locking_unlocking>("level_locking_unlocking").base<Behaviour>(); }

void level_locking_unlocking::OnEnable() {
    const int next = Util::GetLevel() + 1;
    Debug::Log("level unlocked" + std::to_string(next));
    Debug::Log("level selected" + std::to_string(Util::selectedlevel));
    // Replaying an older level changes nothing; winning the newest playable one opens the next.
    if (next > Util::selectedlevel) {
        Debug::Log("no need to unlock");
        return;
    }
    Debug::Log(" new level unlock");
    Util::SetLevel(next);
}
