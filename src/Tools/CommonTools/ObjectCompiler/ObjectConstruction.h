// Builds one instance from the values of its object definition: the
// values fill the class's fields in order, then the extra data (list
// elements, subviews, text) follows. Each value is converted for the type
// of the place it fills, range- and class-checked, and stored big-endian;
// references to other items become fix-ups of the defined object.
// Destroying the construction finishes the instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Tools/CommonTools/ObjectCompiler/ConstantPoolLists.h"
#include "Tools/CommonTools/ObjectCompiler/FieldCursor.h"
#include "Tools/CommonTools/ObjectCompiler/FormItems.h"
#include "Tools/CommonTools/ObjectCompiler/FullContact.h"
#include "Tools/CommonTools/ObjectCompiler/InstanceConstruction.h"
#include "Tools/CommonTools/ObjectCompiler/InstanceImage.h"
#include "Tools/CommonTools/ObjectCompiler/Phrase.h"
#include "Tools/CommonTools/ObjectCompiler/TextEncoding.h"

class DefinedClassDescriptor;
class DefinedObjectDescriptor;
class ScriptConstruction;
class TypeDescriptor;

class ObjectConstruction : public InstanceConstruction {
 public:
  // tag: the qualified tag; name: the display name as a literal.
  ObjectConstruction(ObjectCompiler* compilation, DefinedClassDescriptor* instanceClass, const char* tag,
                     const char* name);
  ~ObjectConstruction() override;

  void setFieldName(const char* name) override;
  void finish() override;
  void abandonValue() override;
  void setFixed(uint32_t value) override;
  void setInteger(int32_t value) override;
  void setUnsigned(uint32_t value) override;
  void setShort(uint16_t value) override;
  void setByte(uint8_t value) override;
  void setBoolean(bool value) override;
  void setData(const uint8_t* bytes, uint32_t length) override;
  void setObject(ObjectDescriptor* object) override { setObjectRef(object); }
  void setObjectRef(ObjectDescriptor* object) override;
  void setString(const char* text) override;
  void setText(const char* text) override;
  void setIndexical(IndexicalDescriptor* indexical) override { setIndexicalRef(indexical); }
  void setIndexicalRef(IndexicalDescriptor* indexical) override;
  void setClassNumber(ClassDescriptor* item) override;
  void setOperationNumber(OperationDescriptor* operation, uint32_t kind) override;
  void reportTypeMismatch(const char* kindText) override;
  bool setStringPieces(const std::vector<StringPiece>& pieces) override;
  void overrideMethod(const char* operationName, ObjectDescriptor* code) override;
  void setShared(bool shared) override;
  void setWeak() override;

  // This construction as a script's, null when it builds another instance.
  virtual ScriptConstruction* asScriptConstruction() { return nullptr; }

  // Ends the construction without finishing checks (after a syntax error
  // left the instance incomplete).
  void abandon() { abandoned = true; }

  DefinedObjectDescriptor* const object;

 protected:
  // Where the last number stored lies, to be rewritten once its value is
  // known (the operands of byte code); fields by their byte offset in the
  // image, list elements by theirs among the elements.
  struct StoredPlace {
    bool element = false;
    uint32_t offset = 0;
  };
  StoredPlace lastStored() const { return lastPlace; }
  // Rewrites the big-endian number of the width in bytes at the place.
  void rewrite(StoredPlace at, uint32_t width, uint32_t value);
  const std::string& instanceTag() const { return tag; }

 private:
  // Where the named value goes.
  // pixels: the rows of an image's picture.
  enum class Place { nowhere, field, element, pixels };

  uint32_t placeKind() const;
  // The value to store for the one written: itself, or its phrase's
  // replacement; null when it differs from its phrase's original (reported
  // with the phrase to use instead) and is dropped.
  const PhraseValue* phrased(uint32_t kind, const PhraseValue& written);
  uint32_t dataPhraseKind() const;
  void setIntegerValue(int32_t value);
  void setUnsignedValue(uint32_t value);
  void storeReferenceValue(const PhraseValue& use, ObjectDescriptor* object, IndexicalDescriptor* indexical);
  void storeObjectValue(ObjectDescriptor* item);
  void storeIndexicalValue(IndexicalDescriptor* item);
  const char* placeName() const { return fieldName.c_str(); }
  void fieldsDone();
  void endSubviews();
  bool isSubviewName(const char* name) const;

  // Storing a value of the place's kind; false when the place lies outside
  // the fixed fields (reported).
  void storeNumber(uint32_t bits, uint32_t value);
  void storeBit(bool value);
  void storeBytes(const uint8_t* bytes, uint32_t length);
  void storeReference(ItemReference target);
  void elementStored();
  // A value the place does not take: into the extra data when no field is
  // current and the instance has extra data, else a type mismatch.
  void refuse(const char* kindText, const uint8_t* bytes, uint32_t length);
  void refuseNumber(const char* kindText, uint32_t bytes, uint32_t value);
  void storeInteger(int64_t value, bool fromSigned);
  bool checkObjectClass(ObjectDescriptor* item);
  void checkIndexicalClass(IndexicalDescriptor* item);
  void makeTextInstance(const char* text);
  uint32_t listHeader();
  uint32_t dataListCount();
  // A card's name after its fields and subviews.
  void nameFormItem(const char* name);
  void outsideFixedFields();
  // An image's picture from its rows: the rows into the extra data (packed
  // when the image says so), the size and resolution filled in or checked
  // against those given.
  void storePixelRows(const std::vector<StringPiece>& rows);
  // The bit offset and width of the instance's field of that name; false
  // when the class has none.
  bool fieldPlace(const char* name, uint32_t* bitOffset, uint32_t* bits) const;

  DefinedClassDescriptor* const instanceClass;
  std::string tag;
  FieldCursor cursor;
  InstanceImage image;
  DefinedClassDescriptor* listClass = nullptr;
  DefinedClassDescriptor* extraClass = nullptr;
  std::string fieldName;
  TypeDescriptor* fieldType = nullptr;
  Place place = Place::nowhere;
  uint32_t elementIndex = 0;
  bool skipping = false;
  bool subviewsAllowed = false;
  bool subviewSectionEnded = false;
  bool isViewable = false;
  bool isText = false;
  bool isCard = false;
  bool isDataList = false;
  // The extra data is an image's pixels (the class is or inherits Image).
  bool isImage = false;
  bool pixelsGiven = false;
  bool extraGiven = false;
  // A card's place: an object of a form item, or a form item's data.
  bool formObject = false;
  bool formData = false;
  FormItems formItems;
  std::unique_ptr<FullContact> contact;
  // The place is a pseudo-field of the full contact.
  bool contactField = false;
  bool weakList = false;
  bool abandoned = false;
  StyleTables styles;
  std::unique_ptr<ConstantPoolLists> pool;
  StoredPlace lastPlace;
  PhraseValue writtenValue;
};
