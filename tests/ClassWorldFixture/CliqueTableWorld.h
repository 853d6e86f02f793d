// A cluster world ready for clique tables: the exceptions the lists and
// hash tables raise exist, a current cluster takes new objects, and the
// table classes a test names get their fixed sizes. Names are built here
// as the tables take them: a length byte, then the characters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

class CliqueTableWorld {
 public:
  // Each pair: a class and its fixed size in bytes. The name table's is
  // always entered.
  explicit CliqueTableWorld(std::initializer_list<std::pair<ClassNumber, uint32_t>> fixedSizes) {
    world.classes.DefineClass(kExceptionClass, {.precedence = {1}});
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    for (const auto& [classNumber, size] : fixedSizes) world.SetFixedWords(classNumber, size / 4);
    gCurrentCluster = world.NewCluster();
    iCannotFindIndex = NewException();
    iCannotFindElement = NewException();
    iCannotUseParameters = NewException();
  }
  ~CliqueTableWorld() { DeleteAllVolumeRosters(); }
  CliqueTableWorld(const CliqueTableWorld&) = delete;
  CliqueTableWorld& operator=(const CliqueTableWorld&) = delete;

  static std::vector<uint8_t> Name(const std::string& text) {
    std::vector<uint8_t> name(text.size() + 1);
    name[0] = uint8_t(text.size());
    for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
    return name;
  }
  static std::string Text(const uint8_t* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

  // A plain object of a class with no format of its own.
  RAMReference NewPlainObject(uint32_t size) { return world.classes.World().NewObject(kExceptionClass, size); }

  ClusterWorld world;

 private:
  static constexpr ClassNumber kExceptionClass{600};
  RAMReference NewException() { return NewPlainObject(8); }
};
