// The exception objects of the system image and the boot's try stack, as
// the bring-up provides them, for tests in a fixture world: each exception
// is an object of its own class (the out-of-memory one of class 609, the
// unknown exception an Announcement, class 314, since recovery announces
// it), and the try stack is the boot's, empty.
#pragma once

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/TryStack.h"

inline constexpr ClassNumber kTestExceptionClass{600};
inline constexpr ClassNumber kAnnouncementClass{314};

inline void InstallSystemExceptions(ObjectWorldFixture& world) {
  InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
  iExceptionStackOverflow = world.NewObject(kTestExceptionClass, 8);
  iSystemUnknownException = world.NewObject(kAnnouncementClass, 8);
  iSilentException = world.NewObject(kTestExceptionClass, 8);
  iSilentExceptionWithMessage = world.NewObject(kTestExceptionClass, 8);
  iClassNotInstalled = world.NewObject(kTestExceptionClass, 8);
  iCannotFindMixin = world.NewObject(kTestExceptionClass, 8);
  iCannotFindObject = world.NewObject(kTestExceptionClass, 8);
  iTryingToModifyUnmodifiableObject = world.NewObject(kTestExceptionClass, 8);
  iCannotIntegrateVolume = world.NewObject(kTestExceptionClass, 8);
  iBadObjectFormat = world.NewObject(kTestExceptionClass, 8);
  iCannotAllocateRegion = world.NewObject(kTestExceptionClass, 8);
  iCannotUseParameters = world.NewObject(kTestExceptionClass, 8);
  iCannotFindRegion = world.NewObject(kTestExceptionClass, 8);
  iCannotAllocateMemory = world.NewObject(kOutOfMemoryExceptionClass, 8);
  iStreamError = world.NewObject(kTestExceptionClass, 8);
}
