/*
 * Copies seven dispatch code words into the caller's table and answers their count. Callers tell
 * the entries apart by position alone, so the order of the list must not change.
 */
#include "Underpinnings/Packages/DispatcherEntryPoints.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"

uint32_t DispatcherEntryPoints(CodeWord table[kDispatcherEntryPointCount]) {
  using namespace DispatcherCode;
  const CodeWord entries[kDispatcherEntryPointCount] = {
      kDispatchIntrinsic,   kDispatchObjectMethodVector,   kDispatchInheritedObjectMethod,
      kDispatchDelegatedObjectMethod, kDispatchClassMethod, kDispatchInheritedClassMethod,
      kDispatchDelegatedClassMethod,
  };
  for (uint32_t i = 0; i < kDispatcherEntryPointCount; ++i) table[i] = entries[i];
  return kDispatcherEntryPointCount;
}
