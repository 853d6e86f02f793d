/*
 * Carries a MIPS executable's sections into a package, appending to the package's own
 * initialization script as it goes. Each step returns false once an error is reported, and build
 * stops there. The running globalsOffset and the operations sent to the script have to describe
 * the same layout, so a section is first placed and then emitted. Relocations come after all
 * placement because they are checked against the final size, and function names are resolved last
 * from the symbols gathered at the start.
 */
#include "Tools/CommonTools/PackageBuilder/EmbeddedMipsBuilder.h"

#include <cstring>

#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The ELF section type of relocation tables whose entries carry no addend; it is tested here only
// to turn such a table away.
constexpr uint32_t SHT_REL = 9;

const char* const kCodeSection = ".text";
// The globals in the order they are laid out; the last two only reserve.
const char* const kDataSections[] = {".data", ".rodata", ".sdata", ".bss", ".sbss"};
const char* const kTransitionVectorSection = ".tvtab";
const char* const kSpecialGlobalsSymbol = "_specialGlobals_";
const char* const kDataRelocationSections[] = {".rel.data", ".rel.rodata", ".rel.sdata", ".rel.bss", ".rel.sbss"};

// One entry of ".tvtab": the code address and a word for the global pointer.
struct TransitionVector {
  uint32_t codeAddress;
  uint32_t globalPointer;
};
// The size serves as the divisor and the stride over the raw section bytes, so padding in the
// struct would misread every vector after the first.
static_assert(sizeof(TransitionVector) == 8);

// These sections add to the size of the globals but have no bytes to copy, so the script only
// advances over them.
bool isReservedSection(const char* name) { return std::strcmp(name, ".bss") == 0 || std::strcmp(name, ".sbss") == 0; }

