#include "Platform/Host/HostKeyboard.h"

#include <array>
#include <cstddef>

namespace Host {

namespace {
ModifierKeyReader gReader = nullptr;
std::array<bool, 3> gDown = {};
}  // namespace

void SetModifierKeyReader(ModifierKeyReader reader) { gReader = reader; }

bool ModifierKeyDown(ModifierKey key) { return gReader != nullptr ? gReader(key) : gDown[std::size_t(key)]; }

void SetModifierKeyDown(ModifierKey key, bool down) { gDown[std::size_t(key)] = down; }

}  // namespace Host
