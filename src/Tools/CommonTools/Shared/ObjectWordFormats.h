// The word formats of an object's data (its class's words, then the
// extra-words descriptor and the extra elements), and the iterators over
// the object's references to other objects.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/List.h"

class DefinedObjectDescriptor;
class ObjectReference;

// The descriptor word of an object's extra words, read in the order of the
// object's data: big-endian when it says so, little-endian otherwise. 0
// when the data does not hold the word.
uint32_t extraWordsDescriptor(const DefinedObjectDescriptor* object, uint32_t wordIndex);

class ObjectWordFormats {
 public:
  ObjectWordFormats() : fields(nullptr) {}
  void start(DefinedObjectDescriptor* object);
  uint32_t next();

 private:
  enum class Phase { classWords, extraWords, done };
  DefinedObjectDescriptor* object = nullptr;
  FieldsIterator fields;
  Phase phase = Phase::done;
  uint32_t wordIndex = 0;
  uint32_t extraFormat = 0;
  uint32_t extraLeft = 0;
};

// The references whose target is an object.
class ObjectReferenceIterator {
 public:
  explicit ObjectReferenceIterator(DefinedObjectDescriptor* object);
  ObjectReference* next();

 private:
  ListIterator<ObjectReference*> references;
};

// The object references that sit in a strong-object word: at each word of
// format 13 of the class words, the reference at exactly that offset; and
// when the extra words are strong objects, every remaining one.
class StrongObjectReferenceIterator {
 public:
  explicit StrongObjectReferenceIterator(DefinedObjectDescriptor* object);
  ObjectReference* next();

 private:
  static constexpr uint32_t kAllRemaining = 0xFFFFFFFF;
  DefinedObjectDescriptor* object;
  ListIterator<ObjectReference*> references;
  FieldsIterator fields;
  uint32_t wordIndex = 0;
  bool ended = false;
};