uint32_t bigEndianWord(const uint8_t* bytes) {
  // Built byte by byte, so neither the host's byte order nor the alignment of the pointer matters:
  // 00 40 01 20 gives 0x00400120.
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

// A false result covers both a missing section and a reported error, so callers look at
// toolRun().errorReported to tell them apart. When the section has no data in the file, size is
// set but bytes stays empty; requireBytes looks for that difference.
bool copySection(Elf32MipsObjectFile& executable, const char* name, ExecutableSection& section) {
  const uint8_t* data = nullptr;
  section = ExecutableSection();
  if (!executable.findSection(name, &data, &section.size, &section.log2Alignment, &section.type)) return false;
  if (data) section.bytes.assign(data, data + section.size);
  return true;
}

EmbeddedMipsBuilder::EmbeddedMipsBuilder(FrozenPackage& frozenPackage, const char* name, uint8_t* contents,
                                         uint32_t length)
    : package(frozenPackage),
      script(frozenPackage.globalDataInitialization.script),
      executableName(name),
      executable(contents, length, name) {}

void EmbeddedMipsBuilder::build(bool debugSystem) {
  if (!collectCodeSymbols()) return;
  setCodeHeader(debugSystem);
  script.emitSpecialOpCode(SpecialOpCodeEndImports);
  script.emitSpecialOpCode(SpecialOpCodeEndSpecials);
  // The order matters. Transition vectors are placed behind the data sections, and relocations are
  // checked against the offset both leave behind. Until this line succeeds, globalsSize still
  // holds the size of the special globals, which layOutDataSections reads; only then is it
  // replaced by the full size.
  if (!copyCode() || !layOutDataSections() || !layOutTransitionVectors() || !addDataRelocations()) return;
  package.globalDataInitialization.globalsSize = static_cast<uint32_t>(globalsOffset);
  resolveExternalFunctions();
}

// The result is false in every case, so that a caller can report and fail in one return statement.
bool EmbeddedMipsBuilder::refuse(const char* condition, const char* sectionName) {
  reportError("%s does not hold for section %s of executable %s", condition, sectionName, executableName);
  return false;
}

bool EmbeddedMipsBuilder::collectCodeSymbols() {
  executable.read();
  // read returns nothing, so the run's error flag is the only sign that the executable was
  // malformed.
  if (toolRun().errorReported) return false;
  executable.beginCodeSymbols();
  uint32_t offset = 0;
  while (const char* name = executable.nextCodeSymbol(&offset)) codeSymbols.add(name, offset);
  return true;
}

void EmbeddedMipsBuilder::setCodeHeader(bool debugSystem) {
  CodeAttribute& code = package.code;
  // The package wants an offset into its code, not a load address: an entry of 0x00400120 with
  // ".text" at 0x00400000 gives 0x120.
  code.entry = executable.entryAddress() - executable.textSectionAddress();
  code.codeType = kMIPS;
  // The flag is only ever raised here; one already set in the package stays set.
  if (debugSystem) code.debugSystem = true;
}

bool EmbeddedMipsBuilder::copyCode() {
  ExecutableSection text;
  if (!copySection(executable, kCodeSection, text)) {
    // Unlike a data section, the code section is required. The message is held back when the
    // lookup has already reported an error of its own.
    if (!toolRun().errorReported) reportError("Code section %s not found in executable %s", kCodeSection, executableName);
    return false;
  }
  package.code.setCode(text.bytes.data(), static_cast<uint32_t>(text.bytes.size()));
  return !toolRun().errorReported;
}

bool EmbeddedMipsBuilder::placeInGlobals(const char* sectionName, const ExecutableSection& section) {
  uint64_t alignment = uint64_t{1} << section.log2Alignment;
  // With globalsOffset at 13 and an alignment of 8 the padding is (8 - 5) % 8 = 3, so the section
  // starts at 16. The outer remainder turns a full 8 into 0 when the offset is already aligned.
  uint64_t padding = (alignment - globalsOffset % alignment) % alignment;
  globalsOffset += padding + section.size;
  // Tested before the script is touched, and since the padding is no larger than the total, the
  // narrowing cast below loses nothing.
  if (globalsOffset > UINT32_MAX) return refuse("the globals fit in 32 bits", sectionName);
  if (padding) script.emitAdvance(static_cast<uint32_t>(padding));
  return true;
}

bool EmbeddedMipsBuilder::requireBytes(const char* sectionName, const ExecutableSection& section) {
  // An initialized section without file data has a size but an empty vector, and emitting its
  // bytes would read outside that vector. An empty section passes.
  if (section.bytes.size() == section.size) return true;
  return refuse("the section holds its bytes in the file", sectionName);
}

// The linker's script writes the special globals at the start of the
// globals: when the platform linker put other data before the linker's
// object, the script would store over it and the globals would lie
// elsewhere. An executable without the symbol cannot be checked.
bool EmbeddedMipsBuilder::specialGlobalsStart(const char* sectionName) {
  uint32_t value = 0, symbolSection = 0, index = 0, address = 0;
  if (!executable.findSymbol(kSpecialGlobalsSymbol, &value, &symbolSection)) return true;
  if (!executable.findSectionPlace(sectionName, &index, &address)) return !toolRun().errorReported;
  // Both the section index and the address have to match: an address alone could belong to a
  // symbol tied to another section.
  if (symbolSection == index && value == address) return true;
  if (symbolSection == index)
    reportError("%s lies %u bytes into section %s of executable %s, not at its start: link the globals object "
                "Knotter wrote before the package's own objects",
                kSpecialGlobalsSymbol, value - address, sectionName, executableName);
  else
    reportError("%s is not in section %s of executable %s, where the globals start: link the globals object "
                "Knotter wrote before the package's own objects",
                kSpecialGlobalsSymbol, sectionName, executableName);
  return false;
}

bool EmbeddedMipsBuilder::layOutDataSections() {
  // The linker's script sets the special globals, at the start of the first
  // initialized section, already: the copy leaves them out.
  uint32_t specialGlobalsSize = package.globalDataInitialization.globalsSize;
  // The script starts behind the special globals while globalsOffset starts at 0, because the
  // first section's size includes them. With 32 special bytes and a 100-byte ".data", the script
  // copies 68 bytes from offset 32 and both end at 100.
  script.setTargetOffset(specialGlobalsSize);
  for (const char* name : kDataSections) {
    ExecutableSection section;
    if (!copySection(executable, name, section)) {
      if (toolRun().errorReported) return false;
      continue;
    }
    if (!placeInGlobals(name, section)) return false;
    if (isReservedSection(name)) {
      script.emitAdvance(section.size);
    } else if (section.size != 0) {
      if (!requireBytes(name, section)) return false;
      // Without this test the subtraction in the copy below would wrap to a huge length.
      if (specialGlobalsSize > section.size) return refuse("specialGlobalsSize <= sectionSize", name);
      if (specialGlobalsSize != 0 && !specialGlobalsStart(name)) return false;
      script.emitCopyBytes(section.bytes.data() + specialGlobalsSize, section.size - specialGlobalsSize);
      // Later sections are then copied whole, and the test after the loop can see that a section
      // has held the special globals.
      specialGlobalsSize = 0;
    }
  }
  // Held by no section, they would shift everything the script places.
  if (specialGlobalsSize != 0) {
    reportError("specialGlobalsSize <= sectionSize does not hold: executable %s has no initialized data section "
                "to hold the special globals",
                executableName);
    return false;
  }
  return !toolRun().errorReported;
}

bool EmbeddedMipsBuilder::layOutTransitionVectors() {
  ExecutableSection section;
  if (!copySection(executable, kTransitionVectorSection, section)) return !toolRun().errorReported;
  // A partial vector at the end would make the loop below read past the section's bytes.
  if (section.size % sizeof(TransitionVector) != 0)
    return refuse("(sectionSize % sizeof(TransitionVector)) == 0", kTransitionVectorSection);
  if (!requireBytes(kTransitionVectorSection, section) || !placeInGlobals(kTransitionVectorSection, section))
    return false;
  // Each vector becomes the code's address plus its offset, and the globals' address.
  for (uint32_t at = 0; at < section.size; at += sizeof(TransitionVector)) {
    // Only the first word of an entry is read; the second is produced by the globals relocation
    // whatever the file holds. A code address of 0x00400350 with ".text" at 0x00400000 is emitted
    // as 0x350.
    uint32_t codeAddress = bigEndianWord(&section.bytes[at]);
    script.emitRelocateCode(static_cast<int32_t>(codeAddress - executable.textSectionAddress()));
    script.emitRelocateGlobal(0);
  }
  return true;
}

bool EmbeddedMipsBuilder::addDataRelocations() {
  for (const char* name : kDataRelocationSections)
    if (!addDataRelocations(name)) return false;
  return !toolRun().errorReported;
}

bool EmbeddedMipsBuilder::addDataRelocations(const char* name) {
  ExecutableSection section;
  if (!copySection(executable, name, section)) return !toolRun().errorReported;
  if (section.size == 0) return true;
  // A linker's own relocation table has 8-byte entries of offset and type:
  // read as offsets, half of its words would patch the globals at random.
  if (section.type == SHT_REL) {
    reportError("Data relocation section %s of executable %s is an ELF relocation table (SHT_REL), "
                "not a list of globals offsets",
                name, executableName);
    return false;
  }
  if (section.size % sizeof(uint32_t) != 0) return refuse("sectionSize % sizeof(uint) == 0", name);
  if (!requireBytes(name, section)) return false;
  for (uint32_t at = 0; at < section.size; at += sizeof(uint32_t)) {
    // Each entry is the offset, from the start of the globals, of a word to be fixed up.
    uint32_t relocation = bigEndianWord(&section.bytes[at]);
    if ((relocation & 0x3) != 0) return refuse("(relocation & 0x3) == 0", name);
    // The word it fixes up must lie in the globals the loader makes.
    if (uint64_t{relocation} + 4 > globalsOffset) return refuse("relocation + 4 <= globalsSize", name);
    // Resetting before each advance makes the offset count from the start of the globals, so
    // entries may come in any order. An entry of 0x40 becomes a reset, an advance of 64 and the
    // fix-up.
    script.emitReset();
    script.emitAdvance(relocation);
    script.emitRelocateAddendGlobal(0);
  }
  return true;
}

// The two list names are looked up under the linker's symbols, and a list that is missing or at
// offset 0 yields 0xFFFFFFFF with no error. Any other name has to exist, though 0 is a valid
// offset for it, which is why the node is tested and not the value.
uint32_t EmbeddedMipsBuilder::functionOffset(const std::string& name) {
  constexpr uint32_t kNoList = 0xFFFFFFFF;
  const char* listSymbol = name == "_Constructors_"  ? "__CTOR_LIST__"
                           : name == "_Destructors_" ? "__DTOR_LIST__"
                                                     : nullptr;
  if (listSymbol) {
    NameDictionaryNode* node = codeSymbols.findNode(listSymbol);
    uint32_t offset = node ? NameDictionary<uint32_t>::valueOf(node) : 0;
    return offset ? offset : kNoList;
  }
  NameDictionaryNode* node = codeSymbols.findNode(name.c_str());
  if (!node) {
    reportError("Symbol %s not found in executable %s", name.c_str(), executableName);
    return 0;
  }
  return NameDictionary<uint32_t>::valueOf(node);
}

void EmbeddedMipsBuilder::resolveExternalFunctions() {
  // The offsets take the names' place, one for one.
  package.functionOffsets.present = true;
  package.externalFunctionNames.present = false;
  std::vector<uint32_t>& offsets = package.functionOffsets.offsets;
  offsets.clear();
  // The offset at index i belongs to the name at index i. A name that is not found still adds a 0,
  // so the positions hold and the loop goes on to report every missing name in one run.
  for (const std::string& name : package.externalFunctionNames.names) offsets.push_back(functionOffset(name));
}
