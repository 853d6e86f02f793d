// Dictionaries: objects mapped to objects.
//   Dictionary (325)              a Set of keys (the dictionary itself) with
//                                 a parallel owning list of values in its
//                                 field `values`, made near it on the first
//                                 addition; keys match by equality, and an
//                                 existing key keeps its value
//   IdentityDictionary (471)      a Dictionary whose keys match by identity
//   SimpleObjectDictionary (327)  a plain object with a non-owning list of
//                                 keys and an owning list of values; a new
//                                 value for a key replaces and destroys the
//                                 old one, and entries whose keys died are
//                                 cleaned out with their values destroyed
// The value of the key at index i is element i of the values list.
//
// Walks: EachKeyAndValue calls a host function (key, value, parameters) and
// stops at its first non-zero answer. KeyAndValueAt stores through host
// pointers to reference words, either of which may be null.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kDictionaryClass{325};
inline constexpr ClassNumber kIdentityDictionaryClass{471};
inline constexpr ClassNumber kSimpleObjectDictionaryClass{327};

inline constexpr OperationNumber kAddToDictionaryOperation{0x352};
inline constexpr OperationNumber kSafeGetOperation{0x89a};
inline constexpr OperationNumber kKeyAndValueAtOperation{0x89b};
inline constexpr OperationNumber kEachKeyAndValueOperation{0x89c};
inline constexpr OperationNumber kSafeDropOperation{0x8c2};
inline constexpr OperationNumber kGetFromDictionaryOperation{0xa90};
inline constexpr OperationNumber kRemoveFromDictionaryOperation{0xa91};
inline constexpr OperationNumber kCleanUpDictionaryOperation{0xed9};

// A Dictionary's one field, its values; a SimpleObjectDictionary's keys and
// values.
class DictionaryFields {
 public:
  static constexpr RecordField<uint32_t> valuesOffset{0};
  static constexpr uint32_t size = 4;
};
static_assert(RecordFieldsFit(DictionaryFields::size, DictionaryFields::valuesOffset));

class SimpleObjectDictionaryFields {
 public:
  static constexpr RecordField<uint32_t> keysOffset{0};
  static constexpr RecordField<uint32_t> valuesOffset{4};
  static constexpr uint32_t size = 8;
};
static_assert(RecordFieldsFit(SimpleObjectDictionaryFields::size, SimpleObjectDictionaryFields::keysOffset,
                              SimpleObjectDictionaryFields::valuesOffset));

using KeyAndValueFunction = uint32_t (*)(RAMReference key, RAMReference value, void* parameters);

void Dictionary_AddToDictionary(RAMReference self, RAMReference key, RAMReference value);
RAMReference Dictionary_GetFromDictionary(RAMReference self, RAMReference key);
void Dictionary_KeyAndValueAt(RAMReference self, uint32_t index, uint32_t* key, uint32_t* value);
uint32_t Dictionary_EachKeyAndValue(RAMReference self, KeyAndValueFunction function, void* parameters);
RAMReference Dictionary_SafeDrop(RAMReference self, RAMReference key);
void Dictionary_MakeValid(RAMReference self);
void Dictionary_Clear(RAMReference self);
// The values list, nil before the first addition.
RAMReference Dictionary_Values(RAMReference self);

void SimpleObjectDictionary_Init(RAMReference self);
void SimpleObjectDictionary_AddToDictionary(RAMReference self, RAMReference key, RAMReference value);
RAMReference SimpleObjectDictionary_GetFromDictionary(RAMReference self, RAMReference key);
void SimpleObjectDictionary_RemoveFromDictionary(RAMReference self, RAMReference key);
void SimpleObjectDictionary_CleanUpDictionary(RAMReference self);

void InstallDictionaryRoutines();
