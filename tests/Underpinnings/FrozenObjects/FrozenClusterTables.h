// What a FrozenWorld needs so that object clusters there keep names and
// shared objects in their real tables (the name dictionary with its text
// heap, the two sharing hash tables): the tables' fixed sizes, the system's
// text class with its intrinsics (the one that makes texts counted on the
// way), a content CRC and a value class whose IsEqual compares contents and
// names, as the root class's equality does. With this, an object
// cluster made by its class operation with the default Init has every
// table, as package clusters made by the package reader do.
#pragma once

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "FrozenWorld.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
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
#include "Underpinnings/ObjectFramework/SystemMethod.h"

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
      world.SetFixedWords(table, RenumberableHashTableFields::size / 4);
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> text;
    for (const SystemMethod& m : TextClassOperations()) text.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = text});
    world.SetFixedWords(kTextClass, 0);
    const NativeRoutine routines[] = {&CountedNewTextFromCharacters, &ContentCRC, &ContentsEqual};
    for (uint32_t i = 0; i < std::size(routines); ++i) NativeCodeTable::RegisterSystemRoutine(Code(i), routines[i]);
    world.classes.DefineClass(kFrozenValueClass,
                              {.precedence = {1}, .operations = {NativeEntry(kIsEqualOperation.Value(), Code(2))}});
    frozen.SetFormats(kFrozenValueClass, {0x02, 0x00});
    realNewText_ = IntrinsicList().Entry(kNewTextFromCharactersIntrinsic.Value());
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {Code(0), 0});
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {Code(1), 0});
    // Texts come from the system's pool, made on first use: made now, its
    // locators are there before any test counts the heap's.
    Intrinsic(kDestroyIntrinsic, NewText().Value());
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
    TextRange range{0, HasText_TextLength(text)};
    std::u16string characters(range.length, u'\0');
    CopyTextRangeToBuffer(text, &range, characters.data());
    return std::string(characters.begin(), characters.end());
  }
  // How many texts the text intrinsic has made, and the last of them.
  uint32_t TextsMade() const { return textsMade_; }
  RAMReference LastText() const { return lastText_; }

 private:
  static CodeWord Code(uint32_t i) { return SystemCode(3070 + i); }
  static RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

  // The system's NewTextFromCharacters, counted.
  static ArgumentWord CountedNewTextFromCharacters(ArgumentWord buffer, const ArgumentWords& a, uint32_t) {
    const TransitionVector real = gTables->realNewText_;
    RAMReference text = Ref(NativeCodeTable::Call(real.code, buffer, a, real.globalPointer));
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
    return NameOf(Ref(self)) == NameOf(other) ? 1 : 0;
  }

  static inline FrozenClusterTables* gTables = nullptr;
  FrozenWorld& frozen_;
  uint32_t textsMade_ = 0;
  RAMReference lastText_ = nilObject;
  TransitionVector realNewText_{};
};
