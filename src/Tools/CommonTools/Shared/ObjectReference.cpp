/*
 * The constructor and emit must keep the same field order; of the flag byte, only bit 7 is read,
 * and the others are written as 0.
 */
#include "Tools/CommonTools/Shared/ObjectReference.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

ObjectReference::ObjectReference(RecordCursor& record) {
  offset = record.readWord();
  target.read(record);
  weak = (record.readByte() & 0x80) != 0;
}

void ObjectReference::emit(ByteWeb& web) const {
  web.emitWord(offset);
  target.emit(web);
  web.emitByte(weak ? 0x80 : 0);
}
