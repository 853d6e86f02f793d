// A cluster world's volume set up for persistence (it has a committed table
// and its own roster), with classes 700 to 703 of two words each in the
// running system: what tests of abbreviated classes stored on a volume start
// from. Declare it after the world it sets up.
#pragma once

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

class AbbreviatedClassVolume {
 public:
  explicit AbbreviatedClassVolume(ClusterWorld& world) {
    BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kClassNumberKeyObjectValueHashTableClass, ClassNumberKeyObjectValueHashTableFields::size / 4);
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
    for (uint32_t c = 700; c <= 703; ++c) {
      world.classes.DefineClass(ClassNumber(c), {.precedence = {1}});
      world.SetFixedWords(ClassNumber(c), 2);
    }
    gCurrentCluster = world.NewCluster();
    // Where the running system's formats go when the volume gives its up.
    transientCluster = world.NewCluster();
    // A committed table: the volume takes part in persistence.
    WriteWordField(world.volume, PersistentClusterFields::committedTableOffset,
                   Object_NewNear(kShadowTableClass, world.volume, 0).Value());
    SetMainROMClassCount(0);
  }
  ~AbbreviatedClassVolume() {
    mainRAMVolumeRoster = kNilAddress;
    SetMainROMClassCount(0);
    DeleteAllVolumeRosters();
  }
  AbbreviatedClassVolume(const AbbreviatedClassVolume&) = delete;
  AbbreviatedClassVolume& operator=(const AbbreviatedClassVolume&) = delete;
};
