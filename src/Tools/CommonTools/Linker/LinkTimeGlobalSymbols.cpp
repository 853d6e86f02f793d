/*
 * Lays out the area of link-time globals at the current end of the web and defines a global symbol
 * for each recorded item. The kinds are walked in a fixed order, and within a kind the items come
 * in the order they were first seen. Value kinds write the number held in the kind's table, while
 * the function and indexical kinds only reserve zeroed room. A running offset ties each symbol to
 * its bytes, so both must advance together.
 */
#include "Tools/CommonTools/Linker/LinkTimeGlobalSymbols.h"

#include <string>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr const char* kNoTransitionVectors =
    "Class Compiler generated references to transition vectors. The target platform does not use transition "
    "vectors.";

// The first three must keep the values 0, 1 and 2, because areaOrder casts its loop counter to
// this type.
enum class GlobalForm { pointer, vector, address, value, indexical };

// The kinds in the order of the area: the patch kinds as pointers, vectors,
// addresses (each operation, class operation, intrinsic; replacing first),
// the plain function kinds, then the value kinds.
struct AreaKind {
  int kind;
  GlobalForm form;
  bool patch;
};

std::vector<AreaKind> areaOrder() {
  std::vector<AreaKind> order;
  for (int replaces : {0, 9})
    for (int form = 0; form < 3; ++form)
      for (int space : {0, 2, 1})  // operation, class operation, intrinsic
        order.push_back({10 + replaces + 3 * space + form, static_cast<GlobalForm>(form), true});
  order.push_back({kFunctionPointer, GlobalForm::pointer, false});
  order.push_back({kFunctionVector, GlobalForm::vector, false});
  order.push_back({kFunctionAddress, GlobalForm::address, false});
  for (int kind : {kDynamicOffset, kClassNumber, kOperationNumber, kClassOperationNumber, kIntrinsicNumber})
    order.push_back({kind, GlobalForm::value, false});
  order.push_back({kIndexical, GlobalForm::indexical, false});
  return order;
}

uint32_t sizeOf(GlobalForm form) {
  switch (form) {
    case GlobalForm::pointer:
      return linkSettings().transitionVectors ? 12 : 4;
    case GlobalForm::vector:
      return 8;
    default:
      return 4;
  }
}

const char* formName(GlobalForm form) {
  return form == GlobalForm::pointer ? "pointer" : form == GlobalForm::vector ? "vector" : "address";
}

}  // namespace

void emitGlobals(LinkerSegment& segment, ByteWeb& web, const ByteWebPosition& start) {
  NativeObjectFile* output = segment.objectOutput;
  if (!output) fatalError("internal error: %s", "no object output for the globals");
  ByteWebPosition here;
  web.markPosition(here);
  auto offset = static_cast<uint32_t>(web.offsetOf(start, here));
  // Marks the start of the area and shares its offset with the first global. It is defined even
  // when no item was recorded, and its size stays 4 however long the area gets.
  output->defineSymbol("_specialGlobals_", offset, 4, STB_GLOBAL);
  bool system = linkSettings().buildingSystem;
  for (const AreaKind& area : areaOrder()) {
    LinkTimeGlobals::Kind& table = linkTimeGlobals().kind(area.kind);
    bool function = area.form == GlobalForm::pointer || area.form == GlobalForm::vector ||
                    area.form == GlobalForm::address;
    ListIterator<char*> walk(table.items);
    while (!walk.atEnd()) {
      const char* item = walk.next();
      // The item is still laid out after this error, so one run can name every offending global.
      if (system && function)
        reportError("X-File linker found the %sfunction %s global %s while building the ROM", area.patch ? "patched " : "",
                    formName(area.form), item);
      if (area.form == GlobalForm::vector && !linkSettings().transitionVectors) {
        reportError("%s", kNoTransitionVectors);
        // A vector kind is reported once, at its first item. For a patch kind the break leaves
        // only this list and the next kind follows; for the plain kind the whole area ends here.
        if (!area.patch) return;  // nothing after the plain vectors
        break;
      }
      std::string symbol = std::string(linkTimeGlobalPrefix(area.kind)) + item + "_";
      uint32_t size = sizeOf(area.form);
      output->defineSymbol(symbol.c_str(), offset, size, STB_GLOBAL);
      // The table is read at this moment, so final numbers must be stored before the area is
      // written; recording an item leaves only a 1.
      if (area.form == GlobalForm::value)
        web.emitWord(table.values.lookup(item));
      else
        web.emitZeros(size);
      // The step equals the bytes just emitted: one word for a value, otherwise the zeros. An item
      // of 8 bytes at offset 100 puts the next symbol at 108.
      offset += size;
    }
  }
}
