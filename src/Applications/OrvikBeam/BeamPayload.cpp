/*
 * Turns a card with its packages into one frozen stream and back, handling the packages before the
 * object list in both directions because the list is written and read against them.
 */
#include "Applications/OrvikBeam/BeamPayload.h"

#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

void WriteBeamPayload(FrozenOutput& output, RAMReference packages, RAMReference owned,
                      const BeamPackageWriter& writePackage) {
  // A nil list counts as empty: the word 0 is written and the object list follows at once.
  const uint32_t count = packages.IsNil() ? 0 : uint32_t(ObjectMethod(packages.Value(), kCountOperation));
  output.WriteWord(count);
  for (uint32_t i = 1; i <= count; ++i)
    writePackage(output, i, RAMReference(uint32_t(ObjectMethod(packages.Value(), kAtOperation, Arguments(i)))));
  Flattener_WriteFrozenObjectList(output, owned, packages);
}

BeamPayload ReadBeamPayload(FrozenInput& input, RAMReference near, const BeamPackageReader& readPackage) {
  BeamPayload payload;
  const uint32_t count = input.ReadWord();
  // Tested before the list is made, so failing here leaves nothing to destroy. 256 passes, 257
  // fails.
  if (count > kMostBeamPackages) Fail(iFlattenerDecodingError);
  payload.packages = ObjectList_NewNonOwningList();
  const RAMReference failed = Try([&] {
    for (uint32_t i = 0; i < count; ++i)
      ObjectMethod(payload.packages.Value(), kAddLastOperation, Arguments(readPackage(input).Value()));
    FrozenObjectListRead read;
    // By now the list holds all packages in stream order, as the object list's references into it
    // require.
    read.outList = payload.packages;
    payload.objects = Flattener_ReadFrozenObjectList(input, near, read, &payload.keptEveryPart);
  });
  if (!failed.IsNil()) {
    Object_Destroy(payload.packages);
    // Raised again after the cleanup, so the caller sees the original failure.
    Fail(failed);
  }
  return payload;
}
