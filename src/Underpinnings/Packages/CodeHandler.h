// The run-time half of a package's native code: a code handler serves one
// code package cluster while its classes are started, placing the code and
// keeping every code address the package stores valid for where the code
// buffer lies now.
//
// Placement survives a reset at any store: each step first records the
// pair (from, to) in the package's two code base words (written together,
// CodePackageCluster_UpdateCodeBaseAddresses) and then rewrites only the
// addresses inside the "from" range, so a step cut short is run again by
// the next LockCode without moving any address twice. A move whose target
// range overlaps the addresses the package may hold goes through a
// temporary base outside both.
//
// The platform's share (registering the globals, turning function indexes
// into addresses, telling a debugger) belongs to the subclass: the device's
// embedded code or the simulator's host libraries.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "CodeHandler.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class CodeHandler;

inline constexpr ClassNumber kCodeHandlerClass = CodeHandler_;
inline constexpr OperationNumber kLockCodeOperation = operation_LockCode;
inline constexpr OperationNumber kUnlockCodeOperation = operation_UnlockCode;
inline constexpr OperationNumber kInitializeCodeGlobalsOperation = operation_InitializeCodeGlobals;
inline constexpr uint32_t kCodeHandlerCodePackageOffset = _CodeHandler_codePackage_fixedOffset_;

// The parameter record a handler object is made with.
struct CodeHandlerParameters {
  uint32_t codePackage;
};

// The handler class each build makes (the device's EmbeddedCode unless the
// simulator names its own) and the maker of the host half that does the
// handler's work for an object of that class.
using CodeHandlerMaker = CodeHandler* (*)(RAMReference codePackage);
void SetCodeHandlerKind(ClassNumber handlerClass, CodeHandlerMaker maker);

// A new transient handler object for the package, linked to it both ways
// (the package's codeHandler names it); nil when the package has no code
// buffer.
RAMReference CreateCodeHandler(RAMReference codePackage);
// The host half of a handler object this boot made; null for any other.
CodeHandler* HostCodeHandler(RAMReference handler);
void InstallCodeHandlerRoutines();

// While a package still has its method information, the code addresses it
// stores are function indexes, 1 up to this.
inline constexpr uint32_t kLargestMethodIndex = 0x40000;
// A base that no code buffer lies at: the midway point of an overlapping move.
inline constexpr uint32_t kTemporaryCodeBase = 0x80000000;

uint32_t LargestMethodIndex();

// The cliques a code package's native code imports and nothing supplies:
// neither the running system's exports nor, while the package is not yet
// active, its own. Each such clique name once, one a line, in the order
// the script first names them; nil when every import is met.
RAMReference FindUnresolvedCodeImports(RAMReference package);

// The base a move from `oldBase` to `newBase` of `size` bytes of code may go
// to in one step: newBase, unless [newBase, newBase + size] meets the range
// the stored addresses may hold ([oldBase, oldBase + size], or [oldBase,
// kLargestMethodIndex] while they are indexes), then kTemporaryCodeBase.
uint32_t CalculateSafeTargetAddress(uint32_t oldBase, uint32_t newBase, uint32_t size, bool hasMethodInformation);

class CodeHandler {
 public:
  explicit CodeHandler(RAMReference codePackage) : codePackage_(codePackage) {}
  virtual ~CodeHandler() = default;
  CodeHandler(const CodeHandler&) = delete;
  CodeHandler& operator=(const CodeHandler&) = delete;

  RAMReference CodePackage() const { return codePackage_; }
  RAMReference CodeBuffer() const;
  RAMReference DataInitializationScript() const;
  // Nil once the code was first placed.
  RAMReference MethodInformation() const;
  // The size of the package's global data: word 0 of the script buffer, 0
  // without a script.
  uint32_t GlobalDataSize() const;

  // Locks the code buffer and brings every stored code address to the
  // code's address now (see above); then tells the debugger.
  void LockCode();
  // Tells the debugger, deactivates the code and releases the buffer.
  void UnlockCode();
  // Every stored code address a in [oldStart, oldStart + size), but 0,
  // becomes a + newStart - oldStart.
  void AdjustCodeAddresses(uint32_t newStart, uint32_t size, uint32_t oldStart);
  // Unless the method information is kept: the package forgets it and its
  // block is destroyed.
  void DestroyMethodInformation();

  // The subclass's steps; the base does nothing.
  virtual void TellDebuggerAboutPackage() {}
  virtual void ActivateCode() {}
  virtual void DeactivateCode() {}
  // The package's changes are to be thrown away: a handler whose code the
  // host keeps loaded over the restart forgets it, so that the next
  // activation loads it again. Embedded code keeps nothing.
  virtual void ResetDLL() {}
  virtual bool KeepMethodInformation() { return false; }
  // Turns every stored function index into the address of that function in
  // code placed at `codeBase`.
  virtual void TranslateMethodInformation(uint32_t codeBase) = 0;

  // The package's globals: the script runs into the block the subclass
  // answers, and the subclass finishes them after it (constructors, the
  // host library's own variables).
  virtual Address SpecialGlobalsBaseAddress() { return kNilAddress; }
  // The collector's view of the globals: each word that may be a reference
  // goes to the function; 0 without globals.
  virtual uint32_t EachPotentialObjectInCodeGlobals(PotentialObjectScanFunction, void*) const { return 0; }
  virtual void InitializePlatformSpecificGlobals() {}
  // The script over every region, then InitializePlatformSpecificGlobals;
  // a failed script raises iCannotActivate and leaves what it stored.
  void InitializeCodeGlobals();
  // One patch pass (region masks 3, 5 and 1): raises iCannotActivate on
  // failure, true otherwise.
  bool InitializeGlobalsForReplacementPatchPass();
  bool InitializeGlobalsForAugmentationPatchPass();
  bool InitializeGlobalsForFinalPatchPass();

 private:
  void MoveInterrupted(uint32_t old1, uint32_t old2, uint32_t newBase, uint32_t size, bool first, bool keep);
  void Move(uint32_t old1, uint32_t newBase, uint32_t size, bool first, bool keep);
  void FirstPlacement(uint32_t base, bool keep);
  void SetBases(uint32_t first, uint32_t second) const;

  RAMReference codePackage_;
  bool locked_ = false;
};
