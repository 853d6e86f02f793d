// The state of the host's modifier keys as the simulator asks it: true
// while the key is down. A window back end that can read the real keyboard
// installs its reader; otherwise (headless, tests) the state is what was
// last set.
#pragma once

namespace Host {

enum class ModifierKey { kCapsLock, kShift, kControl };

using ModifierKeyReader = bool (*)(ModifierKey key);
// Null goes back to the set state.
void SetModifierKeyReader(ModifierKeyReader reader);

bool ModifierKeyDown(ModifierKey key);
void SetModifierKeyDown(ModifierKey key, bool down);

}  // namespace Host
