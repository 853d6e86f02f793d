#include "Tools/CommonTools/Formats/PackageDumper.h"

#include "Tools/CommonTools/Formats/ScriptListing.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/ListingOutput.h"

namespace {

constexpr const char* kAttributeNames[16] = {
    "Empty",        "Abbreviated Classes",
    "Import Table", "Defined Component Table",
    "Out Addressing Table", "Object Addressing Table",
    "Heap",         "Code",
    "External Function Names", "Unknown ($9)",
    "Global Data Initialization", "Function Offsets",
    "Unknown ($C)", "Unknown ($D)",
    "Unknown ($E)", "Unknown ($F)",
};

struct WordFormatText {
  const char* code;
  const char* description;
};

constexpr WordFormatText kWordFormats[16] = {
    {"bbbb", "4 unstructured bytes"}, {"hh  ", "Halfwords, Halfword"},
    {"hbb ", "Halfword, Byte, Byte"}, {"bbh ", "Byte, Byte, Halfword"},
    {"int ", "Integer"},              {"dbl1", "Doubleword first half"},
    {"dbl2", "Doubleword second half"}, {"sptr", "Strong pointer"},
    {"wptr", "Weak pointer"},         {"clas", "Class number"},
    {"oper", "Operation number"},     {"clop", "Class operation number"},
    {"intr", "Intrinsic number"},     {"sobj", "Strong object"},
    {"wobj", "Weak object"},          {"end ", "End sentinel"},
};

constexpr const char* kRule = "================================================================================\n";

uint32_t offsetIn(const DumpContext& context, const uint8_t* address) {
  return address ? static_cast<uint32_t>(address - context.fileStart) : 0;
}

void printSectionHeading(std::FILE* out, const char* name) {
  std::fputs("\n", out);
  std::fputs(kRule, out);
  printIndent(out, 12);
  std::fprintf(out, "%s Attribute\n", name);
}

void dumpAbbreviatedClasses(DumpContext& context) {
  std::FILE* out = context.out;
  printSectionHeading(out, "Abbreviated Classes");
  std::fputs("\n", out);
  printIndent(out, 12);
  std::fputs("Legend:\n", out);
  for (int i = 0; i < 8; ++i) {
    printIndent(out, 14);
    std::fprintf(out, "$%.1X %s %-22s   $%.1X %s %s\n", i, kWordFormats[i].code, kWordFormats[i].description, i + 8,
                 kWordFormats[i + 8].code, kWordFormats[i + 8].description);
  }
  std::fputs("\n", out);
  printIndent(out, 12);
  std::fputs("ClassID  NFixedWords  FixedFormat\n", out);
  for (const AbbreviatedClass* entry = context.package->abbreviatedClasses.first(); entry; entry = entry->next()) {
    std::fprintf(out, "$%.8X:  ", offsetIn(context, entry->source));
    std::fprintf(out, "$%.8X  %2d ", entry->classID, static_cast<int>(entry->nFixedWords));
    for (uint32_t code : entry->fixedFormats) std::fprintf(out, " %s", kWordFormats[code & 0xF].code);
    std::fputs("\n", out);
  }
}

void dumpHeap(DumpContext& context) {
  std::FILE* out = context.out;
  std::fputs(kRule, out);
  std::fputs("            Heap Attribute\n\n", out);
  for (const auto& entity : context.package->heap.entities) {
    entity->dump(out, offsetIn(context, entity->sourceAddress()));
    std::fputs("\n", out);
  }
}

void dumpScript(DumpContext& context) {
  std::FILE* out = context.out;
  std::fputs("Data Initalization Script:\n==========================\n", out);
  std::vector<uint8_t> record = context.package->globalDataInitialization.scriptRecord();
  listDataInitScript(out, record.data(), record.size());
}

}  // namespace

const char* frozenAttributeName(uint32_t tag) { return kAttributeNames[tag & 0xF]; }

void printVersionLine(uint32_t version, void* context) {
  std::fprintf(static_cast<DumpContext*>(context)->out, "$00000008: $%.8X  Version number\n", version);
}

void printAttributeLine(const uint8_t* headerAddress, uint32_t header, void* data) {
  auto* context = static_cast<DumpContext*>(data);
  std::fprintf(context->out, "$%.8X: $%.8X  %s Attribute\n", offsetIn(*context, headerAddress), header,
               frozenAttributeName(header >> 28));
}

void dumpPackage(DumpContext& context) {
  FrozenPackage& package = *context.package;
  if (package.abbreviatedClasses.present) dumpAbbreviatedClasses(context);
  if (package.heap.present) dumpHeap(context);
  if (package.globalDataInitialization.present) dumpScript(context);
}

void dumpFileContents(std::FILE* out, const char* name, const uint8_t* contents, uint32_t length) {
  std::fprintf(out, "Dumping \"%s\".\n", name);
  std::fprintf(out, "$%.8X bytes\n", length);
  const uint8_t* cursor = contents;
  const uint8_t* end = contents + length;
  while (cursor < end) {
    FrozenPackage package;
    DumpContext context{contents, &package, out};
    if (!package.Read(cursor, static_cast<uint32_t>(end - cursor), printVersionLine, printAttributeLine, &context))
      break;
    dumpPackage(context);
  }
  std::fputs("\nEnd.\n\n", out);
}
