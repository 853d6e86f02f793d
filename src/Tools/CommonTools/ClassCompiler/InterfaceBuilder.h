// One interface declaration in progress: the items of each kind at their
// indexes, the hard-wired base numbers, and the numbering of the members
// when the declaration ends (the builder is destroyed).
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Underpinnings/DataStructures/RangeMap.h"

class ClassCompiler;
class InterfaceDescriptor;
class PackageEntry;

// The getter of one run (ClassCompilerRun) awaiting its setter, and the
// numbers its interfaces took, by kind.
struct InterfaceNumbering {
  InterfaceNumbering() = default;
  ~InterfaceNumbering() { delete[] pendingGetterName; }
  InterfaceNumbering(const InterfaceNumbering&) = delete;
  InterfaceNumbering& operator=(const InterfaceNumbering&) = delete;
  bool pendingGetter = false;
  char* pendingGetterName = nullptr;
  RangeMap taken[4];
};

// The four kinds of an interface that can be hard-wired, in checking order.
enum class InterfaceKind { classes, operations, classOperations, intrinsics, indexicals };

class InterfaceBuilder {
 public:
  InterfaceBuilder(ClassCompiler* context, const char* name, const char* messageText);
  ~InterfaceBuilder();
  InterfaceBuilder(const InterfaceBuilder&) = delete;
  InterfaceBuilder& operator=(const InterfaceBuilder&) = delete;

  void setClassNumberStart(int32_t n) { setStart(InterfaceKind::classes, n); }
  void setOperationNumberStart(int32_t n) { setStart(InterfaceKind::operations, n); }
  void setClassOperationNumberStart(int32_t n) { setStart(InterfaceKind::classOperations, n); }
  void setIntrinsicNumberStart(int32_t n) { setStart(InterfaceKind::intrinsics, n); }

  void addClass(const char* name, int32_t index);
  void addOperation(const char* name, int32_t index);
  void addClassOperation(const char* name, int32_t index);
  void addIntrinsic(const char* name, int32_t index);
  void addIndexical(const char* name, int32_t index);
  // The index that the next item of the kind gets when none is written.
  int32_t nextIndex(InterfaceKind kind) const { return next[static_cast<int>(kind)]; }

  void checkHardwiredRanges();

  ClassCompiler* context;
  InterfaceDescriptor* interface;
  PackageEntry* definition;
  bool abandoned = false;

 private:
  void setStart(InterfaceKind kind, int32_t n);
  // Common steps before an item is entered; false when it is refused.
  bool admit(InterfaceKind kind, const char* name, int32_t index);
  template <class T>
  void enter(List<T>& list, int32_t index, T item);
  bool pairsWithPendingGetter(class OperationDescriptor* operation);

  uint32_t start[4] = {0, 0, 0, 0};
  int32_t next[5] = {1, 1, 1, 1, 1};
  // The highest index written of each kind, for the range check.
  int32_t highest[4] = {0, 0, 0, 0};
};
