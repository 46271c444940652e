#include "engine/prefs/player_prefs.h"

void PlayerPrefs::FlushIfDirty() {}
