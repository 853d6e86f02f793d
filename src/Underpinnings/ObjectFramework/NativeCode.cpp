#include "Underpinnings/ObjectFramework/NativeCode.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/CodeNames.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/RoutineNameListener.h"

namespace {

ArgumentWord AnswerZero(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }
std::unique_ptr<NativeRoutine[]> gPackageRoutines;

// The indexes from 4096 up, in pages of 4096 made when a routine of the page
// is entered (a page without one holds none).
constexpr uint32_t kPageSize = 1u << kSystemRoutinePageBits;
constexpr uint32_t kPageCount = kSystemRoutineCapacity >> kSystemRoutinePageBits;
constinit std::array<std::unique_ptr<NativeRoutine[]>, kPageCount>* gSystemRoutinePages = nullptr;

// The routine names, made when the first is entered.
std::map<std::string, CodeWord>& RoutineNameTable() {
  static std::map<std::string, CodeWord> names;
  return names;
}

}  // namespace

// Constant-initialized: every system entry starts as the one that runs the
// fallback, before any code of the program runs.
constinit std::array<NativeRoutine, kDirectSystemRoutines> NativeCodeTable::systemRoutines_ = AllFallback();

NativeRoutine NativeCodeTable::PagedSystemRoutine(uint32_t index) {
  // Like an entry of the first page without a routine: the fallback.
  if (gSystemRoutinePages == nullptr || index >= kSystemRoutineCapacity) return &RunFallback;
  const std::unique_ptr<NativeRoutine[]>& page = (*gSystemRoutinePages)[index >> kSystemRoutinePageBits];
  if (page == nullptr) return &RunFallback;
  return page[index & (kPageSize - 1)];
}
NativeRoutine* NativeCodeTable::packageRoutines_ = nullptr;
uint32_t NativeCodeTable::packageRoutinesInUse_ = 0;
NativeRoutine NativeCodeTable::fallback_ = &AnswerZero;

ArgumentWord NativeCodeTable::CallPaged(uint32_t index, ArgumentWord receiver, const ArgumentWords& arguments,
                                        uint32_t cachedRegister) {
  return PagedSystemRoutine(index)(receiver, arguments, cachedRegister);
}

namespace {

// A refused entry is reported as a failed check of the simulator build,
// naming the routines (the held one, when there is one, first); both builds
// keep the table as it was.
void ReportRefusedRoutine(CodeWord code, NativeRoutine held, NativeRoutine refused) {
  if constexpr (kSimulatorBuild) {
    char word[16];
    std::snprintf(word, sizeof word, "0x%08X", code);
    std::string text = std::string("system routine code word ") + word + " of ";
    if (held != nullptr)
      text += NameOfCode(held) + " is taken again by " + NameOfCode(refused);
    else
      text += NameOfCode(refused) + " is out of range";
    ReportFailedCheck(__FILE__, __LINE__, text.c_str());
  }
}

}  // namespace

NativeRoutine* NativeCodeTable::SystemEntry(uint32_t index) {
  if (index < kDirectSystemRoutines) return &systemRoutines_[index];
  static std::array<std::unique_ptr<NativeRoutine[]>, kPageCount> pages;
  gSystemRoutinePages = &pages;
  std::unique_ptr<NativeRoutine[]>& page = pages[index >> kSystemRoutinePageBits];
  if (page == nullptr) {
    page = std::make_unique<NativeRoutine[]>(kPageSize);
    for (uint32_t i = 0; i < kPageSize; ++i) page[i] = &RunFallback;
  }
  return &page[index & (kPageSize - 1)];
}

bool NativeCodeTable::RegisterSystemRoutine(CodeWord code, NativeRoutine routine) {
  uint32_t index = code & ~kSystemCodeBit;
  if (!IsSystemCode(code) || index >= kSystemRoutineCapacity) {
    ReportRefusedRoutine(code, nullptr, routine);
    return false;
  }
  NativeRoutine entry = routine != nullptr ? routine : &RunFallback;
  NativeRoutine held = Routine(code);
  // The same routine entered again (every restart enters the whole table)
  // changes nothing; another one would silently take the word from it.
  if (held == entry) return true;
  if (held != &RunFallback && entry != &RunFallback) {
    ReportRefusedRoutine(code, held, routine);
    return false;
  }
  AdvanceDispatchEpoch();
  *SystemEntry(index) = entry;
  return true;
}

