/*
 * Builds one instance from field names and values. setFieldName decides what the next value fills:
 * a fixed field, a list element, pixel rows or extra data. A set method then lets a phrase replace
 * the value and stores it in the image, and finish or abandonValue moves on to the next field. The
 * image goes into the object only when the construction is destroyed, so the object is incomplete
 * until then. A ConstantPool instead passes its values on to lists that are constructions
 * themselves.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectConstruction.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Tools/CommonTools/ObjectCompiler/ClassMatching.h"
#include "Tools/CommonTools/ObjectCompiler/ImageRows.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseRequirements.h"
#include "Tools/CommonTools/ObjectCompiler/PhraseTable.h"
#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/StringLiterals.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Only elements numbered from 1 up to this introduce a text style; later ones are stored without
// one.
constexpr uint32_t kMaximumStyle = 9;
constexpr uint32_t kElementCountMask = 0xFFFFFF;
constexpr int kWordsFormatShift = 24;
// Units per pixel of every image.
constexpr uint32_t kImageResolution = 256;

// A null item matches no name, so the constructor can test list and extra classes that the
// instance's class does not have.
bool isNamed(const ClassDescriptor* item, const char* name) {
  return item && std::strcmp(item->displayName(), name) == 0;
}

DefinedObjectDescriptor* newDefinedObject(ObjectCompiler* compilation, DefinedClassDescriptor* instanceClass,
                                          const char* tag, const char* name) {
  UnicodeChar* units = makeUnicodeString(name);
  auto* object = new DefinedObjectDescriptor(compilation->ownPackage, instanceClass, tag, units, nullptr, 0, false);
  freeUnicodeString(units);
  // The object joins the segment as soon as it is made, with its contents still missing; they
  // follow from the destructor of the construction.
  compilation->ownSegment->objects.append(object);
  compilation->ownSegment->addObject(object);
  return object;
}

// The same 32 bits read differently by origin: 4294967295 given as unsigned prints as
// "4294967295", while -1 given as signed prints as "-1".
std::string numberText(int64_t value, bool fromSigned) {
  char text[24];
  if (fromSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  return text;
}

// The words format of a list by the kind of its elements; -1 for a kind
// that cannot make a list.
int wordsFormatOf(uint32_t kind, bool weak) {
  switch (kind) {
    // Weakness matters for references only; the other kinds ignore the flag.
    case kReferenceType: return weak ? kWeakObject : kStrongObject;
    case kOperationNumberType: return kOperationNumberWord;
    case kSignedByteType:
    case kUnsignedByteType: return kUnstructuredBytes;
    case kSignedType:
    case kUnsignedType: return kIntegerWord;
    case kSignedShortType:
    case kUnsignedShortType: return kTwoHalfwords;
    case kClassNumberType: return kClassNumberWord;
    case kClassOperationNumberType: return kClassOperationNumberWord;
    case kIntrinsicNumberType: return kIntrinsicNumberWord;
    // Kinds without a case, Boolean and Character among them, end here, and listHeader reports
    // them.
    default: return -1;
  }
}

}  // namespace

ObjectConstruction::ObjectConstruction(ObjectCompiler* compilation, DefinedClassDescriptor* instanceClass,
                                       const char* tag, const char* name)
    : InstanceConstruction(compilation),
      object(newDefinedObject(compilation, instanceClass, tag, name)),
      instanceClass(instanceClass),
      tag(tag),
      cursor(instanceClass),
      image(cursor.fixedLength()) {
  // A pool returns before the classes of list and extra data are looked up, so none of the flags
  // below is set for it. The setters for pooled kinds therefore test the pool before they look at
  // the place.
  if (isNamed(instanceClass, "ConstantPool")) {
    pool = std::make_unique<ConstantPoolLists>(compilation, this->tag, image);
    return;
  }
  instanceClass->findExtraClasses(&listClass, &extraClass);
  isViewable = isNamed(listClass, "Viewable");
  // The class for extra data decides together with the presence of a list class: Text and Card
  // need a list beside it, Image and FullContact must have none.
  isText = listClass && isNamed(extraClass, "Text");
  isCard = listClass && isNamed(extraClass, "Card");
  isDataList = isNamed(listClass, "DataList");
  isImage = !listClass && isNamed(extraClass, "Image");
  if (!listClass && isNamed(extraClass, "FullContact")) contact = std::make_unique<FullContact>();
  styles.reset();
  // A Viewable's first field is not given in its definition, so the first name is compared with
  // the field after it.
  if (isViewable) cursor.passOverFirstField();
  // A class with no field left to give is past its fixed part at once. Without this call
  // subviewsAllowed would stay false and the first subview would be refused.
  if (!cursor.current()) fieldsDone();
}

ObjectConstruction::~ObjectConstruction() {
  // An abandoned instance writes nothing into its object, and missing fields are not reported for
  // it.
  if (abandoned) return;
  if (pool) {
    pool->finish();
    image.finishInto(object, 0);
    return;
  }
  // What the form items and the contact still hold must reach the image before it is asked for its
  // list and finished; anything added later would be lost.
  if (isCard) formItems.writePending(image, styles, 0, false);
  if (contact) contact->finish(image);
  uint32_t header = image.hasList() ? listHeader() : 0;
  // Too few fields are reported, but the image is finished all the same, with the missing fields
  // left as they are.
  if (cursor.current()) reportError("not enough fields in %s %s", instanceClass->displayName(), tag.c_str());
  image.finishInto(object, header);
}

// Naming

bool ObjectConstruction::isSubviewName(const char* name) const {
  // Accepts "subview" alone and "subview12", but not "subviewA". The number is not compared with
  // the position of the element.
  if (std::strncmp(name, "subview", 7) != 0) return false;
  for (const char* p = name + 7; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Subviews may start only once the last fixed field is passed, and not again after their section
// has ended.
void ObjectConstruction::fieldsDone() { subviewsAllowed = isViewable && !subviewSectionEnded; }

// The second flag is what makes the end final: with it set, fieldsDone can no longer reopen the
// section.
void ObjectConstruction::endSubviews() {
  subviewsAllowed = false;
  subviewSectionEnded = true;
}

void ObjectConstruction::setFieldName(const char* name) {
  // Everything that describes the previous value's place is cleared first, so each early return
  // below leaves a state in which nothing of the old place remains.
  skipping = false;
  fieldType = nullptr;
  place = Place::nowhere;
  formObject = formData = contactField = false;
  fieldName = name;
  if (pool) return;
  if (FieldDescriptor* expected = cursor.current()) {
    // On a wrong name the cursor tries to go to the field named. With fields a, b and c, a "b"
    // where "a" is expected is reported once, then fills b, and c is expected next. A name that
    // cannot be found drops its value, and finish does not advance after a dropped value.
    if (std::strcmp(expected->displayName(), name) != 0) {
      reportError("saw field %s, but expected field %s", name, expected->displayName());
      if (!cursor.seek(name)) {
        skipping = true;
        return;
      }
    }
    fieldType = cursor.current()->type;
    place = Place::field;
    return;
  }
  // From here on the fixed fields are complete, and the name selects a subview, a form item, a
  // list element, a contact field or extra data, tried in this order.
  bool subview = isSubviewName(name);
  if (subview && !subviewsAllowed) {
    reportError("saw subview, but didn't expect subviews");
    skipping = true;
    return;
  }
  // The first name that is not a subview closes the section for good, so a subview after it is
  // reported.
  if (!subview && subviewsAllowed) endSubviews();
  // A card has a list class too, so its other names must be taken out here, before they reach the
  // element and extra data cases below.
  if (isCard && !subview) {
    nameFormItem(name);
    return;
  }
  // In a class that is not viewable the section never ends, so each name that gets here counts as
  // the next element, whatever it is. In a viewable class only subview names get here.
  if (listClass && !subviewSectionEnded) {
    ++elementIndex;
    fieldType = listClass->extraListElementType;
    place = Place::element;
    return;
  }
  if (contact) {
    // After "extra" the values are plain extra data.
    contactField = contact->name(name);
    return;
  }
  // Any other extra data is given as it is stored, after "extra"; an
  // image's may be given as rows of pixels instead.
  if (extraClass && !listClass) {
    const bool plain = std::strcmp(name, "extra") == 0;
    const bool rows = isImage && std::strcmp(name, "pixels") == 0;
    // "extra" may be given several times and its values are joined, but pixel rows stand alone:
    // rows after "extra", "extra" after rows and rows given twice are all refused.
    if ((plain && pixelsGiven) || (rows && (pixelsGiven || extraGiven))) {
      reportError("the pixel rows of %s %s are its whole extra data, given once", instanceClass->displayName(),
                  tag.c_str());
      skipping = true;
      return;
    }
    if (plain) {
      // The place stays nowhere and the field type null, so the value falls through the setters to
      // refuse, which appends it to the extra data.
      extraGiven = true;
      return;
    }
    if (rows) {
      pixelsGiven = true;
      place = Place::pixels;
      return;
    }
  }
  reportError("additional field '%s' not expected for class '%s'", name, instanceClass->displayName());
  skipping = true;
}

bool ObjectConstruction::fieldPlace(const char* name, uint32_t* bitOffset, uint32_t* bits) const {
  // Walks the class with a cursor of its own, so the position at which the instance is being
  // filled does not move. The offset is in bits. Both results are left untouched when the field is
  // not found.
  for (FieldCursor walk(instanceClass); FieldDescriptor* field = walk.current(); walk.advance())
    if (std::strcmp(field->displayName(), name) == 0) {
      *bitOffset = walk.fieldPosition();
      *bits = typeKindBitSize(field->typeKind());
      return true;
    }
  return false;
}

bool ObjectConstruction::setStringPieces(const std::vector<StringPiece>& pieces) {
  // Each piece is one row of pixels, so the pieces are needed separately. False says that they
  // were not taken here.
  if (place != Place::pixels) return false;
  if (!skipping) storePixelRows(pieces);
  return true;
}

void ObjectConstruction::storePixelRows(const std::vector<StringPiece>& rows) {
  const char* className = instanceClass->displayName();
  uint32_t depthAt = 0, sizeAt = 0, resolutionAt = 0, packedAt = 0, allBlackAt = 0, bits = 0;
  // The widths are checked together with the names, because the reads and stores below use exactly
  // these widths at the positions found.
  if (!fieldPlace("depth", &depthAt, &bits) || bits != 16 || !fieldPlace("imageSize", &sizeAt, &bits) ||
      bits != 32 || !fieldPlace("resolution", &resolutionAt, &bits) || bits != 16 ||
      !fieldPlace("packed", &packedAt, &bits) || bits != 1 || !fieldPlace("allBlack", &allBlackAt, &bits) ||
      bits != 1) {
    reportError("class %s lacks the image fields that pixel rows fill", className);
    return;
  }
  std::vector<std::string> texts;
  for (const StringPiece& row : rows) texts.push_back(row.text);
  // The depth is read back from the image. That works because pixel rows are accepted only after
  // the fixed fields have been given.
  const uint32_t depth = image.fixedValue(depthAt, 16);
  std::vector<uint8_t> bytes;
  uint32_t width = 0;
  ImageRowProblem problem;
  if (!packImageRows(texts, depth, &bytes, &width, &problem)) {
    // Reported on the row's own line.
    const int32_t line = currentLineNumber();
    // The problem's row may lie outside the rows, and a row may have no line number; the current
    // line is kept then.
    if (problem.row < rows.size() && rows[problem.row].line > 0) setCurrentLineNumber(rows[problem.row].line);
    reportError("%s %s: %s", className, tag.c_str(), problem.message.c_str());
    // Put back so that later errors are reported at the line the parser has reached.
    setCurrentLineNumber(line);
    return;
  }
  const auto height = static_cast<uint32_t>(rows.size());
  // Width and height share one 32-bit field as two signed halves, so each must fit 15 bits; a
  // larger one would read back as negative.
  if (width > 0x7FFF || height > 0x7FFF) {
    reportError("%s %s: %u x %u pixels is larger than an image can be", className, tag.c_str(), width, height);
    return;
  }
  if (image.fixedValue(allBlackAt, 1) && depth != 1) {
    reportError("%s %s: allBlack is for pictures of depth 1, not %u", className, tag.c_str(), depth);
    return;
  }
  const uint32_t size = image.fixedValue(sizeAt, 32);
  // An imageSize of 0 leaves the size to the rows, and any other value must agree with them. The
  // width is in the upper half: 640 x 480 is stored as 0x028001E0.
  if (size == 0) {
    image.storeField(sizeAt, 32, width << 16 | height);
  } else if (size != (width << 16 | height)) {
    reportError("%s %s: the pixel rows make %u x %u pixels, but imageSize is %d, %d", className, tag.c_str(), width,
                height, static_cast<int16_t>(size >> 16), static_cast<int16_t>(size & 0xFFFF));
    return;
  }
  // Only a resolution left at 0 is filled in; one that the definition gives is kept.
  if (image.fixedValue(resolutionAt, 16) == 0) image.storeField(resolutionAt, 16, kImageResolution);
  // Packing comes last, when the size has already been taken from the unpacked rows. The field
  // given in the definition decides whether it happens.
  if (image.fixedValue(packedAt, 1)) bytes = packImageBytes(bytes);
  image.appendExtra(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ObjectConstruction::nameFormItem(const char* name) {
  // A form item's object is a list element like a subview and goes on with the same numbering,
  // which listHeader uses as the count for a card. A form item's data leaves the place at nowhere,
  // so that its bytes end up in the extra data.
  switch (formItems.name(name, image, styles)) {
    case FormItems::Naming::dropped: skipping = true; return;
    case FormItems::Naming::object:
      ++elementIndex;
      fieldType = listClass->extraListElementType;
      place = Place::element;
      formObject = true;
      return;
    case FormItems::Naming::data: formData = true; return;
  }
}

void ObjectConstruction::finish() {
  ValueConstruction::finish();
  // Only a value for a fixed field moves the cursor; elements, rows and extra data follow after
  // the fields. The place must be tested before it is reset below.
  if (!skipping && place == Place::field) {
    cursor.advance();
    if (!cursor.current()) fieldsDone();
  }
  place = Place::nowhere;
  fieldType = nullptr;
}

// The value that did not parse belongs to the field expected: that field
// stays zero and filling goes on at the next one.
void ObjectConstruction::abandonValue() {
  ValueConstruction::abandonValue();
  // Unlike finish, this also advances when the place is still nowhere, so a parse that failed
  // before a name was set uses up the expected field too.
  if (!skipping && place != Place::element && cursor.current()) {
    cursor.advance();
    if (!cursor.current()) fieldsDone();
  }
  place = Place::nowhere;
  fieldType = nullptr;
  skipping = false;
}

// Answers 0 where no field type applies, as for extra data and pixel rows. The setters then find
// no matching kind and go on to refuse.
uint32_t ObjectConstruction::placeKind() const { return fieldType ? fieldType->kind() : 0; }

// Storing

void ObjectConstruction::outsideFixedFields() {
  reportError("internal error: field %s lies outside the fixed fields of class %s", placeName(),
              instanceClass->displayName());
}

void ObjectConstruction::elementStored() {
  // Element n of a Text introduces style n. For a card the number of the form item's object counts
  // instead, so subviews introduce no styles.
  if (isText && elementIndex >= 1 && elementIndex <= kMaximumStyle) styles.introduce(elementIndex);
  if (formObject && formItems.objectNumber() <= kMaximumStyle) styles.introduce(formItems.objectNumber());
}

void ObjectConstruction::rewrite(StoredPlace at, uint32_t width, uint32_t value) {
  // The offset and the width are in bytes, but storeField counts in bits: byte offset 6 becomes
  // bit 48. List elements are addressed in bytes directly.
  bool stored = at.element ? image.rewriteElement(at.offset, width, value) : image.storeField(at.offset * 8, width * 8, value);
  if (!stored) reportError("internal error: rewriting bytes outside %s %s", instanceClass->displayName(), tag.c_str());
}

void ObjectConstruction::storeNumber(uint32_t bits, uint32_t value) {
  if (place == Place::field) {
    // Remembers where the number goes, in bytes, in the form that rewrite takes to change it
    // later.
    lastPlace = {false, cursor.fieldPosition() / 8};
    if (!image.storeField(cursor.fieldPosition(), bits, value)) outsideFixedFields();
  } else if (place == Place::element) {
    // Taken before the append, when the length of the elements is still the offset at which the
    // new one will start.
    lastPlace = {true, image.elementBytes()};
    image.appendElement(bits / 8, value);
    elementStored();
  }
}

void ObjectConstruction::storeBit(bool value) {
  if (place == Place::field) {
    // A Boolean fills a single bit as a fixed field, but a whole byte as a list element.
    if (!image.storeBit(cursor.fieldPosition(), value)) outsideFixedFields();
  } else if (place == Place::element) {
    image.appendElement(1, value ? 1 : 0);
    elementStored();
  }
}

void ObjectConstruction::storeBytes(const uint8_t* bytes, uint32_t length) {
  if (place == Place::field) {
    if (!image.storeFieldBytes(cursor.fieldPosition(), bytes, length)) outsideFixedFields();
  } else if (place == Place::element) {
    image.appendElementBytes(bytes, length);
    elementStored();
  }
}

void ObjectConstruction::storeReference(ItemReference target) {
  // A null item is stored as no target at all, whatever kind the caller passed, so callers can
  // hand on nil without a test.
  if (!target.item) target.kind = kNoTarget;
  if (place == Place::field) {
    if (!image.referenceField(cursor.fieldPosition(), target, false)) outsideFixedFields();
  } else if (place == Place::element) {
    // The flag is true only for an object standing as a subview, not for nil, an indexical or the
    // object of a form item.
    image.referenceElement(target, isViewable && !formObject && target.kind == kObjectTarget);
    elementStored();
  }
}

void ObjectConstruction::reportTypeMismatch(const char* kindText) {
  reportError("Type mismatch. Type \"%s\" not allowed here", kindText);
}

// Receives the values whose kind does not fit the place, which is not always an error. Raw bytes
// are welcome as elements of a data list, as a form item's data and as extra data; everywhere else
// the kind is reported. The order of the tests matters, since a card has extra data too but takes
// raw bytes only for form item data.
void ObjectConstruction::refuse(const char* kindText, const uint8_t* bytes, uint32_t length) {
  if (isDataList && place == Place::element) {
    image.appendElementBytes(bytes, length);
    return;
  }
  if ((isCard && !formData) || contactField) {
    reportTypeMismatch(kindText);
    return;
  }
  // The form item is written with the length of its data before the bytes themselves are appended.
  if (formData) formItems.writePending(image, styles, length, true);
  if (place == Place::pixels) {
    reportTypeMismatch(kindText);
    return;
  }
  if (place != Place::field && extraClass) {
    image.appendExtra(bytes, length);
    return;
  }
  reportTypeMismatch(kindText);
}

void ObjectConstruction::refuseNumber(const char* kindText, uint32_t bytes, uint32_t value) {
  uint8_t big[4];
  // Writes the number with its highest byte first: the short 0x1234 becomes 12 34, and the integer
  // 1 becomes 00 00 00 01. The buffer allows for four bytes at most.
  for (uint32_t i = 0; i < bytes; ++i) big[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
  refuse(kindText, big, bytes);
}

// Values out of range are reported and stored cut to the width of the
// place; a number where only 0 can stand leaves a zero word.
void ObjectConstruction::storeInteger(int64_t value, bool fromSigned) {
  auto low = static_cast<uint32_t>(value);
  // The comparison is in 64 bits so that signed and unsigned input can share it: -1 fails the
  // minimum of an UnsignedByte and 4294967295 its maximum. A value of 300 for an UnsignedByte is
  // reported and stored as 44, its low eight bits.
  auto ranged = [&](int64_t minimum, int64_t maximum, const char* what, uint32_t bits) {
    if (value < minimum || value > maximum)
      reportError("can't convert %s to %s", numberText(value, fromSigned).c_str(), what);
    storeNumber(bits, low);
  };
  // Names of operations, classes and the like have setters of their own; of the plain numbers only
  // 0 makes sense here, as an empty reference.
  auto zeroOnly = [&](const char* what) {
    if (value != 0) reportError("can't convert %s to %s", numberText(value, fromSigned).c_str(), what);
    storeNumber(32, 0);
  };
  switch (placeKind()) {
    case kSignedType:
    case kFixedType: storeNumber(32, low); break;
    case kUnsignedType:
      if (fromSigned && value < 0) reportError("can't convert %s to an Unsigned", numberText(value, true).c_str());
      storeNumber(32, low);
      break;
    case kSignedByteType: ranged(-128, 127, "a SignedByte", 8); break;
    case kUnsignedByteType: ranged(0, 255, "an UnsignedByte", 8); break;
    case kSignedShortType: ranged(-32768, 32767, "a SignedShort", 16); break;
    case kUnsignedShortType:
    case kCharacterType: ranged(0, 65535, "an UnsignedShort", 16); break;
    case kOperationNumberType: zeroOnly("an operation number"); break;
    case kClassNumberType: zeroOnly("a class number"); break;
    case kClassOperationNumberType: zeroOnly("a class operation number"); break;
    case kIntrinsicNumberType: zeroOnly("an intrinsic number"); break;
    case kDataPointerType:
    case kFunctionPointerType: zeroOnly("a pointer"); break;
    default:
      // A contact field holds text, so the number is stored as its decimal digits.
      if (contactField)
        contact->setText(numberText(value, fromSigned).c_str());
      else
        refuseNumber(fromSigned ? "integer" : "unsigned integer", 4, low);
  }
}

void ObjectConstruction::setInteger(int32_t value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseInteger, PhraseValue::ofNumber(static_cast<uint32_t>(value), 4, true));
  if (!use) return;
  // A phrase may replace a signed number with an unsigned one. The replacement goes to the method
  // that matches its own sign and does no second phrase lookup.
  if (!use->isSigned) {
    setUnsignedValue(use->number());
    return;
  }
  setIntegerValue(static_cast<int32_t>(use->number()));
}

void ObjectConstruction::setIntegerValue(int32_t value) {
  if (pool) {
    // The list is a construction with a tag and field name of its own, so the value passes through
    // phrased again there. If the pool has no list to give, the value is dropped.
    if (ObjectConstruction* list = pool->listFor(ConstantPoolLists::kIntegerKind)) {
      list->setInteger(value);
      pool->valueDone();
    }
    return;
  }
  storeInteger(value, true);
}

void ObjectConstruction::setUnsigned(uint32_t value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseInteger, PhraseValue::ofNumber(value, 4, false));
  if (!use) return;
  // The mirror image of setInteger: signed and unsigned numbers share one phrase kind, so either
  // may be replaced by the other.
  if (use->isSigned) {
    setIntegerValue(static_cast<int32_t>(use->number()));
    return;
  }
  setUnsignedValue(use->number());
}

void ObjectConstruction::setUnsignedValue(uint32_t value) {
  if (pool) {
    if (ObjectConstruction* list = pool->listFor(ConstantPoolLists::kIntegerKind)) {
      list->setUnsigned(value);
      pool->valueDone();
    }
    return;
  }
  storeInteger(value, false);
}

void ObjectConstruction::setFixed(uint32_t value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseFixed, PhraseValue::ofNumber(value, 4));
  if (!use) return;
  value = use->number();
  if (placeKind() == kFixedType)
    storeNumber(32, value);
  else
    refuseNumber("fixed", 4, value);
}

void ObjectConstruction::setShort(uint16_t value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseShort, PhraseValue::ofNumber(value, 2));
  if (!use) return;
  value = static_cast<uint16_t>(use->number());
  if (placeKind() == kSignedShortType)
    storeNumber(16, value);
  else
    refuseNumber("short integer", 2, value);
}

void ObjectConstruction::setByte(uint8_t value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseByte, PhraseValue::ofNumber(value, 1));
  if (!use) return;
  value = static_cast<uint8_t>(use->number());
  // Without this test refuse would append the byte to the extra data, in among the encoded
  // characters of the text.
  if (isText && place != Place::field) {
    reportError("illegal to use byte format as field value in a \"Text\" instance");
    return;
  }
  uint32_t kind = placeKind();
  if (kind == kSignedByteType || kind == kUnsignedByteType)
    storeNumber(8, value);
  else
    refuseNumber("byte", 1, value);
}

void ObjectConstruction::setBoolean(bool value) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseBoolean, PhraseValue::ofNumber(value ? 1 : 0, 1));
  if (!use) return;
  value = use->number() != 0;
  if (placeKind() == kBooleanType)
    storeBit(value);
  else
    refuseNumber("bit", 1, value ? 1 : 0);
}

// Data fills a field of a structured kind of exactly its size; without a
// current field it is extra data as it stands.
void ObjectConstruction::setData(const uint8_t* bytes, uint32_t length) {
  if (skipping) return;
  PhraseValue written;
  written.bytes.assign(bytes, bytes + length);
  // The phrase kind depends on the field, so the place must already be set when the data arrives.
  const PhraseValue* use = phrased(dataPhraseKind(), written);
  if (!use) return;
  // From here on the bytes are those of the phrase value, and the caller's buffer is no longer
  // used. The length has to follow, since a replacement may be longer or shorter.
  bytes = use->bytes.data();
  length = static_cast<uint32_t>(use->bytes.size());
  if (place != Place::field) {
    refuse("misc. data", bytes, length);
    return;
  }
  uint32_t kind = placeKind();
  bool structured = kind == kDoubleType || kind == kDotType || kind == kBoxType || kind == kPixelDotType ||
                    kind == kPixelBoxType;
  // The size must match exactly: a structured kind of 64 bits takes 8 bytes, neither 7 nor 9.
  if (structured && length * 8 == typeKindBitSize(kind))
    storeBytes(bytes, length);
  else
    reportTypeMismatch("misc. data");
}

void ObjectConstruction::setClassNumber(ClassDescriptor* item) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseClass, item ? PhraseValue::ofName(item->displayName()) : PhraseValue::ofNil());
  if (!use) return;
  // The class is looked up again only when the phrase changed it; otherwise the descriptor that
  // was passed in is used as it is.
  if (use->name != (item ? item->displayName() : "") || use->nil != !item)
    item = use->nil ? nullptr : compilation->findClass(use->name.c_str(), true);
  if (pool) {
    if (ObjectConstruction* list = pool->listFor(ConstantPoolLists::kClassKind)) {
      list->setClassNumber(item);
      pool->valueDone();
    }
    return;
  }
  if (placeKind() == kClassNumberType)
    storeReference({kClassTarget, item});
  else
    reportTypeMismatch("class number");
}

void ObjectConstruction::setOperationNumber(OperationDescriptor* operation, uint32_t kind) {
  if (skipping) return;
  // The one kind value serves as the phrase kind, as the choice of the pool's list and as the type
  // kind of the place, so these sets of constants must agree for operations.
  const PhraseValue* use =
      phrased(kind, operation ? PhraseValue::ofName(operation->displayName()) : PhraseValue::ofNil());
  if (!use) return;
  if (use->name != (operation ? operation->displayName() : "") || use->nil != !operation) {
    operation = nullptr;
    if (!use->nil) {
      operation = compilation->findOperation(use->name.c_str(), true, false, kLookupOperation);
      // When the replacement cannot be found nothing is stored, and the place keeps its earlier
      // contents.
      if (!operation) return;
    }
  }
  if (pool) {
    if (ObjectConstruction* list = pool->listFor(kind)) {
      list->setOperationNumber(operation, kind);
      pool->valueDone();
    }
    return;
  }
  if (placeKind() == kind)
    storeReference({kOperationTarget, operation});
  else
    InstanceConstruction::setOperationNumber(operation, kind);
}

// Objects

bool ObjectConstruction::checkObjectClass(ObjectDescriptor* item) {
  // Subclass checks need the full definition of the object's class, so an object whose class has
  // none is reported, even for a form item. The callers here store the reference whatever the
  // answer is.
  DefinedClassDescriptor* itemClass = definitionOf(item->objectClass);
  if (!itemClass) {
    reportError("need to read class definition of %s to do type checking of %s %s", item->className(),
                item->className(), item->displayName());
    return false;
  }
  const char* className = instanceClass->displayName();
  // The objects of a card's form items may be of any class.
  if (formObject) return true;
  // Subviews are held to Viewable itself and not to the element type that the list class declares.
  if (place == Place::element && isViewable) {
    if (isKindOf(itemClass, "Viewable")) return true;
    reportError("subview of %s %s must be a subclass of Viewable, but %s %s is not", className, tag.c_str(),
                itemClass->displayName(), item->displayName());
    return false;
  }
  ClassDescriptor* wanted = classOfType(fieldType);
  // A field type that names no class accepts any object.
  if (!wanted || isKindOf(itemClass, wanted)) return true;
  if (place == Place::element)
    reportError("extra list element of %s %s must be a %s, but %s %s is not", className, tag.c_str(),
                wanted->displayName(), itemClass->displayName(), item->displayName());
  else if (isSameClassName(itemClass, wanted))
    reportError("field %s of %s %s must be a %s (package %s), but %s (package %s) %s is not", placeName(), className,
                tag.c_str(), wanted->displayName(), packageNameOf(wanted), itemClass->displayName(),
                packageNameOf(itemClass), item->displayName());
  else
    reportError("field %s of %s %s must be a %s, but %s %s is not", placeName(), className, tag.c_str(),
                wanted->displayName(), itemClass->displayName(), item->displayName());
  return false;
}

void ObjectConstruction::setObjectRef(ObjectDescriptor* item) {
  if (skipping) return;
  const PhraseValue* use =
      phrased(kPhraseReference, item ? PhraseValue::ofName(item->displayName(), item->className()) : PhraseValue::ofNil());
  if (use) storeReferenceValue(*use, item, nullptr);
}

// The written reference, or the phrase's replacement, found now.
void ObjectConstruction::storeReferenceValue(const PhraseValue& use, ObjectDescriptor* object,
                                             IndexicalDescriptor* indexical) {
  // Finds out whether the phrase left the reference alone, in which case the descriptor at hand is
  // used without a lookup. An empty class name marks an indexical, a filled one an object.
  bool written = use.nil ? !object && !indexical
                         : (object && use.name == object->displayName() && use.className == object->className()) ||
                               (indexical && use.className.empty() && use.name == indexical->displayName());
  // A changed nil needs no lookup: both pointers stay null and the value is stored as a null
  // object. A replacement that cannot be found is not stored.
  if (!written) {
    object = nullptr;
    indexical = nullptr;
    if (!use.nil && use.className.empty()) {
      indexical = compilation->findIndexical(use.name.c_str(), false);
      if (!indexical) {
        reportError("Indexical '%s' not found when replacing a phrase value", use.name.c_str());
        return;
      }
    } else if (!use.nil) {
      // The replacement need not be defined yet, since this may make a new reference under the
      // tag.
      object = compilation->referenceObject(use.name.c_str(), use.className.c_str());
      if (!object) return;
    }
  }
  if (indexical)
    storeIndexicalValue(indexical);
  else
    storeObjectValue(object);
}

void ObjectConstruction::storeObjectValue(ObjectDescriptor* item) {
  if (pool) {
    if (ObjectConstruction* list = pool->listFor(ConstantPoolLists::kObjectKind)) {
      list->setObjectRef(item);
      pool->valueDone();
    }
    return;
  }
  if (placeKind() != kReferenceType) {
    reportTypeMismatch("object");
    return;
  }
  // Nil has no class to check. An object of the wrong class is reported and still stored.
  if (item) checkObjectClass(item);
  storeReference({kObjectTarget, item});
}

// Made only with strict type checking: the indexical's declared class
// against the field's.
void ObjectConstruction::checkIndexicalClass(IndexicalDescriptor* item) {
  ClassDescriptor* declared = declaredClassOf(item);
  DefinedClassDescriptor* definition = definitionOf(declared);
  if (!definition) {
    // Names the declared class, or failing that the indexical's type, or nothing, so that the
    // message can be formed in each case.
    const char* typeName = declared ? declared->displayName() : item->type ? item->type->displayName() : "";
    reportError("need to read class definition of %s to do type checking for indexical %s", typeName,
                item->displayName());
    return;
  }
  ClassDescriptor* wanted = classOfType(fieldType);
  if (!wanted || isKindOf(definition, wanted)) return;
  const char* className = instanceClass->displayName();
  if (isSameClassName(definition, wanted))
    reportError("field %s of %s %s must be a %s (package %s), but %s is not -- it is a %s (package %s)", placeName(),
                className, tag.c_str(), wanted->displayName(), packageNameOf(wanted), item->displayName(),
                definition->displayName(), packageNameOf(definition));
  else
    reportError("field %s of %s %s must be a %s, but %s is not -- it is a %s", placeName(), className, tag.c_str(),
                wanted->displayName(), item->displayName(), definition->displayName());
}

void ObjectConstruction::setIndexicalRef(IndexicalDescriptor* item) {
  if (skipping) return;
  const PhraseValue* use = phrased(kPhraseReference, item ? PhraseValue::ofName(item->displayName()) : PhraseValue::ofNil());
  if (use) storeReferenceValue(*use, nullptr, item);
}

void ObjectConstruction::storeIndexicalValue(IndexicalDescriptor* item) {
  if (pool) {
    // Indexicals and objects share one list of the pool.
    if (ObjectConstruction* list = pool->listFor(ConstantPoolLists::kObjectKind)) {
      list->setIndexicalRef(item);
      pool->valueDone();
    }
    return;
  }
  if (placeKind() != kReferenceType) {
    reportTypeMismatch("indexical");
    return;
  }
  // Only fixed fields are checked; an indexical given as a list element is stored without a look
  // at its class.
  if (item && objectCompilerSettings().strictTypeChecking && place == Place::field) checkIndexicalClass(item);
  storeReference({kIndexicalTarget, item});
}

// Strings

void ObjectConstruction::setString(const char* text) {
  if (skipping) return;
  PhraseValue written = PhraseValue::ofName(text);
  // Strings look for their phrase before calling phrased, because a missing one can be an error
  // here. For the other kinds a missing phrase simply keeps the written value.
  const Phrase* phrase = findPhrase(tag, fieldName, kPhraseString);
  if (!phrase) {
    if (phraseIsRequired()) {
      // Nothing is stored for a string whose required phrase is missing.
      reportMissingPhrase(tag.c_str(), placeName(), text);
      return;
    }
    setText(text);
    return;
  }
  const PhraseValue* use = phrased(kPhraseString, written);
  if (!use) return;
  // A phrase may replace a string with nil, which is stored as a null object and makes no Text
  // instance.
  if (use->nil)
    storeObjectValue(nullptr);
  else
    setText(use->name.c_str());
}

// Phrases

uint32_t ObjectConstruction::dataPhraseKind() const {
  // Structured fields have phrase kinds of their own, so the same bytes look for a Box phrase in a
  // Box field and for a plain data phrase in extra data.
  switch (placeKind()) {
    case kDoubleType: return kPhraseDouble;
    case kDotType: return kPhraseDot;
    case kBoxType: return kPhraseBox;
    case kPixelDotType: return kPhrasePixelDot;
    case kPixelBoxType: return kPhrasePixelBox;
    default: return kPhraseData;
  }
}

const PhraseValue* ObjectConstruction::phrased(uint32_t kind, const PhraseValue& written) {
  // Kept in a member so that the pointer returned stays good after the return, until the next call
  // overwrites it. A caller gets the written value, the phrase's replacement, or null once an
  // error has been reported, and must then store nothing.
  writtenValue = written;
  if (phraseTable().empty()) return &writtenValue;
  const Phrase* phrase = findPhrase(tag, fieldName, kind);
  if (!phrase) return &writtenValue;
  // A phrase applies only while the definition still holds the value it was made for; otherwise an
  // outdated replacement would slip in unnoticed.
  if (phrase->original == written) return &phrase->replacement;
  std::string original = shownPhraseValue(kind, phrase->original);
  std::string shown = shownPhraseValue(kind, written);
  // Raw data gets a message of its own, without the suggested phrase line that the other kinds
  // print.
  if (kind == kPhraseData) {
    reportError("The original value of the %s phrase for %s '%s' does not match the value to be replaced '%s'. Item "
                "may need to be retranslated",
                fieldName.c_str(), tag.c_str(), original.c_str(), shown.c_str());
    return nullptr;
  }
  reportError("The original value of the %s phrase for %s '%s' does not match the value to be replaced '%s'. Replace "
              "the phrase with the one below:",
              fieldName.c_str(), tag.c_str(), original.c_str(), shown.c_str());
  printPhraseSuggestion(tag.c_str(), fieldName.c_str(), phraseSuggestionLine(kind, written).c_str());
  return nullptr;
}

// A string for an object reference is a Text instance of its own, tagged
// after the place it fills.
void ObjectConstruction::makeTextInstance(const char* text) {
  // In the instance "Door" the string for the field title becomes the Text "Door/title", and the
  // one for the second list element becomes "Door/object2".
  std::string textTag = tag + "/" + (place == Place::field ? fieldName : "object" + std::to_string(elementIndex));
  ObjectConstruction* made = compilation->beginObject("Text", textTag.c_str(), "", false);
  if (!made) return;
  // Fetched while the construction still exists. The descriptor is needed after the delete below,
  // which is the step that puts the characters into the object.
  ObjectDescriptor* textObject = made->object;
  made->setFieldName("text");
  // Calls setText and not setString, since the phrase has been applied already and the new
  // instance must not look for one under its own tag.
  made->setText(text);
  made->finish();
  delete made;
  checkObjectClass(textObject);
  storeReference({kObjectTarget, textObject});
}

void ObjectConstruction::setText(const char* text) {
  if (skipping) return;
  if (contactField) {
    contact->setText(text);
    return;
  }
  if ((isText && place != Place::field) || formData) {
    std::vector<uint8_t> bytes;
    // The styles are those introduced by the elements stored so far, so a style has to be given
    // before the text that uses it.
    encodeText(text, false, styles, isText, bytes);
    // As in refuse, the form item learns the encoded length before the bytes follow, so the text
    // must be encoded first.
    if (formData) formItems.writePending(image, styles, static_cast<uint32_t>(bytes.size()), true);
    image.appendExtra(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return;
  }
  uint32_t kind = placeKind();
  if (kind == kReferenceType) {
    makeTextInstance(text);
  } else if (kind == kCharacterType) {
    StringLiteralReader reader(text, false);
    UnicodeChar first = reader.next();
    // Characters are counted as the literal reader delivers them, not as bytes of the source. An
    // empty string and a second character are both reported, and nothing is stored.
    if (!first || reader.next())
      reportError("a Character field takes exactly one character, but '%s' is not one", text);
    else
      storeNumber(16, first);
  } else {
    reportTypeMismatch("string");
  }
}

// Flags and overrides

void ObjectConstruction::setShared(bool shared) {
  if (!noteSharedGiven()) return;
  // The flag is refused where the class already shares its members, because it would add nothing.
  if (shared && (instanceClass->flagsB & kSharesMembers)) {
    reportError("specified flag \"shared\" for instance %s, whose class %s is shared by default", tag.c_str(),
                instanceClass->displayName());
    return;
  }
  if (shared)
    object->objectFlags |= kObjectSharesMembers;
  else
    object->objectFlags &= static_cast<uint8_t>(~kObjectSharesMembers);
}

void ObjectConstruction::setWeak() {
  if (!noteWeakGiven()) return;
  TypeDescriptor* elementType = listClass ? listClass->extraListElementType : nullptr;
  if (!elementType || elementType->kind() != kReferenceType) {
    reportError("can't specify weak object list for class %s that does not have a list of objects",
                instanceClass->displayName());
    return;
  }
  // Only noted here; listHeader reads it when the construction ends, so it does not matter whether
  // elements were stored before.
  weakList = true;
}

void ObjectConstruction::overrideMethod(const char* operationName, ObjectDescriptor* code) {
  // Without code there is nothing to override with, and the object is left unchanged.
  if (!code) return;
  // Only an operation that the class has can be overridden; an unknown name is reported and adds
  // no method.
  OperationDescriptor* operation = findClassMethod(instanceClass, operationName);
  if (!operation) {
    reportError("can't find operation %s to override in %s %s", operationName, instanceClass->displayName(),
                tag.c_str());
    return;
  }
  auto* method = new MethodDescriptor(operation);
  method->implementation = code;
  // The list is made with the first override, so an object without overrides has none.
  if (!object->methods) object->methods = new List<MethodDescriptor*>;
  object->methods->append(method);
}

// The list header: the element count in the low 24 bits and the words
// format above it. A class that declares its elements weak makes a weak
// list without the instance's flag.
uint32_t ObjectConstruction::listHeader() {
  // A data list without a declared element type has no words format, so its header is the bare
  // count, with zeros above it.
  if (isDataList && !listClass->extraListElementType) return dataListCount() & kElementCountMask;
  TypeDescriptor* elementType = listClass ? listClass->extraListElementType : nullptr;
  bool weak = weakList || (listClass && (listClass->flagsB & kExtraListElementWeak));
  int format = wordsFormatOf(elementType ? elementType->kind() : 0, weak);
  if (format < 0) {
    reportError("illegal extra-list element type");
    // The error has been reported; a format is still chosen so that the shift below does not work
    // on -1.
    format = kUnstructuredBytes;
  }
  // A card counts the elements named. Other classes ask the image, because the text of a Text
  // instance also uses up an element number without storing an element.
  uint32_t count = isCard ? elementIndex : image.elementCount();
  // A format of 3 with 5 elements gives 0x03000005. The mask keeps a large count out of the format
  // bits.
  return static_cast<uint32_t>(format) << kWordsFormatShift | (count & kElementCountMask);
}

// The elements of a data list are as long as its first field says.
uint32_t ObjectConstruction::dataListCount() {
  uint32_t stride = image.fixedWord(0);
  // Tested before the divisions below, which a stride of 0 would break; the list then counts as
  // empty.
  if (stride == 0) {
    reportError("stride of 0 not allowed");
    return 0;
  }
  // With a stride of 4, 10 bytes are reported and counted as 2 elements.
  if (image.elementBytes() % stride != 0) reportError("extra data is not an integral multiple of the stride");
  return image.elementBytes() / stride;
}
