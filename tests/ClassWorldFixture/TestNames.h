// Texts and object names for tests, standing in for the text layer and the
// clusters' name dictionaries until those exist:
// - a text class (kTestTextClass) whose data are its characters, with the
//   text operations the object runtime sends (HasCharacters, TextLength,
//   CopyText, CopyLine) and the IsTextIdentical intrinsic;
// - a naming cluster class (kNamingClusterClass), a block cluster whose
//   ObjectName and SetObjectName, entered under their own numbers, keep
//   names in a small dictionary here. The real name dictionaries replace it
//   by answering the same operations.
// One TestNames at a time, within a ClusterWorld.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ClassWorldFixture/ClusterWorld.h"

class TestNames {
 public:
  static constexpr ClassNumber kTestTextClass{1396};
  static constexpr ClassNumber kNamingClusterClass{1397};

  explicit TestNames(ClusterWorld& world);
  ~TestNames();
  TestNames(const TestNames&) = delete;
  TestNames& operator=(const TestNames&) = delete;

  // A new text of the world holding the characters.
  RAMReference Text(std::string_view characters);
  // The characters of a text; empty for nil.
  static std::string Characters(RAMReference text);
  RAMReference NewNamingCluster();
  // How many names the dictionary holds, and how often SetObjectName came.
  static size_t NameCount();
  static uint32_t SetObjectNameCalls();

 private:
  ClusterWorld& world_;
};
