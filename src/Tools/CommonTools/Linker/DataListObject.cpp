/*
 * Keeps polymorphic entry records and writes them in index order after the fixed part. The element
 * size has to be set before lengths are asked for or anything is written, since it starts at 0.
 */
#include "Tools/CommonTools/Linker/DataListObject.h"

#include <utility>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

DataListObject::DataListObject(LinkedPackage* owner, RequiredClass listClass) : SpecialList(owner, listClass, nullptr) {
  DefinedClassDescriptor* definition = definitionOf(objectClass);
  fixedSize = definition ? definition->fixedFieldsLength() : 0;
}

uint32_t DataListObject::append(std::unique_ptr<DataListEntry> entry) {
  entries.push_back(std::move(entry));
  // The count after the insertion is the new entry's 1-based index.
  return count();
}

bool DataListObject::hasReferences() const {
  for (const auto& entry : entries)
    if (entry->holdsReference()) return true;
  return false;
}

void DataListObject::emitContents(LinkerSegment&, ByteWeb& web) {
  // A fixed part shorter than a word has no room for the element size.
  if (fixedSize < 4) {
    web.emitZeros(fixedSize);
    return;
  }
  web.emitWord(elementSize);
  web.emitZeros(fixedSize - 4);
}

void DataListObject::emitElements(LinkerSegment&, ByteWeb& web) {
  for (const auto& entry : entries) {
    ByteWebPosition start, end;
    web.markPosition(start);
    entry->emit(*this, web);
    web.markPosition(end);
    // blockLength multiplies the count by elementSize, so a record of another size would make the
    // block differ from its announced length.
    if (static_cast<uint32_t>(web.offsetOf(start, end)) != elementSize)
      fatalError(
          "internal error: a hash entry of %d bytes in a list of "
          "%u-byte entries",
          web.offsetOf(start, end), elementSize);
  }
}
