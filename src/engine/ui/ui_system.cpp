#include "engine/ui/ui_system.h"

void UiSystem::Reset() {}
void UiSystem::Dispatch() {}
