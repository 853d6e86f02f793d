// Scripted methods: objects of class ScriptedMethod holding the byte codes
// of a method (their extra part) and the constant pool the byte codes refer
// to. The dispatcher enters every scripted method entry through the
// intrinsic InterpretScript, with the script as cached register and the
// caller's receiver and arguments as its own.
//
// A run copies the byte codes first (into a 256-byte buffer in its frame,
// or a locked buffer for longer scripts), so the script object may move,
// be purged or be destroyed while its code runs. The interpreter state is
// saved around each run, so that a script may call operations that are
// themselves scripts. An exception raised inside the run frees the buffer,
// restores the state and travels on to the script's caller.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ScriptedMethod.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kScriptedMethodClass{294};
inline constexpr IntrinsicNumber kInterpretScriptIntrinsic{0xc8};

// The fixed part: the constant pool (a strong reference), the pool index of
// the signature, and the variable count, which the interpreter does not read.
class ScriptedMethodFields {
 public:
  static constexpr RecordField<uint32_t> constantPoolOffset{_ScriptedMethod_constantPool_fixedOffset_};
  static constexpr RecordField<uint16_t> typeSignatureIndexOffset{_ScriptedMethod_typeSignatureIndex_fixedOffset_};
  static constexpr RecordField<uint16_t> variableCountOffset{_ScriptedMethod_variableCount_fixedOffset_};
  static constexpr uint32_t size = _ScriptedMethod_fixedOffset_ + _ScriptedMethod_leafSize_;
};
static_assert(RecordFieldsFit(ScriptedMethodFields::size, ScriptedMethodFields::constantPoolOffset,
                              ScriptedMethodFields::typeSignatureIndexOffset,
                              ScriptedMethodFields::variableCountOffset));
static_assert(ScriptedMethodFields::constantPoolOffset == 0 && ScriptedMethodFields::typeSignatureIndexOffset == 4 &&
              ScriptedMethodFields::variableCountOffset == 6 && ScriptedMethodFields::size == 8);

// Scripts up to this length run from the frame; longer ones from a locked
// buffer.
inline constexpr uint32_t kScriptFrameBufferSize = 256;

// The signature is a FixedList of VMTypes: one per argument (the receiver
// is argument 1), then the result type. With n arguments, variable 0 is
// the receiver and variable i - 1 argument i (2 to n, at most 16 stored).
// The result is variable 0 for a result type other than void, else 0.
ArgumentWord ScriptedMethod_InterpretScript(ArgumentWord receiver, const ArgumentWords& arguments,
                                            uint32_t scriptedMethod);

// Enters the routines of InterpretScript, ConstantPool's LoadConstant and
// ScriptClass's SingleSuperclassNumber.
void InstallScriptRoutines();
