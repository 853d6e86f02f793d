/*
 * Resolves a name by a linear scan of the registered entries, so the first match wins, and reads
 * or writes through the pointer to its global.
 */
#include "BuildingBlocks/Text/IndexicalByName.h"

#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

RAMReference* GlobalNamed(std::string_view name) {
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (name == indexical.name) return indexical.global;
  // Both callers test for this null before dereferencing.
  return nullptr;
}

}  // namespace

RAMReference IndexicalByName(std::string_view name) {
  RAMReference* global = GlobalNamed(name);
  return global == nullptr ? nilObject : *global;
}

bool SetIndexicalByName(std::string_view name, RAMReference value) {
  RAMReference* global = GlobalNamed(name);
  if (global == nullptr) return false;
  *global = value;
  return true;
}
