// WindowsDLL: the simulator's code handler. A package's native code is a
// host library: activation writes the library image the package carries to
// a temporary host file and loads it, translation resolves the package's
// method symbols by name and gives each a package code word of the range
// the activation takes, and the library's `pDispatcher` and
// "_specialGlobals_" variables receive the record it calls the system
// through (Environments/Windows/PackageLibrary.h) and the address of the
// package's globals in the simulated memory.
//
// Method information, big-endian: word 0 the symbol count n; for symbol i
// (1 to n) the word at 8i - 4 (its function index in the package, its code
// word once translated) and the offset of its zero-terminated name at 8i,
// counted from the name area at 4 + 8n.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/CodeHandler.h"
#define TAVEL_GENERATED_HEADER "WindowsDLL.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kWindowsDLLClass = WindowsDLL_;

// Makes WindowsDLL the handler class of the simulator's code packages.
void InstallWindowsDLLHandlers();

class WindowsDLL : public CodeHandler {
 public:
  using CodeHandler::CodeHandler;
  ~WindowsDLL() override;

  // The name the host knows the package by: its Name as the host's table
  // keeps it (PackageHostName), cut to the table's 62 characters. `exact`
  // tells whether nothing was cut or replaced.
  std::string HostName(bool* exact = nullptr) const;

  void* Instance() const { return instance_; }
  // The library file this activation loaded: the handler's temporary file,
  // or the host's file beside the package file; null for none.
  const char* DLLName() const {
    if (dllName_ != nullptr) return dllName_;
    return libraryPath_.empty() ? nullptr : libraryPath_.c_str();
  }
  bool OwnsLibraryFile() const { return dllName_ != nullptr; }
  Address Globals() const { return globals_; }
  CodeWord FirstCodeWord() const { return codeRange_; }

  // Fails with iCannotActivate.
  void ActivateCode() override;
  void DeactivateCode() override;
  // Forgets the loaded library without unloading it; the host forgets the
  // module it keeps for the package's name too, unless that name was cut
  // or changed.
  void ResetDLL() override;
  void TranslateMethodInformation(uint32_t codeBase) override;
  bool KeepMethodInformation() override { return true; }
  Address SpecialGlobalsBaseAddress() override;
  void InitializePlatformSpecificGlobals() override;
  // The library's two marked data ranges (host words), then the globals.
  uint32_t EachPotentialObjectInCodeGlobals(PotentialObjectScanFunction function, void* parameters) const override;

 private:
  bool CarriesImage() const;
  void LoadOwnImage(const std::string& name, Address image, uint32_t size);
  void LoadQueuedLibrary(const std::string& name);
  [[noreturn]] static void CannotOpenLibrary();
  void* FindDLLSymbol(const char* name) const;
  void ReleaseCodeRange();
  void ForgetTemporaryFile();
  uint32_t EachPotentialObjectInDLLRange(PotentialObjectScanFunction function, void* parameters, const char* first,
                                         const char* last) const;

  void* instance_ = nullptr;
  char* dllName_ = nullptr;  // the temporary file, owned
  std::string libraryPath_;  // else the host's library file, never deleted here
  Address globals_;
  CodeWord codeRange_ = 0;
  uint32_t codeRangeCount_ = 0;
};
