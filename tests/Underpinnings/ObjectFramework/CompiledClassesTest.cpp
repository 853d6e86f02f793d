// The classes the build links into System.o, booted: each answers the
// operations its definition gives it.
#include <gtest/gtest.h>

#include <cstdint>

#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "BootWorld.h"

namespace {

// Two classes whose own operations the linked image once lacked, though
// their routines existed: a plain dictionary that answered neither its adds
// nor its finds, and a cache that could not be cleared.
TEST(CompiledClassesTest, TheLinkedPlainDictionaryAndCacheAnswerTheirOwnOperations) {
  BootWorld world(BootImage::kLinked);
  world.harness.PowerOn();
  const RAMReference dictionary = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference key = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference first = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const RAMReference second = Object_NewTransient(kSimpleObjectDictionaryClass, 0);
  const auto get = [&] {
    return RAMReference(uint32_t(ObjectMethod(dictionary.Value(), kGetFromDictionaryOperation, Arguments(key.Value()))));
  };
  EXPECT_TRUE(get().IsNil());
  ObjectMethod(dictionary.Value(), kAddToDictionaryOperation, Arguments(key.Value(), first.Value()));
  EXPECT_EQ(get(), first);
  // The plain dictionary replaces a key's value and destroys the old one.
  ObjectMethod(dictionary.Value(), kAddToDictionaryOperation, Arguments(key.Value(), second.Value()));
  EXPECT_EQ(get(), second);
  EXPECT_FALSE(Object_HasObject(first.Value()));

  NewCacheParameters parameters{2, 4};
  const RAMReference cache = Object_NewTransient(kCacheClass, HostWord(&parameters));
  const RAMReference value = Object_NewTransient(kCachableClass, 0);
  const auto cached = [&] {
    return RAMReference(uint32_t(ObjectMethod(cache.Value(), kGetCacheEntryOperation, Arguments(key.Value(), 7))));
  };
  ObjectMethod(cache.Value(), kNewCacheEntryOperation, Arguments(key.Value(), 7, value.Value()));
  ASSERT_EQ(cached(), value);
  ObjectMethod(cache.Value(), kReleaseCacheEntryOperation, Arguments(key.Value(), 7, value.Value()));
  ObjectMethod(cache.Value(), kClearOperation);
  EXPECT_TRUE(cached().IsNil());
  EXPECT_FALSE(Object_HasObject(value.Value()));
}

}  // namespace
