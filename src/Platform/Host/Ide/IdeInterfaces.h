// The interfaces through which the IDE and an add-in module call each
// other, as far as the add-in uses them: every object counts its references
// and answers for the interfaces it has by identifier. Texts are UTF-8.
// The identifiers are this stand-in's own.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/Ide/IdeResult.h"

namespace Ide {

class Unknown {
 public:
  // Hands out the object as the interface `iid` with a reference taken, or
  // answers kNoInterface and clears `object`.
  virtual HResult QueryInterface(const Guid& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  // The object goes when its last reference does; the count left.
  virtual uint32_t Release() = 0;

 protected:
  ~Unknown() = default;
};

// Makes `object` the factory's, the add-in's or the IDE's interface.
class ClassFactory : public Unknown {
 public:
  virtual HResult CreateInstance(Unknown* outer, const Guid& iid, void** object) = 0;
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~ClassFactory() = default;
};

// Automation by name: a caller finds a method's dispatch id by name and
// calls it; the add-in's methods take no arguments.
class Dispatch : public Unknown {
 public:
  virtual HResult GetIdOfName(const std::string& name, int32_t* dispid) = 0;
  virtual HResult Invoke(int32_t dispid) = 0;

 protected:
  ~Dispatch() = default;
};

// The add-in object the IDE connects.
class AddIn : public Unknown {
 public:
  virtual HResult OnConnection(Unknown* application, bool firstTime, int32_t cookie, bool* connected) = 0;
  virtual HResult OnDisconnection(bool lastTime) = 0;

 protected:
  ~AddIn() = default;
};

// Objects whose events others subscribe to: `Advise` answers the cookie
// that `Unadvise` takes.
class ConnectionPoints : public Unknown {
 public:
  virtual HResult Advise(const Guid& events, Unknown* sink, uint32_t* cookie) = 0;
  virtual HResult Unadvise(const Guid& events, uint32_t cookie) = 0;

 protected:
  ~ConnectionPoints() = default;
};

// The IDE's debugger object.
class Debugger : public ConnectionPoints {
 public:
  // Steps the program being debugged into the next line, or to the next
  // stop it makes on its own first; returns once it has stopped again.
  virtual HResult StepInto() = 0;

 protected:
  ~Debugger() = default;
};

// The IDE's application object.
class Application : public ConnectionPoints {
 public:
  // The add-in's module, its command dispatch object, the bitmap numbers of
  // its medium and large glyphs, and its cookie.
  virtual HResult SetAddInInfo(uintptr_t module, Dispatch* commands, int32_t mediumBitmap, int32_t largeBitmap,
                               int32_t cookie) = 0;
  // Registers a command; `text` is its name followed by
  // "\nbutton\nstatus bar\ntool tip", `method` the dispatch method to run,
  // `glyph` its glyph or -1. `added` tells whether the IDE took it.
  virtual HResult AddCommand(const std::string& text, const std::string& method, int32_t glyph, int32_t cookie,
                             bool* added) = 0;
  // A toolbar button for a registered command (kind 1: a glyph button).
  virtual HResult AddCommandBarButton(int32_t kind, const std::string& command, int32_t cookie) = 0;
  virtual HResult AddKeyBinding(const std::string& key, const std::string& command, const std::string& editor) = 0;
  // False keeps the IDE's windows disabled while the add-in shows a modal
  // window of its own; true enables them again.
  virtual HResult EnableModeless(bool enable) = 0;
  // The debugger object, with a reference taken; null when there is none.
  virtual HResult GetDebugger(Debugger** debugger) = 0;
  // The open workspace: the active project's name, the active
  // configuration's name and the IDE's current directory; kFail when no
  // workspace is open.
  virtual HResult GetActiveProjectName(std::string* name) = 0;
  virtual HResult GetActiveConfigurationName(std::string* name) = 0;
  virtual HResult GetCurrentDirectory(std::string* directory) = 0;

 protected:
  ~Application() = default;
};

// The application's events, in the order of the interface.
class ApplicationEvents : public Unknown {
 public:
  virtual HResult BeforeBuildStart() = 0;
  virtual HResult BuildFinish(int32_t errors, int32_t warnings) = 0;
  virtual HResult BeforeApplicationShutDown() = 0;
  virtual HResult DocumentOpen(Unknown* document) = 0;
  virtual HResult BeforeDocumentClose(Unknown* document) = 0;
  virtual HResult DocumentSave(Unknown* document) = 0;
  virtual HResult NewDocument(Unknown* document) = 0;
  virtual HResult WindowActivate(Unknown* window) = 0;
  virtual HResult WindowDeactivate(Unknown* window) = 0;
  virtual HResult WorkspaceOpen() = 0;
  virtual HResult WorkspaceClose() = 0;
  virtual HResult NewWorkspace() = 0;

 protected:
  ~ApplicationEvents() = default;
};

class DebuggerEvents : public Unknown {
 public:
  virtual HResult BreakpointHit(Unknown* breakpoint) = 0;

 protected:
  ~DebuggerEvents() = default;
};

// Interface identifiers.
inline constexpr Guid kIidUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidDispatch{0x5A1D0001, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x01}};
inline constexpr Guid kIidAddIn{0x5A1D0002, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x02}};
inline constexpr Guid kIidConnectionPoints{0x5A1D0003, 0x7E3C, 0x4B21,
                                           {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x03}};
inline constexpr Guid kIidApplication{0x5A1D0004, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x04}};
inline constexpr Guid kIidDebugger{0x5A1D0005, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x05}};
inline constexpr Guid kIidApplicationEvents{0x5A1D0006, 0x7E3C, 0x4B21,
                                            {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x06}};
inline constexpr Guid kIidDebuggerEvents{0x5A1D0007, 0x7E3C, 0x4B21,
                                         {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x07}};

// The entry points of an add-in module, as the IDE looks them up by name.
using GetClassObjectEntry = HResult (*)(const Guid* classId, const Guid* iid, void** object);
using ModuleEntry = HResult (*)();

}  // namespace Ide
