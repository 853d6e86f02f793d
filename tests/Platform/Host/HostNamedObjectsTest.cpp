// The named events and mutexes that two programs share by name: create or
// open, the automatic reset, the wait for one of several, and a mutex whose
// owner died holding it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostSharedMemory.h"

namespace {

std::string Name(const char* what) { return std::string("Tavel test ") + what + " " + std::to_string(getpid()); }

TEST(HostNamedEventTest, ASecondOpenSharesTheEventAndASetWakesOneWaitOnce) {
  const std::string name = Name("event");
  auto first = Host::NamedEvent::Open(name);
  ASSERT_TRUE(first);
  auto second = Host::NamedEvent::Open(name);
  ASSERT_TRUE(second);
  EXPECT_TRUE(first.value().Created());
  EXPECT_FALSE(second.value().Created());
  EXPECT_FALSE(second.value().IsSet());  // made clear

  first.value().Set();
  first.value().Set();  // still one set
  EXPECT_TRUE(second.value().IsSet());
  EXPECT_TRUE(second.value().Wait(0));
  EXPECT_FALSE(second.value().Wait(0));  // reset by the first wait
  EXPECT_FALSE(first.value().IsSet());
  Host::NamedEvent::Remove(name);
}

TEST(HostNamedEventTest, WaitAnyTakesOnlyTheEventThatIsSet) {
  auto a = Host::NamedEvent::Open(Name("a"));
  auto b = Host::NamedEvent::Open(Name("b"));
  ASSERT_TRUE(a && b);
  std::vector<Host::NamedEvent*> events{&a.value(), &b.value()};
  EXPECT_EQ(Host::NamedEvent::WaitAny(events, 0), -1);
  b.value().Set();
  EXPECT_EQ(Host::NamedEvent::WaitAny(events, 0), 1);
  EXPECT_EQ(Host::NamedEvent::WaitAny(events, 0), -1);
  a.value().Set();
  b.value().Set();
  EXPECT_EQ(Host::NamedEvent::WaitAny(events, 0), 0);  // the first in order
  EXPECT_EQ(Host::NamedEvent::WaitAny(events, 0), 1);
  Host::NamedEvent::Remove(Name("a"));
  Host::NamedEvent::Remove(Name("b"));
}

// A child process sets the event the parent made; the parent sees it.
TEST(HostNamedEventTest, AnotherProcessSetsTheEvent) {
  const std::string name = Name("shared");
  auto parent = Host::NamedEvent::Open(name);
  ASSERT_TRUE(parent);
  const pid_t child = fork();
  if (child == 0) {
    auto opened = Host::NamedEvent::Open(name);
    if (!opened || opened.value().Created()) _exit(1);
    opened.value().Set();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(parent.value().Wait(0));
  Host::NamedEvent::Remove(name);
}

TEST(HostNamedMutexTest, AMutexWhoseOwnerDiedCanBeTakenAgain) {
#if defined(TAVEL_UNDER_EMULATOR)
  GTEST_SKIP() << "qemu's user mode keeps no robust-mutex list, so a dead owner's mutex is never handed on";
#endif
  const std::string name = Name("mutex");
  auto mutex = Host::NamedMutex::Open(name);
  ASSERT_TRUE(mutex);
  EXPECT_TRUE(mutex.value().Created());
  const pid_t child = fork();
  if (child == 0) {
    auto opened = Host::NamedMutex::Open(name);
    if (!opened || opened.value().Created() || !opened.value().Lock()) _exit(1);
    _exit(0);  // dies holding it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(mutex.value().Lock());
  mutex.value().Unlock();
  EXPECT_TRUE(mutex.value().Lock());  // consistent again
  mutex.value().Unlock();
  Host::NamedMutex::Remove(name);
}

// The scope goes in front of every named object's name, so that the
// programs of two tests running at once never meet.
TEST(HostNamedObjectScopeTest, TheScopeGoesInFrontOfTheName) {
  ASSERT_EQ(setenv("TAVEL_NAMED_OBJECT_SCOPE", "scope-", 1), 0);
  EXPECT_EQ(Host::SharedMemoryObjectName("a/b"), "/scope-a_b");
  auto event = Host::NamedEvent::Open(Name("scoped"));
  ASSERT_TRUE(event);
  EXPECT_EQ(event.value().ObjectName(), "/scope-" + Name("scoped"));
  Host::NamedEvent::Remove(Name("scoped"));
  unsetenv("TAVEL_NAMED_OBJECT_SCOPE");
  EXPECT_EQ(Host::SharedMemoryObjectName("a/b"), "/a_b");
}

// Programs of one registry share the session's objects; a program of
// another registry, or of none, names them apart.
TEST(HostNamedObjectScopeTest, TheSessionNameCarriesAMarkOfTheRegistry) {
  unsetenv("TAVEL_REGISTRY");
  EXPECT_EQ(Host::SessionObjectName("Benchhand_SharedMemory"), "Benchhand_SharedMemory");
  ASSERT_EQ(setenv("TAVEL_REGISTRY", "/a/registry", 1), 0);
  const std::string first = Host::SessionObjectName("Benchhand_SharedMemory");
  EXPECT_EQ(first, Host::SessionObjectName("Benchhand_SharedMemory"));
  EXPECT_EQ(first.size(), std::string("r01234567-Benchhand_SharedMemory").size());
  EXPECT_TRUE(first.starts_with("r") && first.ends_with("-Benchhand_SharedMemory")) << first;
  ASSERT_EQ(setenv("TAVEL_REGISTRY", "/b/registry", 1), 0);
  EXPECT_NE(Host::SessionObjectName("Benchhand_SharedMemory"), first);
  unsetenv("TAVEL_REGISTRY");
}

}  // namespace
