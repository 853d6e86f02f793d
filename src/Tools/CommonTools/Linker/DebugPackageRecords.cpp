/*
 * Writes the two records, each starting with its name offset; a class without fields still fills
 * its second word, with zero, to reach 8 bytes.
 */
#include "Tools/CommonTools/Linker/DebugPackageRecords.h"

#include "Tools/CommonTools/Linker/ObjectListObject.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

void DebugClassRecord::emitContents(LinkerSegment&, ByteWeb& web) {
  web.emitWord(nameOffset);
  if (fields)
    emitReferenceSlot(web, fields);
  else
    web.emitWord(0);
}

void DebugFieldRecord::emitContents(LinkerSegment&, ByteWeb& web) {
  web.emitWord(nameOffset);
  web.emitHalfword(static_cast<uint16_t>(kindCode));
}
