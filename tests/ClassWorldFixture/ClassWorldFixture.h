// An object world (ObjectWorldFixture) with the dispatcher brought up the
// way the bring-up does it (InitializeDispatcher): routines installed, the
// caches, the global-pointer table, the patched-class-list headers and an
// intrinsic table made in the world's heap, an empty class list and direct
// dispatch list (list objects of classes 1101 and 1108). Objects grow
// by moving to a new block of the world, which stands in for the RAM heap's
// resizing. Class objects are made only through ClassWithInstances Init and
// entered with AddLinkedClassesToClassList, as linking does.
//
// Test methods are native routines of their own code words: MethodCode<N>()
// answers the code word of a routine that records its call and answers N.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

// What a class is made of, as linking hands it to Init.
struct ClassParts {
  std::vector<uint32_t> precedence = {};  // implementation superclasses, nearest first
  std::vector<uint32_t> extraInterfaces = {};  // extra interface superclasses
  std::vector<MethodEntry> operations = {};
  std::vector<MethodEntry> classOperations = {};
  std::vector<StorableReference> scripts = {};
  std::vector<MixinFieldsOffset> mixinOffsets = {};
  ClassNumber classOfClass{1300};
};

// One recorded call of a test method.
struct RecordedCall {
  int method;
  ArgumentWord receiver;
  ArgumentWords arguments;
  uint32_t cachedRegister;
  uint32_t selector;
};

class ClassWorldFixture {
 public:
  static constexpr uint32_t kSystemGlobalPointer = 0x00010000;
  // Room for every number the system gives an intrinsic (the contacts'
  // reach past 1800).
  static constexpr uint32_t kIntrinsicCount = 0x800;

  ClassWorldFixture();
  ~ClassWorldFixture();
  ClassWorldFixture(const ClassWorldFixture&) = delete;
  ClassWorldFixture& operator=(const ClassWorldFixture&) = delete;

  ObjectWorldFixture& World() { return world_; }

  // The system's own classes as the build links them (System.o): the same
  // routines installed, a class object for every linked class and the
  // image's intrinsics in the intrinsic table, each native method bound to
  // the routine this program has entered under its name.
  void EnterLinkedSystemClasses();
  // Takes the class out of the class list, as for a system without it.
  static void ForgetClass(ClassNumber number);
  // Binds the system classes' methods and intrinsics whose routines were
  // entered after EnterLinkedSystemClasses, as a boot of the image would
  // have. Each is bound as its name is entered already (the world listens
  // to the native code table's names); this binds any the listener missed.
  void BindLateRoutines();

  // A linked class's parts as linking hands them to Init.
  static ClassParts LinkedClassParts(const LinkedSystemClass& linked);

  // An empty class object (its 12 bytes of fields) given to Init.
  RAMReference NewClassObject(const ClassParts& parts);
  // NewClassObject, then entered in the class list as class `number`.
  RAMReference DefineClass(ClassNumber number, const ClassParts& parts);

  // What a boot does to the dispatcher until the bring-up exists: the main
  // RAM heap taken as it lies, its native blocks deleted, the dispatcher's
  // tables made anew over the class list objects.
  static void RestartDispatcher(RAMReference classListObject, RAMReference directDispatchListObject);

  // The calls of test methods since the last ClearCalls.
  static const std::vector<RecordedCall>& Calls();
  static void ClearCalls();

 private:
  static void InstallSystemRoutines();
  static void BindLateRoutineNamed(const std::string& name, CodeWord code);
  // Binds every late routine `code` finds a word for (it answers 0 for none).
  template <class Code>
  void BindLate(Code code);
  struct LateClass {
    ClassNumber number;
    RAMReference classObject;
    std::vector<LinkedLateRoutine> operations;
    std::vector<LinkedLateRoutine> classOperations;
  };
  ObjectWorldFixture world_;
  std::vector<LateClass> lateClasses_;
  std::vector<LinkedLateRoutine> lateIntrinsics_;
  size_t boundWithRoutines_ = 0;
  std::unordered_set<std::string> lateNames_;  // of the late routines not bound yet
};

namespace class_world_detail {
void Record(int method, ArgumentWord receiver, const ArgumentWords& arguments, uint32_t cachedRegister);
}

template <int N>
ArgumentWord TestMethod(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t cachedRegister) {
  class_world_detail::Record(N, receiver, arguments, cachedRegister);
  return ArgumentWord(N);
}

// A system code word (bit 28) per N, from a range the system's own routines
// do not use.
template <int N>
CodeWord MethodCode() {
  constexpr CodeWord code = SystemCode(4000 + N);
  static_assert(N >= 0 && N < 96);
  NativeCodeTable::RegisterSystemRoutine(code, &TestMethod<N>);
  return code;
}

inline MethodEntry NativeEntry(uint32_t number, CodeWord code) {
  return MethodEntry::Make(kNativeMethodKind, number, code);
}