CodeWord NativeCodeTable::AllocatePackageCodeRange(uint32_t count) {
  if (gPackageRoutines == nullptr) {
    gPackageRoutines = std::make_unique<NativeRoutine[]>(kPackageRoutineCapacity);
    packageRoutines_ = gPackageRoutines.get();
  }
  if (count > kPackageRoutineCapacity - packageRoutinesInUse_) return 0;
  CodeWord first = kFirstPackageCode + packageRoutinesInUse_;
  for (uint32_t i = 0; i < count; ++i) packageRoutines_[packageRoutinesInUse_ + i] = &RunFallback;
  packageRoutinesInUse_ += count;
  return first;
}

void NativeCodeTable::RegisterPackageRoutine(CodeWord code, NativeRoutine routine) {
  uint32_t index = code - kFirstPackageCode;
  AdvanceDispatchEpoch();
  if (!IsSystemCode(code) && index < packageRoutinesInUse_)
    packageRoutines_[index] = routine != nullptr ? routine : &RunFallback;
}

void NativeCodeTable::ReleasePackageCodeRange(CodeWord first, uint32_t count) {
  uint32_t index = first - kFirstPackageCode;
  AdvanceDispatchEpoch();
  for (uint32_t i = 0; i < count && index + i < packageRoutinesInUse_; ++i) packageRoutines_[index + i] = &RunFallback;
  // The last range given out is taken back whole; earlier ranges stay
  // reserved (their indexes are never given to another package's code).
  if (index + count == packageRoutinesInUse_) packageRoutinesInUse_ = index;
}

bool NativeCodeTable::RegisterRoutineName(const char* name, CodeWord code) {
  auto [entry, added] = RoutineNameTable().try_emplace(name, code);
  if (added) TellRoutineNameListener(entry->first, code);
  if (added || entry->second == code) return true;
  if constexpr (kSimulatorBuild) {
    char words[48];
    std::snprintf(words, sizeof words, "0x%08X, not 0x%08X", entry->second, code);
    std::string text = std::string("routine name ") + name + " already names code word " + words;
    ReportFailedCheck(__FILE__, __LINE__, text.c_str());
  }
  return false;
}

const std::map<std::string, CodeWord>& NativeCodeTable::RoutineNames() { return RoutineNameTable(); }

CodeWord NativeCodeTable::CodeWordOfName(const std::string& name) {
  const auto found = RoutineNameTable().find(name);
  return found == RoutineNameTable().end() ? 0 : found->second;
}

namespace {
// The named range's words given out: never given back, as a restart enters
// every name again under its word.
uint32_t gNamedRoutinesInUse = 0;
}  // namespace

CodeWord NativeCodeTable::RegisterNamedRoutine(const char* name, NativeRoutine routine) {
  uint32_t& namedInUse = gNamedRoutinesInUse;
  CodeWord code = CodeWordOfName(name);
  if (code == 0) {
    if (namedInUse == kNamedRoutineCapacity) {
      if constexpr (kSimulatorBuild) {
        const std::string text = std::string("routine name ") + name + " finds the named routines' words used up";
        ReportFailedCheck(__FILE__, __LINE__, text.c_str());
      }
      return 0;
    }
    code = kFirstNamedRoutineCode + namedInUse;
    // A word of the range that code entered by number stays its own.
    if (Routine(code) != &RunFallback && Routine(code) != routine) {
      ReportRefusedRoutine(code, Routine(code), routine);
      return 0;
    }
    ++namedInUse;
  }
  if (!RegisterSystemRoutine(code, routine) || !RegisterRoutineName(name, code)) return 0;
  return code;
}
