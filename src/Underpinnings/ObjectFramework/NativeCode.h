// Native code: how a code word stored in the object world reaches a host
// routine.
//
// Native code is not in the 32-bit address space. A method entry's native
// code word is an index into the table of native routines:
//   bit 28 set    system-image code; bits 0-27 index the system routines
//   bit 28 clear  package code; every package's code takes one contiguous
//                 range of indexes from kFirstPackageCode up, so that the
//                 global-pointer table can find a package's globals by the
//                 start of its range, as it does by start address on the
//                 device
// A transition vector pairs a code word with its global data pointer.
//
// Every native routine has one signature: the receiver (an object
// reference, or the class number of a class operation, or an intrinsic's
// first argument), up to 10 further argument words, and the cached register
// (the global data pointer of native code, an automatic accessor's code word,
// a scripted method's script). Argument words are host-width: they carry
// 32-bit values zero-extended, or host pointers to transient C++ records that
// native callers pass (walk parameters, out-records). What is stored in
// simulated memory stays 32-bit; scripts only ever see 32-bit words. The
// operation selector and the starting class of a call travel in the
// dispatcher record (Dispatcher.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "Underpinnings/ObjectFramework/DispatchEpoch.h"

using ArgumentWord = uintptr_t;
using CodeWord = uint32_t;

inline constexpr uint32_t kMaxCallArguments = 10;

struct ArgumentWords {
  ArgumentWord words[kMaxCallArguments] = {};
};

// Host pointers in argument words: the pointer (to a record or a function)
// that a word carries, and the word that carries a pointer.
template <class Pointer>
  requires std::is_pointer_v<Pointer>
Pointer HostPointer(ArgumentWord word) {
  return reinterpret_cast<Pointer>(word);
}
template <class T>
ArgumentWord HostWord(T* pointer) {
  return reinterpret_cast<ArgumentWord>(pointer);
}

// The argument record of every call without arguments: one record in the
// program's constant data, so that such a call builds and clears none.
inline constexpr ArgumentWords kNoArguments{};

using NativeRoutine = ArgumentWord (*)(ArgumentWord receiver, const ArgumentWords& arguments,
                                       uint32_t cachedRegister);

struct TransitionVector {
  CodeWord code = 0;
  uint32_t globalPointer = 0;
};

inline constexpr CodeWord kSystemCodeBit = 1u << 28;
// Every index the code word's 28 low bits can hold. The first 4096 are
// looked up in one step; the others in pages made as routines are entered.
inline constexpr uint32_t kSystemRoutineCapacity = kSystemCodeBit;
inline constexpr uint32_t kDirectSystemRoutines = 4096;
inline constexpr uint32_t kSystemRoutinePageBits = 12;
inline constexpr CodeWord kFirstPackageCode = 0x00010000;
inline constexpr uint32_t kPackageRoutineCapacity = 0x00100000;

constexpr bool IsSystemCode(CodeWord code) { return (code & kSystemCodeBit) != 0; }
constexpr CodeWord SystemCode(uint32_t index) { return kSystemCodeBit | index; }
// The words the table hands out to routines entered by name alone.
inline constexpr CodeWord kFirstNamedRoutineCode = SystemCode(45400);
inline constexpr uint32_t kNamedRoutineCapacity = 100;

class NativeCodeTable {
 public:
  // Enters the routine of a system code word (bit 28 set; any index of its
  // 28 low bits). A null routine clears the entry. Entering the routine the
  // word holds already changes nothing; a word out of range, or one that
  // holds another routine, is refused (a failed check of the simulator build
  // names both routines): false, and the table stays as it was.
  static bool RegisterSystemRoutine(CodeWord code, NativeRoutine routine);
  // Reserves `count` package code words and answers the first; the package
  // then enters its routines. 0 when the table has no more room.
  static CodeWord AllocatePackageCodeRange(uint32_t count);
  static void RegisterPackageRoutine(CodeWord code, NativeRoutine routine);
  // Gives the range back (the package's code was deactivated).
  static void ReleasePackageCodeRange(CodeWord first, uint32_t count);

