// Test support: packages whose Name answers the text a test keeps for
// them (nil for none), in the place of the name a package's contents keep.
// The package-library table and the host-library handler both ask it.
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace named_package {

inline constexpr CodeWord kNameCode = SystemCode(7590);

inline RAMReference& Name() {
  static RAMReference name;
  return name;
}

// The class's objects answer Name with Name().
inline void DefineClass(ClusterWorld& world, ClassNumber number) {
  NativeCodeTable::RegisterSystemRoutine(
      kNameCode, [](ArgumentWord, const ArgumentWords&, uint32_t) { return ArgumentWord(Name().Value()); });
  world.classes.DefineClass(number,
                            {.precedence = {1}, .operations = {MethodEntry::Make(kNativeMethodKind, kNameOperation.Value(), kNameCode)}});
}

}  // namespace named_package
