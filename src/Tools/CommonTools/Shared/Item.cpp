/*
 * Gives items their names and numbers, writes both in the form that the read methods take back,
 * and reports undefined items and clashing numbers. Names and texts share one encoding, a length
 * word and then the bytes without a closing zero.
 */
#include "Tools/CommonTools/Shared/Item.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

Item::~Item() { delete[] name; }

void Item::setName(const char* characters, uint32_t length) {
  // The old name goes first, so characters must not point into it.
  delete[] name;
  name = nullptr;
  if (length == 0 || !characters) return;
  name = new char[length + 1];
  std::memcpy(name, characters, length);
  name[length] = 0;
}

void Item::setName(const char* text) { setName(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0); }

void Item::emit(const EmitContext&, ByteWeb& web) { emitText(web, name); }

void Item::readName(RecordCursor& record) {
  uint32_t length = record.readWord();
  if (length == 0) return;
  const uint8_t* bytes = record.readBytes(length);
  if (bytes) setName(reinterpret_cast<const char*>(bytes), length);
}

void NumberedItem::emit(const EmitContext& context, ByteWeb& web) {
  Item::emit(context, web);
  // A borrowed number stays usable in memory but is written as 0, like no number.
  web.emitWord(borrowed ? 0 : number);
}

void NumberedItem::readNameAndNumber(RecordCursor& record) {
  readName(record);
  number = record.readWord();
}

void reportUndefinedItem(DeclaredItem* item) {
  if (!item || item->undefinedReported) return;
  // Set before the members are visited, so items that refer to each other in a circle end the
  // recursion.
  item->undefinedReported = true;
  if (item->isUndefined()) {
    const char* package = item->packageName();
    reportError("%s %s in package %s is not defined", item->kindName(), item->displayName(), package ? package : "");
  }
  // Runs for defined items too, as they can refer to undefined ones.
  item->reportUndefinedMembers();
}

void mergeNumber(NumberedItem* survivor, NumberedItem* other) {
  if (other->getNumber() == 0) return;
  // A survivor with 0 takes over 7 as borrowed; one with 5 keeps it and the clash is reported.
  if (survivor->getNumber() == 0) {
    survivor->setNumber(other->getNumber());
    survivor->setBorrowed(true);
  } else if (survivor->getNumber() != other->getNumber()) {
    reportError("differing opinions about the number for %s %s: %d vs. %d", survivor->kindName(),
                survivor->displayName(), static_cast<int>(survivor->getNumber()), static_cast<int>(other->getNumber()));
  }
}

void emitReference(ByteWeb& web, const Entity* item) { web.emitWord(item ? item->getIndex() : 0); }

void emitText(ByteWeb& web, const char* text) {
  uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
  web.emitWord(length);
  if (length) web.emitBytes(text, length);
}
