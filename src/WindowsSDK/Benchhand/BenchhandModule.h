// The add-in module: the count of its living objects and of the locks its
// class factory holds, which decide whether it may be unloaded, and the
// module's own file path for its registration.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Benchhand {

class BenchhandModule {
 public:
  void ObjectMade() { ++objects_; }
  void ObjectGone() { --objects_; }
  void Lock() { ++locks_; }
  void Unlock() { --locks_; }
  // No object lives and no lock is held.
  bool CanUnload() const { return objects_.load() == 0 && locks_.load() == 0; }
  int32_t Objects() const { return objects_.load(); }

  // The handle the IDE is given for the module: its load address.
  uintptr_t Instance() const;
  // The full path of the file the module was loaded from ("" when the host
  // cannot tell).
  std::string Path() const;

 private:
  std::atomic<int32_t> objects_{0};
  std::atomic<int32_t> locks_{0};
};

BenchhandModule& TheModule();

// Counts an object of the module for its whole life.
class ModuleObject {
 public:
  ModuleObject() { TheModule().ObjectMade(); }
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;
  ~ModuleObject() { TheModule().ObjectGone(); }
};

}  // namespace Benchhand
