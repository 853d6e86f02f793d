// Every test process of the add-in gets named objects of its own, so that
// the tests running at once never share a link block or an event; they go
// when the process's tests end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Host/HostNamedEvent.h"
#include "Platform/Host/HostNamedMutex.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"

namespace benchhandtest {

inline void RemoveLinkObjects() {
  for (const char* name : {Ide::kLinkBlockName, Ide::kLinkSymbolsName, Ide::kLinkConstantsName})
    Host::RemoveSharedMemory(Ide::LinkObjectName(name));
  for (const char* name : {Ide::kInspectorEventName, Ide::kTestingEventName, Ide::kValidateEventName,
                           Ide::kDisciplineEventName, Ide::kPackageLoadEventName})
    Host::NamedEvent::Remove(Ide::LinkObjectName(name));
  Host::NamedMutex::Remove(Ide::LinkObjectName(Ide::kPackageLoadMutexName));
}

class LinkObjectsScope : public ::testing::Environment {
 public:
  void TearDown() override { RemoveLinkObjects(); }
};

inline std::string ProcessScope() { return "benchhand-test-" + std::to_string(getpid()) + "-"; }

// Sets the scope; called by a static initialiser of each test file before
// any test makes a named object. The scope's objects go at the end.
inline bool ScopeThisProcess() {
  static const bool scoped = [] {
    ::testing::AddGlobalTestEnvironment(new LinkObjectsScope);
    return setenv("TAVEL_NAMED_OBJECT_SCOPE", ProcessScope().c_str(), 1) == 0;
  }();
  return scoped;
}

}  // namespace benchhandtest
