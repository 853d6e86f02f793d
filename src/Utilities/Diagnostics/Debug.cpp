#include "Utilities/Diagnostics/Debug.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/CallThroughLists.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Diagnostics/DebugMemoryChecks.h"
#include "Utilities/Diagnostics/PackageValidation.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotYetImplemented;

void Debug_ReinitializeClass() {
  if constexpr (kDeviceBuild) return;
  StartNewDebugLog();
  MakeCallThroughLists();
}

void PostNotImplementedAnnouncement(RAMReference text) {
  if (iNotYetImplemented.IsNil()) return;
  const RAMReference copy = Object_CopyNear(iNotYetImplemented, iNotYetImplemented);
  ObjectMethod(copy.Value(), operation_SetDestroyOnRetract, Arguments(1u));
  // The announcement's text is its info.
  if (!text.IsNil()) ObjectMethod(copy.Value(), operation_SetInfo, Arguments(text.Value()));
  ObjectMethod(copy.Value(), operation_Announce);
}

// --- formatting over argument words ------------------------------------------------------------

namespace {

// One conversion of the format, with its flags, width and precision, given
// to the host's formatter with a value of the type it names.
void AppendConversion(std::string& out, const std::string& directive, char conversion, bool wide, ArgumentWord word) {
  char formatted[kDebugMessageBufferSize];
  int written = 0;
  switch (conversion) {
    case 'd':
    case 'i':
      written = wide ? std::snprintf(formatted, sizeof formatted, (directive + "ll" + conversion).c_str(), static_cast<long long>(word))
                     : std::snprintf(formatted, sizeof formatted, (directive + conversion).c_str(), static_cast<int32_t>(word));
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      written = wide ? std::snprintf(formatted, sizeof formatted, (directive + "ll" + conversion).c_str(),
                                     static_cast<unsigned long long>(word))
                     : std::snprintf(formatted, sizeof formatted, (directive + conversion).c_str(), static_cast<uint32_t>(word));
      break;
    case 'c':
      written = std::snprintf(formatted, sizeof formatted, (directive + 'c').c_str(), static_cast<int>(word & 0xFF));
      break;
    case 'p':
      written = std::snprintf(formatted, sizeof formatted, (directive + "lX").c_str(), static_cast<unsigned long>(word));
      break;
    case 's': {
      const char* text = HostPointer<const char*>(word);
      written = std::snprintf(formatted, sizeof formatted, (directive + 's').c_str(), text != nullptr ? text : "(null)");
      break;
    }
    default:
      return;
  }
  if (written > 0) out.append(formatted, std::min<size_t>(size_t(written), sizeof formatted - 1));
}

}  // namespace

std::string FormatWithArgumentWords(const char* format, const ArgumentWord* words, size_t count) {
  std::string out;
  if (format == nullptr) return out;
  size_t next = 0;
  auto take = [&]() -> ArgumentWord { return next < count ? words[next++] : 0; };
  for (const char* p = format; *p != 0 && out.size() < kDebugMessageBufferSize - 1;) {
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    std::string directive(1, '%');
    while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) directive.push_back(*p++);
    // A width or precision of '*' is read from the next word.
    for (int part = 0; part < 2; ++part) {
      if (part == 1) {
        if (*p != '.') break;
        directive.push_back(*p++);
      }
      if (*p == '*') {
        directive += std::to_string(static_cast<int32_t>(take()));
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') directive.push_back(*p++);
      }
    }
    bool wide = false;
    if (p[0] == 'l' && p[1] == 'l') {
      wide = true;
      p += 2;
    } else {
      while (*p == 'h' || *p == 'l' || *p == 'z') ++p;
    }
    const char conversion = *p;
    if (conversion == 0 || std::strchr("diuxXocps", conversion) == nullptr) {
      // Not a conversion: the text as written.
      out.append(start, size_t(p - start) + (conversion != 0 ? 1 : 0));
      if (conversion != 0) ++p;
      continue;
    }
    ++p;
    AppendConversion(out, directive, conversion, wide, take());
  }
  if (out.size() > kDebugMessageBufferSize - 1) out.resize(kDebugMessageBufferSize - 1);
  return out;
}

// --- the routines --------------------------------------------------------------------------------

