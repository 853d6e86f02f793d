#include "Underpinnings/Packages/EmbeddedCode.h"

#include <algorithm>
#include <string>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CodeGlobals.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Workstation/BuiltInDebug/RemoteDebug.h"

namespace {

using F = CodePackageClusterFields;

// The code proper follows one reserved word of the buffer's extra data.
constexpr uint32_t kCodeStartInBuffer = 4;

struct FixUpCodeAddressParameters {
  uint32_t codeBaseAddress;
  Address functionOffsets;  // word 0 the count n, then n offsets
};

// A slot holding function index i (1 to n) gets the function's address; one
// at or above the base is an address already; 0 is no code (a package
// without a constructor or destructor list has them 0); anything else is
// damage.
uint32_t FixUpCodeAddress(uint32_t* slot, void* parameters) {
  const auto& fixUp = *static_cast<const FixUpCodeAddressParameters*>(parameters);
  const uint32_t i = *slot;
  const uint32_t count = Board::Load32(fixUp.functionOffsets);
  if (i >= 1 && i <= count) {
    const uint32_t offset = Board::Load32(fixUp.functionOffsets + 4 * i);
    *slot = offset == kNoFunctionCode ? 0 : fixUp.codeBaseAddress + offset;
  } else if (i != 0 && i < fixUp.codeBaseAddress) {
    Fail(iCannotActivate);
  }
  Intrinsic(kDriveBusyCursorIntrinsic);
  return 0;
}

}  // namespace

void EmbeddedCode_ActivateCode(CodeWord codeStart, uint32_t globals) { AddGPTableEntry(codeStart, globals); }

void EmbeddedCode_DeactivateCode(CodeWord codeStart) { RemoveGPTableEntry(codeStart); }

void EmbeddedCode::ActivateCode() {
  const Address code = Object_PeekExtra(CodeBuffer()) + kCodeStartInBuffer;
  globals_ = NewCodeGlobals(CodePackage());
  EmbeddedCode_ActivateCode(code.Value(), globals_.Value());
}

void EmbeddedCode::DeactivateCode() {
  // The table must not lead to globals that are gone: its entry goes first.
  EmbeddedCode_DeactivateCode(ReadWordField(CodePackage(), F::codeBaseAddress1Offset));
  DisposeCodeGlobals(globals_);
  globals_ = kNilAddress;
}

void EmbeddedCode::TranslateMethodInformation(uint32_t codeBase) {
  const RAMReference information = MethodInformation();
  if (information.IsNil()) return;
  FixUpCodeAddressParameters fixUp{codeBase, Object_PeekExtra(information)};
  CodePackageCluster_EachCodeAddressInPackage(CodePackage(), &FixUpCodeAddress, &fixUp, true, true);
}

void EmbeddedCode::InitializePlatformSpecificGlobals() {
  const uint32_t list = ReadWordField(CodePackage(), F::constructorListOffset);
  if (list == 0) return;
  const uint32_t codeBase = ReadWordField(CodePackage(), F::codeBaseAddress1Offset);
  const Address entries(list);
  const uint32_t count = Board::Load32(entries);
  for (uint32_t i = 1; i <= count; ++i)
    CallConstructor(codeBase + Board::Load32(entries + 4 * i) - kEmbeddedLinkBase, globals_);
}

void EmbeddedCode::CallConstructor(uint32_t code, Address globals) {
  NativeCodeTable::Routine(code)(0, kNoArguments, globals.Value());
}

void EmbeddedCode::TellDebuggerAboutPackage() {
  using M = LoadPackageRemoteDebugMessage;
  std::string name = InternalPackageNameBytes(CodePackage());
  name.resize(std::min<size_t>(name.size(), M::kNameRoom - 1));
  // The message lies in the system's memory for the call; with no room for
  // it the debugger is not told and the code stays loaded.
  const Address message = InternalMalloc(M::kSize);
  if (message.IsNil()) return;
  for (uint32_t i = 0; i < M::kSize; i += 4) Board::Store32(message + i, 0);
  Board::Store32(message, M::kLoadPackage);
  Board::Store32(message + 4, CodePackage().Value());
  Board::Store32(message + 8, ReadWordField(CodePackage(), F::codeBaseAddress1Offset));
  Board::Store8(message + 12, uint8_t(name.size() >> 8));
  Board::Store8(message + 13, uint8_t(name.size()));
  for (size_t i = 0; i < name.size(); ++i) Board::Store8(message + M::kNameOffset + uint32_t(i), uint8_t(name[i]));
  RemoteDebugMessage(message.Value(), uint32_t(name.size()) + M::kLengthBeyondName);
  InternalFree(message);
}

uint32_t EmbeddedCode::EachPotentialObjectInCodeGlobals(PotentialObjectScanFunction function,
                                                        void* parameters) const {
  return ::EachPotentialObjectInCodeGlobals(CodePackage(), globals_, function, parameters);
}
