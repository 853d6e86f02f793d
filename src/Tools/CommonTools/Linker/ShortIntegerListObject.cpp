/*
 * Counts the flagged classes when the list is made and goes through the package again when it is
 * written. The first count settles the block length, so the second pass has to keep to it.
 */
#include "Tools/CommonTools/Linker/ShortIntegerListObject.h"

#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"

namespace {

bool isFlagged(const LinkedClass& linked) { return (linked.flagsB & kSharesMembers) != 0; }

}  // namespace

ShortIntegerListObject::ShortIntegerListObject(LinkedPackage* owner, const char* name, LinkedPackage& listed)
    : SpecialList(owner, RequiredClass::shortIntegerList, name), listed(listed), count(countFlaggedClasses(listed)) {}

uint32_t ShortIntegerListObject::countFlaggedClasses(const LinkedPackage& listed) {
  uint32_t flagged = 0;
  for (const LinkedClass* linked : listed.classes)
    if (isFlagged(*linked)) ++flagged;
  return flagged;
}

void ShortIntegerListObject::emitElements(LinkerSegment&, ByteWeb& web) {
  // Exactly the announced count, whatever the package gained since.
  uint32_t written = 0;
  for (const LinkedClass* linked : listed.classes) {
    if (written == count) break;
    if (!isFlagged(*linked)) continue;
    // With a first class number of 100, a flagged class numbered 103 is written as 3.
    web.emitHalfword(static_cast<uint16_t>(linked->getNumber() - listed.classRange.first));
    ++written;
  }
  // Zeros fill up when fewer flagged classes are found than were counted, so the block keeps its
  // announced length.
  for (; written < count; ++written) web.emitHalfword(0);
}