namespace {

using namespace native_routine_table;

inline constexpr CodeWord kReinitializeCode = SystemCode(44410);
inline constexpr CodeWord kFirstIntrinsicCode = SystemCode(44411);  // to 44449

const char* TextAt(ArgumentWord word) { return HostPointer<const char*>(word); }

// The message of a variadic intrinsic: its format, then the words after it.
std::string Message(ArgumentWord format, A a) { return FormatWithArgumentWords(TextAt(format), a.words, kMaxCallArguments); }

struct DebugIntrinsic {
  const char* name;
  NativeRoutine routine;
};

const DebugIntrinsic kIntrinsics[] = {
    {"Debug_DoCouldMoveMemory", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return DoCouldMoveMemory(), 0; }},
    {"Debug_ReadLogToClipboard", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ReadLogToClipboard() ? 1 : 0; }},
    {"Debug_OpenLog", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return OpenLog(), 0; }},
    {"Debug_CloseLog", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CloseLog(), 0; }},
    {"Debug_LogPrintF",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return LogPrintF("%s", Message(f, a).c_str()), 0; }},
    {"Debug_DoDebugLogSetup",
     [](ArgumentWord file, A a, uint32_t) -> ArgumentWord {
       NoteDebugMessageLocation(TextAt(file) != nullptr ? TextAt(file) : "", W(a.words[0]));
       return 0;
     }},
    {"Debug_DoDebugLog",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return ArgumentWord(DebugWarning("%s", Message(f, a).c_str())); }},
    {"Debug_DoRawDebugLog",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return DoRawDebugLog("%s", Message(f, a).c_str()), 0; }},
    {"Debug_DoDebugComplain",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return ArgumentWord(DebugNote("%s", Message(f, a).c_str())); }},
    {"Debug_DoDebugQuickWhisper",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(DebugQuickWhisper("%s", Message(f, a).c_str()));
     }},
    {"Debug_DoDebugWhisper",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return ArgumentWord(DebugWhisper("%s", Message(f, a).c_str())); }},
    {"Debug_DebugWaitUntilMessageSeen",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return DebugWaitUntilMessageSeen(), 0; }},
    {"Debug_DoDebugMessage",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return HostWord(FormatDebugMessage("%s", Message(f, a).c_str())); }},
    {"Debug_DoDebugSafeCopyBytes",
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       return HostWord(DoDebugSafeCopyBytes(Ref(object), Address(W(a.words[0])), Address(W(a.words[1])), W(a.words[2])));
     }},
    {"Debug_SizeLog", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return SizeLog(); }},
    {"Debug_ReadLog",
     [](ArgumentWord offset, A a, uint32_t) -> ArgumentWord {
       if (HostPointer<void*>(a.words[1]) != nullptr) ReadLog(W(offset), W(a.words[0]), HostPointer<void*>(a.words[1]));
       return 0;
     }},
    {"Debug_AddToCallThroughList",
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord { return AddToCallThroughList(W(object), W(a.words[0])), 0; }},
    {"Debug_AsmDebugComplain",
     [](ArgumentWord f, A a, uint32_t) -> ArgumentWord { return AsmDebugComplain("%s", Message(f, a).c_str()), 0; }},
    {"Debug_CommLog",
     [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
       if (TextAt(text) != nullptr) CommLog(TextAt(text), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {"Debug_RemoveFromCallThroughList",
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord { return RemoveFromCallThroughList(W(object), W(a.words[0])); }},
    {"Debug_ValidateSystemOrPackages",
     [](ArgumentWord package, A, uint32_t) -> ArgumentWord { return ValidateSystemOrPackages(Ref(package)), 0; }},
    {"Debug_StowPreviousLogFile", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return StowPreviousLogFile(), 0; }},
    {"Debug_PrintDebugMessage",
     [](ArgumentWord text, A, uint32_t) -> ArgumentWord {
       if (TextAt(text) != nullptr) PrintDebugMessage(TextAt(text));
       return 0;
     }},
    {"Debug_GetLoggingMode", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return GetLoggingMode(); }},
    {"Debug_SetLoggingMode",
     [](ArgumentWord mode, A, uint32_t) -> ArgumentWord { return SetLoggingMode(uint8_t(mode)), 0; }},
    {"Debug_ToggleLeakFinder", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ToggleLeakFinder() ? 1 : 0; }},
    {"Debug_ToggleDebugSwitch",
     [](ArgumentWord index, A, uint32_t) -> ArgumentWord { return ToggleDebugSwitch(W(index)), 0; }},
    {"Debug_PostNotImplementedAnnouncement",
     [](ArgumentWord text, A, uint32_t) -> ArgumentWord { return PostNotImplementedAnnouncement(Ref(text)), 0; }},
};
static_assert(std::size(kIntrinsics) <= 39);

const ImageIndexical kIndexicals[] = {{"iNotYetImplemented", &iNotYetImplemented}};

}  // namespace

void InstallDebugRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kReinitializeCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    Debug_ReinitializeClass();
    return 0;
  });
  NativeCodeTable::RegisterRoutineName("Debug_ReinitializeClass", kReinitializeCode);
  // The device's image names the intrinsics too; there no routine stands
  // behind their words, so a call of one finds none.
  for (uint32_t i = 0; i < std::size(kIntrinsics); ++i) {
    if constexpr (kSimulatorBuild) NativeCodeTable::RegisterSystemRoutine(kFirstIntrinsicCode + i, kIntrinsics[i].routine);
    NativeCodeTable::RegisterRoutineName(kIntrinsics[i].name, kFirstIntrinsicCode + i);
  }
  RegisterImageIndexicals(kIndexicals);
}
