// EmbeddedCode: the code handler of the device, where a package's native
// code runs in place from its locked code buffer. It gives the code its
// globals and enters the pair {code, globals} in the dispatcher's
// global-pointer table, turns the stored function indexes into addresses
// when the code is first placed, runs the package's constructors and tells
// an attached debugger where the code lies.
//
// The package's code is linked for kEmbeddedLinkBase: a link-time address a
// lies at code base + a - kEmbeddedLinkBase once placed.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/CodeHandler.h"
#define TAVEL_GENERATED_HEADER "EmbeddedCode.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kEmbeddedCodeClass = EmbeddedCode_;

inline constexpr uint32_t kEmbeddedLinkBase = 0x10000000;
// The function offset of a function that has no code.
inline constexpr uint32_t kNoFunctionCode = 0xFFFFFFFF;

// The dispatcher's part of activating and deactivating a package's native
// code: `codeStart` is the first code word of the package's code, `globals`
// the address of its global data.
void EmbeddedCode_ActivateCode(CodeWord codeStart, uint32_t globals);
// Removes the range's entry; the caller frees the globals afterwards.
void EmbeddedCode_DeactivateCode(CodeWord codeStart);

// The message that tells a remote debugger where a package's code was
// loaded: type (1, load package), the package's reference, the load
// address, the name's length (16 bits), the name with a zero byte after it.
struct LoadPackageRemoteDebugMessage {
  static constexpr uint32_t kLoadPackage = 1;
  static constexpr uint32_t kNameOffset = 14;
  static constexpr uint32_t kNameRoom = 128;
  // The record rounded up to whole words: the longest name sent (127
  // characters) and the bytes sent beyond it fill it exactly.
  static constexpr uint32_t kSize = (kNameOffset + kNameRoom + 3) & ~3u;
  static constexpr uint32_t kLengthBeyondName = 17;
  static_assert(kNameRoom - 1 + kLengthBeyondName == kSize);
};

class EmbeddedCode : public CodeHandler {
 public:
  using CodeHandler::CodeHandler;

  Address Globals() const { return globals_; }

  void ActivateCode() override;
  void DeactivateCode() override;
  void TranslateMethodInformation(uint32_t codeBase) override;
  Address SpecialGlobalsBaseAddress() override { return globals_; }
  void InitializePlatformSpecificGlobals() override;
  void TellDebuggerAboutPackage() override;
  // The words of the globals that may be references; 0 without globals.
  uint32_t EachPotentialObjectInCodeGlobals(PotentialObjectScanFunction function, void* parameters) const override;

 protected:
  // Runs one constructor: the code at `code`, with `globals` as its global
  // pointer.
  virtual void CallConstructor(uint32_t code, Address globals);

 private:
  Address globals_;
};
