/*
 * Writes a class's unlinked, pre-linked and abbreviated blocks and ties each to its locator.
 * Allocating a locator notes its position and index, emitting a block notes its back reference,
 * and patchReferences joins the two, so it has to run last. The steps for unlinked and pre-linked
 * blocks share the metaclass field and set it before lengths or numbers are taken from it.
 */
#include "Tools/CommonTools/Linker/LinkedClass.h"

#include "Tools/CommonTools/Linker/BlockHeaders.h"
#include "Tools/CommonTools/Linker/ClassBlockWriter.h"
#include "Tools/CommonTools/Linker/ClassWordFormats.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedField.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// The header of a block of the system image beside the main one, which
// sets its own flags, and its back reference.
void emitSystemHeader(ByteWeb& web, uint32_t length, const BlockFlags& flags, ByteWebPosition& backReference) {
  writeBlockHeader(web, length, flags);
  web.reserveWord(backReference);
}

}  // namespace

FieldDescriptor* LinkedClass::makeField(uint32_t index, RecordCursor& record) {
  return new LinkedField(this, index, record);
}

MethodDescriptor* LinkedClass::makeMethod(RecordCursor& record) { return new LinkedMethod(record); }

// The lengths walk the class's lists without changing the class.
uint32_t LinkedClass::blockLength() const { return unlinkedClassLength(const_cast<LinkedClass&>(*this)); }

// Follows whichever metaclass was chosen last, and is 0 before the first choice.
uint32_t LinkedClass::classNumber() const { return metaclass ? metaclass->getNumber() : 0; }

void LinkedClass::allocateLocator(ByteWeb& web) {
  sortMethods(*this);
  forEachItem(fields, [&](FieldDescriptor* field) {
    if (!field->type) reportWarning("Field %s of class %s has no type\n", field->displayName(), displayName());
  });
  // Chosen before the base class writes the locator, because classNumber answers from this field.
  metaclass = unlinkedMetaclassFor(*this);
  HeapDescriptor::allocateLocator(web);
}

uint32_t LinkedClass::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  // Chosen again because allocatePreLinkedLocator or emitPreLinkedClass may have changed the field
  // since the locator was written.
  metaclass = unlinkedMetaclassFor(*this);
  uint32_t length = emitBlockHeader(segment, web, context);
  ByteWebPosition start;
  // Marked after the header, so the check below compares the contents alone with the length.
  web.markPosition(start);
  emitUnlinkedContents(*this, web);
  checkWrittenLength(web, start, length, "unlinked class");
  return length;
}

void LinkedClass::allocatePreLinkedLocator(ByteWeb& web) {
  metaclass = preLinkedMetaclassFor(*this);
  preLinkedLocatorIndex = writeLocator(web, preLinkedLocatorPosition, classNumber());
}

void LinkedClass::allocateAbbreviatedLocator(ByteWeb& web) {
  DefinedClassDescriptor* abbreviated = requiredClass(RequiredClass::abbreviatedClass);
  // The class number in this locator is that of the required abbreviated class, or 0 if there is
  // none; the metaclass field is left alone.
  abbreviatedLocatorIndex = writeLocator(web, abbreviatedLocatorPosition, abbreviated ? abbreviated->getNumber() : 0);
}

uint32_t LinkedClass::emitPreLinkedClass(LinkerSegment&, ByteWeb& web, BlockContext&) {
  // Tells patchReferences that the back reference is filled in.
  preLinkedWritten = true;
  metaclass = preLinkedMetaclassFor(*this);
  uint32_t length = preLinkedClassLength(*this);
  BlockFlags flags;
  flags.extraIsList = isScriptClass();
  flags.hasReferences = isScriptClass();
  emitSystemHeader(web, length, flags, preLinkedBackReference);
  ByteWebPosition start;
  web.markPosition(start);
  emitPreLinkedContents(*this, web);
  checkWrittenLength(web, start, length, "pre-linked class");
  return length;
}

uint32_t LinkedClass::emitAbbreviatedClass(LinkerSegment&, ByteWeb& web, BlockContext&) {
  abbreviatedWritten = true;
  uint32_t length = abbreviatedClassBlockLength(*this);
  emitSystemHeader(web, length, BlockFlags{}, abbreviatedBackReference);
  ByteWebPosition start;
  web.markPosition(start);
  emitWordFormats(*this, web, !linkSettings().buildingSystem);
  checkWrittenLength(web, start, length, "abbreviated class");
  return length;
}

void LinkedClass::patchReferences(LinkerSegment& segment) {
  HeapDescriptor::patchReferences(segment);
  if (linkSettings().buildingSystem && segment.currentWeb) {
    // A block that was not emitted has no back reference to join, so its locator is left
    // unpatched.
    if (preLinkedWritten)
      patchBlockLocator(segment, preLinkedLocatorPosition, preLinkedLocatorIndex, preLinkedBackReference);
    if (abbreviatedWritten)
      patchBlockLocator(segment, abbreviatedLocatorPosition, abbreviatedLocatorIndex, abbreviatedBackReference);
  }
  if (!isScriptClass()) return;
  uint32_t number = 0;
  forEachItem(methods, [&](MethodDescriptor* method) {
    // Numbers count from 1 in list order: three methods are resolved as 1, 2 and 3.
    resolveScriptedMethod(*static_cast<LinkedMethod*>(method), segment, ++number);
  });
}
