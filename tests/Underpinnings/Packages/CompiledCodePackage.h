// The parts of a code package that code handlers' tests build by hand: an
// unlinked class with instances whose operation list has n native entries
// (operations 0x100 on), the code words of those entries, and the
// package's internal name in its extra data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/EmbeddedCode.h"

namespace compiled_code_package {

// Room for the name in the package cluster's extra data.
inline constexpr uint32_t kNameRoom = 132;

inline RAMReference NewUnlinkedClass(ClusterWorld& world, RAMReference cluster, uint32_t n) {
  const uint32_t fixed = UnlinkedClassFields::withInstancesSize;
  RAMReference c = world.AddObject(cluster, fixed + 4 + 8 * n, kUnlinkedClassWithInstancesClass);
  Address data = Locator::Of(c).BlockPointer();
  // No other list: a new block's bytes are whatever the heap left there.
  for (uint32_t offset = 0; offset < fixed; offset += 2) Board::Store16(data + offset, 0);
  Board::Store16(data + UnlinkedClassFields::operationsOffset, uint16_t(fixed));
  Board::Store32(data + fixed, MethodData::MakeHeader(false, n, 0));
  for (uint32_t i = 0; i < n; ++i) Board::Store32(data + fixed + 4 + 8 * i, (kNativeMethodKind << 24) | (0x100 + i));
  return c;
}

// Where entry i's code word lies.
inline Address EntryCode(RAMReference unlinked, uint32_t i) {
  return Locator::Of(unlinked).BlockPointer() + UnlinkedClassFields::withInstancesSize + 8 + 8 * i;
}

// A package cluster made with kNameRoom bytes of extra data.
inline void SetName(RAMReference package, const std::string& name) {
  Address extra = Locator::Of(package).BlockPointer() + CodePackageClusterFields::size;
  for (uint32_t i = 0; i < kNameRoom; ++i) Board::Store8(extra + i, i < name.size() ? uint8_t(name[i]) : 0);
}

// A code package cluster of the name and its one compiled class, in
// `cluster`, with n native entries.
inline std::pair<RAMReference, RAMReference> NewCodePackage(ClusterWorld& world, RAMReference cluster, uint32_t n,
                                                            const std::string& name) {
  world.SetFixedWords(kCodePackageClusterClass, CodePackageClusterFields::size / 4);
  world.SetFixedWords(kUnlinkedClassWithInstancesClass, UnlinkedClassFields::withInstancesSize / 4);
  const RAMReference package =
      world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size + kNameRoom);
  SetName(package, name);
  const RAMReference unlinked = NewUnlinkedClass(world, cluster, n);
  WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 1);
  WriteWordField(package, PackageClusterFields::firstCompiledLocatorOffset, unlinked.Value());
  return {package, unlinked};
}

// The embedded-code handler's routines entered for the world's linked
// handler classes, so that handler objects can be made and dispatched.
inline void InstallEmbeddedCodeHandlerClasses(ClusterWorld& world) {
  InstallCodeHandlerRoutines();
  world.SetFixedWords(kEmbeddedCodeClass, kCodeHandlerCodePackageOffset / 4 + 1);
  // The world's linked handler classes take the routines as they are entered.
  world.classes.BindLateRoutines();
}

}  // namespace compiled_code_package
