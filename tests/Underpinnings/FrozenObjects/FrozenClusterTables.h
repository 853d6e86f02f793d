// What a FrozenWorld needs so that object clusters there keep names and
// shared objects in their real tables (the name dictionary with its text
// heap, the two sharing hash tables): the tables' fixed sizes, a stand-in
// text class (its extra data is its characters, two bytes each, high byte
// first) with the text intrinsics the dictionary asks, a content CRC and a
// value class whose IsEqual compares contents. With this, an object
// cluster made by its class operation with the default Init has every
// table, as package clusters made by the package reader do.
#pragma once

#include <cstdint>
#include <string>

#include "FrozenWorld.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Checksums.h"

// The stand-in text class.
inline constexpr ClassNumber kFrozenTextClass{1612};
// Two fixed words, unstructured; equal when their words are.
inline constexpr ClassNumber kFrozenValueClass{1613};

class FrozenClusterTables {
 public:
  explicit FrozenClusterTables(FrozenWorld& frozen) : frozen_(frozen) {
    gTables = this;
    ClusterWorld& world = frozen.world;
    world.SetFixedWords(kObjectClusterClass, ObjectClusterFields::size / 4);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    for (ClassNumber table : {kObjectKeyHashTableClass, kObjectValueHashTableClass})
      world.SetFixedWords(table, kRenumberableHashTableFixedSize / 4);
    const NativeRoutine routines[] = {&TextLength, &HasCharacters, &CopyTextRangeToBuffer,
                                      &NewTextFromCharacters, &ContentCRC, &ContentsEqual};
    for (uint32_t i = 0; i < std::size(routines); ++i) NativeCodeTable::RegisterSystemRoutine(Code(i), routines[i]);
    NativeCodeTable::RegisterSystemRoutine(kTextCRCCode, &AccumulateTextCRC);
    world.classes.DefineClass(kFrozenTextClass, {.precedence = {1},
                                                 .operations = {NativeEntry(kAccumulateTextCRCOperation.Value(), kTextCRCCode),
                                                                NativeEntry(kHasCharactersOperation.Value(), Code(1)),
                                                                NativeEntry(kTextLengthOperation.Value(), Code(0))}});
    world.SetFixedWords(kFrozenTextClass, 0);
    world.classes.DefineClass(kFrozenValueClass,
                              {.precedence = {1}, .operations = {NativeEntry(kIsEqualOperation.Value(), Code(5))}});
    frozen.SetFormats(kFrozenValueClass, {0x02, 0x00});
    IntrinsicList().SetEntry(kCopyTextRangeToBufferIntrinsic.Value(), {Code(2), 0});
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {Code(3), 0});
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {Code(4), 0});
  }
  ~FrozenClusterTables() { gTables = nullptr; }
  FrozenClusterTables(const FrozenClusterTables&) = delete;
  FrozenClusterTables& operator=(const FrozenClusterTables&) = delete;

  // An object cluster of the world's heap; nil parameters make every table.
  RAMReference NewObjectCluster(const NewObjectClusterParameters* parameters = nullptr) {
    RAMReference cluster(uint32_t(ClassMethod(kObjectClusterClass, kNewClusterClassOperation,
                                              Arguments(frozen_.world.heap.GetAddress().Value(), parameters))));
    if (cluster.IsNil()) throw std::length_error("frozen cluster tables: no object cluster");
    return cluster;
  }

  // The characters of the object's flat name, "<nil>" when it has none.
  static std::string NameOf(RAMReference object) {
    RAMReference text = Object_FlatName(object);
    if (text.IsNil()) return "<nil>";
    std::string s;
    Address extra = Object_PeekExtra(text);
    for (uint32_t i = 0; i + 1 < Object_ExtraSize(text); i += 2) s.push_back(char(Board::Load8(extra + i + 1)));
    return s;
  }
  // How many texts the stand-in has made, and the last of them.
  uint32_t TextsMade() const { return textsMade_; }
  RAMReference LastText() const { return lastText_; }

 private:
  static CodeWord Code(uint32_t i) { return SystemCode(3070 + i); }
  static RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

  static ArgumentWord TextLength(ArgumentWord text, const ArgumentWords&, uint32_t) {
    return Object_ExtraSize(Ref(text)) / 2;
  }
  // The text's characters into the caller's CRC register.
  static constexpr CodeWord kTextCRCCode = SystemCode(6191);
  static ArgumentWord AccumulateTextCRC(ArgumentWord text, const ArgumentWords& a, uint32_t) {
    AccumulateCRC32(Object_PeekExtra(Ref(text)), Object_ExtraSize(Ref(text)), *reinterpret_cast<uint32_t*>(a.words[0]));
    return 0;
  }
  static ArgumentWord HasCharacters(ArgumentWord text, const ArgumentWords&, uint32_t) {
    return Object_ExtraSize(Ref(text)) != 0;
  }
  static ArgumentWord CopyTextRangeToBuffer(ArgumentWord text, const ArgumentWords& a, uint32_t) {
    auto* range = reinterpret_cast<TextRange*>(a.words[0]);
    auto* buffer = reinterpret_cast<uint8_t*>(a.words[1]);
    Address extra = Object_PeekExtra(Ref(text));
    for (uint32_t i = 0; i < 2 * range->length; ++i) buffer[i] = Board::Load8(extra + 2 * range->start + i);
    return 0;
  }
  static ArgumentWord NewTextFromCharacters(ArgumentWord buffer, const ArgumentWords& a, uint32_t) {
    uint32_t count = uint32_t(a.words[0]);
    RAMReference text = gTables->frozen_.world.AddObject(gTables->frozen_.cluster, 2 * count, kFrozenTextClass);
    Address extra = Object_PeekExtra(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    for (uint32_t i = 0; i < 2 * count; ++i) Board::Store8(extra + i, bytes[i]);
    ++gTables->textsMade_;
    gTables->lastText_ = text;
    return text.Value();
  }
  // A CRC of the object's bytes; equal contents give equal CRCs.
  static ArgumentWord ContentCRC(ArgumentWord object, const ArgumentWords&, uint32_t) {
    Address data = Locator::Of(Ref(object)).BlockPointer();
    uint32_t crc = 0x1234;
    for (uint32_t i = 0; i < Object_ObjectSize(Ref(object)); ++i) crc = crc * 31 + Board::Load8(data + i);
    return crc;
  }
  static ArgumentWord ContentsEqual(ArgumentWord self, const ArgumentWords& a, uint32_t) {
    RAMReference other = Ref(a.words[0]);
    uint32_t size = Object_ObjectSize(Ref(self));
    if (Object_ClassNumberOfObject(other) != Object_ClassNumberOfObject(Ref(self)) ||
        Object_ObjectSize(other) != size)
      return 0;
    Address mine = Locator::Of(Ref(self)).BlockPointer();
    Address theirs = Locator::Of(other).BlockPointer();
    for (uint32_t i = 0; i < size; ++i)
      if (Board::Load8(mine + i) != Board::Load8(theirs + i)) return 0;
    return 1;
  }

  static inline FrozenClusterTables* gTables = nullptr;
  FrozenWorld& frozen_;
  uint32_t textsMade_ = 0;
  RAMReference lastText_ = nilObject;
};
