// The names that generated headers use without defining them, in the
// smallest form that lets a C++ file compiled against the headers build:
// the headers' own operating-system definitions stand behind these names.
#pragma once

#include <cstdint>

using Reference = uint32_t;
using StorableReference = uint32_t;
using ClassNumber = uint32_t;
using OperationNumber = uint32_t;
using ClassOperationNumber = uint32_t;
using IntrinsicNumber = uint32_t;
using Boolean = unsigned char;
using Signed = int32_t;
using Unsigned = uint32_t;
using Flags = uint32_t;
using Micron = int32_t;
using Fixed = int32_t;
using SignedShort = int16_t;
using UnsignedShort = uint16_t;
using SignedByte = int8_t;
using UnsignedByte = uint8_t;
using Character = uint16_t;
using OperationSelector = uint32_t;
using ClassSelector = uint32_t;
using ClassOperationSelector = uint32_t;
using IntrinsicSelector = uint32_t;
struct Dot {
  Micron h, v;
};
struct Box {
  Micron left, top, right, bottom;
};

using CodePointer = void (*)();
struct TransitionVector {
  CodePointer code;
  void* globals;
};
using DispatcherAddress = CodePointer;

struct DispatcherParameters {
  OperationNumber operationNumber;
  ClassNumber inheritedOrDelegatedClassNumber;
  CodePointer objectMethodDispatcher;
  CodePointer inheritedObjectMethodDispatcher;
  CodePointer delegatedObjectMethodDispatcher;
  CodePointer classMethodDispatcher;
  CodePointer inheritedClassMethodDispatcher;
  CodePointer delegatedClassMethodDispatcher;
  CodePointer intrinsicDispatcher;
};
extern DispatcherParameters* pDispatcher;

extern DispatcherAddress ObjectMethodDispatcher, InheritedObjectMethodDispatcher, DelegatedObjectMethodDispatcher,
    ClassMethodDispatcher, InheritedClassMethodDispatcher, DelegatedClassMethodDispatcher, IntrinsicDispatcher;

#define Method
// Two steps, so that a class name given as a macro (CURRENTCLASS) expands
// first.
#define ClassNameToNumber(name) ClassNumberOfName(name)
#define ClassNumberOfName(name) name##_
#define DeclareIndexical(symbol) extern Reference symbol;
#define AddressIndexical(symbol) (symbol)