  // The names the system image's native methods are bound by: a method's
  // code word is a relocation against "Class_Operation", and the binding
  // writes the code word entered under that name. One routine may serve the
  // methods of several classes, so many names can share a code word. A name
  // entered again with the same code word changes nothing; with another one
  // it is refused (a failed check of the simulator build) and keeps its word.
  static bool RegisterRoutineName(const char* name, CodeWord code);
  // Every name entered so far, with its code word.
  static const std::map<std::string, CodeWord>& RoutineNames();
  // The code word entered under a name; 0 for a name never entered.
  static CodeWord CodeWordOfName(const std::string& name);

  // Enters a routine by its "Class_Operation" name alone, for the routines
  // that no code calls by word: a name entered for the first time takes the
  // next free word of the named range below (in the order names are first
  // entered, so every boot of one program gives a name the same word) and
  // keeps it; entering the name again enters the routine at that word.
  // Answers the word, or 0 (a failed check of the simulator build) when the
  // range is used up, or the name or its word holds another routine.
  static CodeWord RegisterNamedRoutine(const char* name, NativeRoutine routine);

  // The routine of a code word. A word that names no routine (a damaged
  // package, a routine not entered) answers the fallback, so that a bad code
  // word runs "method not found" instead of anything else.
  // Entries without a routine hold one that runs the fallback.
  static NativeRoutine Routine(CodeWord code) {
    if (IsSystemCode(code)) [[likely]] {
      uint32_t index = code & ~kSystemCodeBit;
      if (index < kDirectSystemRoutines) [[likely]] return systemRoutines_[index];
      return PagedSystemRoutine(index);
    }
    uint32_t index = code - kFirstPackageCode;
    if (index < packageRoutinesInUse_) return packageRoutines_[index];
    return fallback_;
  }
  static void SetFallbackRoutine(NativeRoutine routine) {
    fallback_ = routine;
    AdvanceDispatchEpoch();
  }

  // Every way ends in a tail call, so that the common one (a system routine
  // of the first 4096) keeps nothing across a call of its own.
  // kReadBeforeTest reads the system routine before its test, at an index
  // the table always holds: the call then goes through a register loaded
  // as soon as the word is, instead of a load folded into the call. The
  // test still decides which routine runs. A caller that ends in the call
  // (a jump of its own) gains nothing from it and passes false.
  template <bool kReadBeforeTest = true>
  static ArgumentWord Call(CodeWord code, ArgumentWord receiver, const ArgumentWords& arguments,
                           uint32_t cachedRegister) {
    // A system routine of the first 4096 in one compare.
    uint32_t system = code - kSystemCodeBit;
    if constexpr (kReadBeforeTest) {
      NativeRoutine routine = systemRoutines_[system % kDirectSystemRoutines];
      if (system < kDirectSystemRoutines) [[likely]]
        return routine(receiver, arguments, cachedRegister);
    } else {
      if (system < kDirectSystemRoutines) [[likely]]
        return systemRoutines_[system](receiver, arguments, cachedRegister);
    }
    // A package routine in one more: a system code word lies far above
    // every package index in use.
    if (uint32_t index = code - kFirstPackageCode; index < packageRoutinesInUse_)
      return packageRoutines_[index](receiver, arguments, cachedRegister);
    if (IsSystemCode(code)) return CallPaged(code & ~kSystemCodeBit, receiver, arguments, cachedRegister);
    return fallback_(receiver, arguments, cachedRegister);
  }

 private:
  static ArgumentWord RunFallback(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t cachedRegister) {
    return fallback_(receiver, arguments, cachedRegister);
  }

  static constexpr std::array<NativeRoutine, kDirectSystemRoutines> AllFallback() {
    std::array<NativeRoutine, kDirectSystemRoutines> routines{};
    routines.fill(&RunFallback);
    return routines;
  }
  // An index of 4096 or more (bits 28 and up are clear).
  static NativeRoutine PagedSystemRoutine(uint32_t index);
  // Where the routine of an index is kept; makes its page when there is none.
  static NativeRoutine* SystemEntry(uint32_t index);
  static ArgumentWord CallPaged(uint32_t index, ArgumentWord receiver, const ArgumentWords& arguments,
                                uint32_t cachedRegister);

  static std::array<NativeRoutine, kDirectSystemRoutines> systemRoutines_;
  static NativeRoutine* packageRoutines_;
  static uint32_t packageRoutinesInUse_;
  static NativeRoutine fallback_;
};
