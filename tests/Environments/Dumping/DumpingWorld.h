// What the dump tests share: the booted linked image with the debug log in
// memory, and a print function that collects what a writer prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "../Windows/SimulatorWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace dumping {

// What the writers printed since the last Take.
inline std::string& Printed() {
  static std::string printed;
  return printed;
}
inline void Collect(const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  Printed() += buffer;
}
inline std::string Take() {
  std::string printed;
  printed.swap(Printed());
  return printed;
}

inline std::string Characters(RAMReference text) {
  std::string characters;
  for (char16_t c : TextCharacters(text)) characters.push_back(c < 0x80 ? char(c) : '?');
  return characters;
}
inline RAMReference TextOf(const std::u16string& characters) { return NewTextOfCharacters(characters); }

// The reports the code made since the mark.
inline std::vector<std::string> ReportsSince(size_t mark) {
  const std::vector<std::string>& all = FailedChecksReported();
  return {all.begin() + std::min(mark, all.size()), all.end()};
}

class DumpingWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kSimulatorBuild) GTEST_SKIP() << "the dumps are the simulator's";
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    ClearDebugLog();
    Take();
  }

  SimulatorWorld world;
};

}  // namespace dumping
