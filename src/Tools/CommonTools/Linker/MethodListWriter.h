// The method lists of a linked class: which list each method goes into,
// the list layout (count halfword, optional search hint, 8-byte entries)
// and the code kind and code word of each entry.
//
// A list's count halfword carries the number of entries in bits 0-14 and,
// in bit 15, whether every operation number of the class fits in 16 bits;
// the dispatcher trusts the hint's halfword numbers only then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/ByteWeb.h"

class FieldDescriptor;
class LinkedClass;
class LinkedMethod;
class LinkerSegment;

using MethodList = std::vector<LinkedMethod*>;

// Entry code kinds beyond the accessor kinds 0 to 37.
constexpr uint32_t kScriptedMethodCodeKind = 0x40;
constexpr uint32_t kNativeMethodCodeKind = 0x41;

// Sorts the class's methods into its three lists, each in ascending
// operation number, and sets the class's 16-bit flag.
void sortMethods(LinkedClass& linkedClass);

// The accessor code kind for the field's type; an unknown type is
// reported and gives 0.
uint32_t accessorCodeKind(const FieldDescriptor& field, uint32_t flavor, bool isSetter);
// The accessor's code word: the declaring class's layout base number (0
// for class 1) in bits 12 and above, the field's byte offset in the
// instance's layout part below.
uint32_t accessorCodeWord(const FieldDescriptor& field);

void emitMethodEntry(LinkedMethod& method, ByteWeb& web);

// What emitMethodList writes for the list, in bytes.
uint32_t methodListLength(const LinkedClass& linkedClass, const MethodList& list, bool withHint);

// Writes the list at the write point (word-aligned) and patches the
// offset slot with its distance from base, and the second slot, when
// given, with its distance from the second base; an empty list writes
// nothing and patches 0 into the offset slot.
void emitMethodList(const LinkedClass& linkedClass, ByteWeb& web, const MethodList& list, const ByteWebPosition& base,
                    const ByteWebPosition& offsetSlot, const ByteWebPosition* secondBase,
                    const ByteWebPosition* secondOffsetSlot, bool withHint);

// Resolution of the code words, once every block is placed.
//
// A scripted method's code word is its 1-based place in the script
// class's method items; its reference slots in the unlinked and the
// pre-linked block receive the scripted method object.
void resolveScriptedMethod(LinkedMethod& method, LinkerSegment& segment, uint32_t index);

// A method that is neither scripted nor an accessor runs native code,
// found by its method function name "Class_Operation".
bool isNativeMethod(const LinkedMethod& method);
std::string methodFunctionName(const LinkedClass& linkedClass, const LinkedMethod& method);
// Package: appends the native method's name to the package's external
// function names.
void addExternalFunctionName(LinkedMethod& method, LinkedClass& linkedClass);
// Package: the code word becomes the 1-based place of the name among the
// external function names. System image: the code word is 0 and the
// segment's object output gets a relocation against the name at the word
// (its offset from base), one for every method, whatever its name.
void resolveNativeMethodCode(LinkedMethod& method, LinkerSegment& segment, LinkedClass& linkedClass, ByteWeb& web,
                             const ByteWebPosition& base);
// Both for every native method of the class, in item order.
void addExternalFunctionNames(LinkedClass& linkedClass);
void resolveNativeMethods(LinkedClass& linkedClass, LinkerSegment& segment, ByteWeb& web);
