// References, locators and dereferences: a locator page written by hand
// (every kind and unattached state, a chain, a ROM slow object, a cycle)
// behind a ROM roster with its page indirection table, and the booted
// system's heap image under its own symbol file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

namespace {

std::vector<uint8_t> Words(std::initializer_list<PeerglassUint32> words) {
  std::vector<uint8_t> bytes;
  for (PeerglassUint32 word : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  return bytes;
}

// The hand-written target: globals at 0x7000, a ROM roster at 0x6000
// (next roster, heap begin, heap end, volume base, page indirections), its
// page indirection table at 0x5000 (page 0 at 0x1004: locators from
// 0x1000), the locator page at 0x1000 and an object's block at 0x2000.
constexpr PeerglassAddress kPage = 0x1000;
constexpr PeerglassUint32 kObjectClass = 5;  // Scheduler in the system's file
PeerglassUint32 Handle(int slot) { return kPage + 8 * slot + 4; }

class PeerglassDereferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    host.symbols["mainROMVolumeRoster"] = 0x7000;
    host.symbols["romVolumeRostersHead"] = 0x7004;
    host.addWindow(0x7000, Words({0x6000, 0x6000}));
    host.addWindow(0x6000, Words({0, kPage, kPage + 0xFF, 0x3000, 0x5000}));
    host.expressions = {{"&ROMVolumeRoster::nextROMRoster", 0},  {"&ROMVolumeRoster::heapBegin", 4},
                        {"&ROMVolumeRoster::heapEnd", 8},        {"&ROMVolumeRoster::volumeBase", 12},
                        {"&ROMVolumeRoster::pageIndirectionArray", 16}};
    host.addWindow(0x5000, Words({kPage + 4}));
    host.addWindow(kPage, Words({
        0x00000000, 0x00001000,                // 0 free, next free 0x1000
        0x85000000, 0x00001234,                // 1 indirect slow, read hitch: ends a chain
        0xF2000000 | kObjectClass, 0x00002010, // 2 RAM object, pristine, write and read hitches
        0xC1000000, Handle(2),                 // 3 indirect, both hitches, to 2
        0x87000009, 0x00000100,                // 4 ROM slow object, read hitch only
        0x01000000, Handle(6),                 // 5 and 6: a cycle of indirect locators
        0x01000000, Handle(5),
        0x04000000, 0x00000001,                // 7 deleted slow
        0x00000000, 0x00000006,                // 8 invalid unattached
        0x06000000, 0x00000000,                // 9 invalid kind
        0x24000000, 0x00000003,                // 10 early deleted slow, committed
        0xC1000000, 0x80000003,                // 11 indirect to a foreign reference
    }));
    // The object: a small block of 0x20 units, its back reference, data.
    std::vector<uint8_t> block = Words({0x80400020, Handle(2)});
    block.resize(0x100);
    host.addWindow(0x2008, block);
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  }
  std::string Format(PeerglassUint32 reference, bool multiLine = false, bool numeric = false) {
    std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), reference));
    char buffer[PEERGLASS_FORMAT_BUFFER_SIZE];
    int length = PeerglassDereferenceFormat(d.get(), buffer, multiLine, numeric);
    EXPECT_EQ(length, static_cast<int>(std::string(buffer).size()));
    return buffer;
  }
  std::string Locator(PeerglassUint32 reference) {
    std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), reference));
    char buffer[PEERGLASS_FORMAT_BUFFER_SIZE] = "untouched";
    PeerglassDereferenceFormatLocator(d.get(), buffer, 0, 0);
    return buffer;
  }
  std::string AsField(PeerglassUint32 reference, bool showNames) {
    char buffer[PEERGLASS_TEXT_BUFFER_SIZE];
    PeerglassFieldFormatReferenceAsField(buffer, target.get(), reference, showNames);
    return buffer;
  }
  template <class Write>
  std::string Text(int slot, Write write) {
    PeerglassLocator locator(target.get(), kPage + 8 * slot);
    char buffer[PEERGLASS_TEXT_BUFFER_SIZE];
    PeerglassTextWriter out(buffer, sizeof buffer);
    write(locator, out);
    return buffer;
  }

  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

TEST_F(PeerglassDereferenceTest, EachClassOfReferenceFindsItsLocatorOrNone) {
  struct Case {
    PeerglassUint32 reference;
    PeerglassAddress locator;  // 0: PeerglassReferenceResolve gives null
    const char* text;
  } cases[] = {
      {0, 0, "nilObject"},
      {0x80000003, 0, "foreign reference 0x80000003"},
      {0x80000005, 0, "invalid reference 0x80000005"},
      {0x00001002, 0, "invalid reference 0x00001002"},
      {4, 0, "handle reference 0x00000004"},  // its locator would be at 0
      {Handle(0), kPage, "0x00001004: free locator (next free locator: 0x00001000)"},
      // Page 0, slot 2 through the page indirection table.
      {0x80000011, kPage + 16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    PeerglassLocator* locator = PeerglassReferenceResolve(c.reference, target.get());
    EXPECT_EQ(PeerglassLocatorAddress(locator), c.locator);
    if (c.locator) {
      EXPECT_EQ(PeerglassLocatorAsReference(locator), c.locator + 4);
    }
    delete locator;
    std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), c.reference));
    EXPECT_EQ(d->chain().size(), c.locator ? 1u : 0u);
    if (c.text) {
      EXPECT_EQ(Format(c.reference), c.text);
    }
  }
  // The domestic reference is written with its handle form after " > ";
  // the page indirection table was read once for all these calls.
  EXPECT_EQ(Format(0x80000011).rfind("0x80000011 > 0x00001014 => Scheduler at 0x00002010 [", 0), 0u);
  EXPECT_EQ(std::count(host.evaluated.begin(), host.evaluated.end(), "&ROMVolumeRoster::pageIndirectionArray"), 1);
  EXPECT_EQ(std::count(host.symbolsAsked.begin(), host.symbolsAsked.end(), "mainROMVolumeRoster"), 1);
  // A new system symbol file forgets it.
  PeerglassTargetNewSystemSymbolFile(target.get());
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  Format(0x80000011);
  EXPECT_EQ(std::count(host.symbolsAsked.begin(), host.symbolsAsked.end(), "mainROMVolumeRoster"), 2);
}

TEST_F(PeerglassDereferenceTest, KindsStatesGenerationsAndHitchesHaveTheirTexts) {
  struct Case {
    int slot;
    const char* state;
    const char* multiLine;
    const char* oneLine;
  } cases[] = {
      {0, "free locator (next free locator: 0x00001000)",
       "      kind: unattached slow\ngeneration: none\n   hitches: none", "ReadHitch clear, WriteHitch clear"},
      {1, "", "      kind: indirect slow locator\ngeneration: none\n   hitches: read", "WriteHitch clear"},
      {2, "", "      kind: fast-dispatched RAM object\ngeneration: pristine\n   hitches: read, write",
       "pristine, ReadHitch"},
      {4, "fast-dispatched ROM slow object",
       "      kind: fast-dispatched ROM slow object\ngeneration: none\n   hitches: read", "WriteHitch clear"},
      {7, "deleted slow locator", "      kind: unattached slow locator\ngeneration: none\n   hitches: none",
       "ReadHitch clear, WriteHitch clear"},
      {8, "invalid unattached locator", nullptr, nullptr},
      {9, "invalid locator", "      kind: invalid locator\ngeneration: none\n   hitches: none", ""},
      {10, "early deleted slow locator (committed)", nullptr, "committed, ReadHitch clear, WriteHitch clear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(Text(c.slot, [](PeerglassLocator& l, PeerglassTextWriter& out) { l.WriteStateText(out); }), c.state);
    if (c.multiLine) {
      EXPECT_EQ(Text(c.slot, [](PeerglassLocator& l, PeerglassTextWriter& out) { l.WriteMultiLineText(out); }),
                c.multiLine);
    }
    if (c.oneLine) {
      EXPECT_EQ(Text(c.slot, [](PeerglassLocator& l, PeerglassTextWriter& out) { l.WriteOneLineText(out); }),
                c.oneLine);
    }
  }
  EXPECT_EQ(Text(4, [](PeerglassLocator& l, PeerglassTextWriter& out) { l.WriteShortText(out); }),
            "flags=0x87000000");
  // The generation texts and the kinds, through the entries.
  const char* generations[] = {"none", "pristine", "committed"};
  int slots[] = {0, 2, 10};
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<PeerglassLocator> locator(PeerglassReferenceResolve(Handle(slots[i]), target.get()));
    EXPECT_STREQ(PeerglassLocatorGenerationText(locator.get()), generations[i]);
  }
  std::unique_ptr<PeerglassLocator> rom(PeerglassReferenceResolve(Handle(4), target.get()));
  EXPECT_EQ(PeerglassLocatorKind(rom.get()), 7);
  EXPECT_EQ(PeerglassLocatorResolve(rom.get()), nullptr);  // only kinds 2 and 3 resolve
  // The state of every unattached kind, slow and not.
  const char* plain[] = {"free locator", "deleted locator", "reserved locator", "early deleted locator",
                         "missing locator", "imaginary locator", "invalid unattached locator",
                         "invalid unattached locator"};
  for (PeerglassUint32 state = 0; state < 8; ++state) {
    for (PeerglassUint32 kind : {0u, 4u}) {
      host.addWindow(0x9000, Words({kind << 24, state}));
      PeerglassLocator locator(target.get(), 0x9000);
      char buffer[PEERGLASS_TEXT_BUFFER_SIZE];
      PeerglassTextWriter out(buffer, sizeof buffer);
      locator.WriteStateText(out);
      std::string expected = plain[state];
      if (kind == 4 && state < 6) expected.insert(expected.size() - 8, " slow");
      if (kind == 0 && state == 0) expected += " (next free locator: 0x00000000)";
      EXPECT_EQ(buffer, expected) << kind << " " << state;
    }
  }
}

TEST_F(PeerglassDereferenceTest, ChainsEndAtTheirLastLocatorOrAfterABoundedCycle) {
  // Through an indirect locator to the object, then the ROM slow object
  // whose block lies its volume's base further.
  std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), Handle(3)));
  ASSERT_EQ(d->chain().size(), 2u);
  ASSERT_NE(PeerglassDereferenceReferent(d.get()), nullptr);
  EXPECT_EQ(PeerglassInstanceAddress(PeerglassDereferenceReferent(d.get())), 0x2010u);
  EXPECT_EQ(PeerglassInstanceAsReference(PeerglassDereferenceReferent(d.get())), Handle(2));
  PeerglassLocator rom(target.get(), kPage + 32);
  EXPECT_EQ(rom.BlockAddress(), 0x3100u);
  EXPECT_EQ(rom.NextReference(), 0x3100u);  // read hitch on kind 7: its block
  EXPECT_EQ(Locator(Handle(4)),
            "Reference : 0x00001024\n      kind: fast-dispatched ROM slow object\ngeneration: none\n"
            "   hitches: read\n-------------------\n     block: 0x00003100");
  EXPECT_EQ(Locator(Handle(3)),
            "Reference : 0x0000101c\n      kind: indirect locator\ngeneration: none\n   hitches: read, write\n"
            "-------------------\n reference: 0x00001014");
  EXPECT_EQ(Locator(Handle(7)), "Reference : 0x0000103c\ndeleted slow locator");
  EXPECT_EQ(Locator(0x80000003), "");
  // An indirect slow locator with the read hitch leads nowhere.
  EXPECT_EQ(Format(Handle(1)), "0x0000100c -> nilObject");
  EXPECT_EQ(Format(Handle(11)), "0x0000105c -> foreign reference 0x80000003");
  // A cycle ends after the bound, without a referent.
  std::unique_ptr<PeerglassDereference> cycle(PeerglassDereferenceConstruct(target.get(), Handle(5)));
  EXPECT_EQ(cycle->chain().size(), PeerglassDereference::kMaxChain);
  EXPECT_EQ(cycle->Referent(), nullptr);
  EXPECT_EQ(PeerglassDereference::FollowHitchedIndirections(*target, Handle(5)), Handle(5));  // no hitches
  std::string text = Format(Handle(5));
  EXPECT_EQ(text.substr(text.size() - 30), "-> handle reference 0x0000102c");
  EXPECT_EQ(PeerglassTargetDereference(target.get(), Handle(5)), nullptr);
}

TEST_F(PeerglassDereferenceTest, AReferentIsDescribedWithItsLengthsFlagsAndLocator) {
  std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), Handle(2)));
  ASSERT_NE(object, nullptr);
  int fixed = PeerglassInstanceFixedFieldsLength(object.get());
  ASSERT_GT(fixed, 0);
  char lengths[64];
  std::snprintf(lengths, sizeof lengths, " [%d+%d bytes] ", fixed, 31 * 8 - fixed);
  std::string described = std::string("Scheduler at 0x00002010") + lengths + "------L----$-";
  EXPECT_EQ(Format(Handle(3)), "0x0000101c -> 0x00001014 => " + described + "; pristine, ReadHitch");
  EXPECT_EQ(Format(Handle(3), true),
            "0x0000101c -> 0x00001014 => " + described +
                "\n      kind: fast-dispatched RAM object\ngeneration: pristine\n   hitches: read, write");
  EXPECT_EQ(Format(Handle(2), false, true), "0x00001014 => Scheduler(5) at 0x00002010" + std::string(lengths) +
                                                "------L----$-; flags=0xf2000000");
  // A class no symbol file knows.
  host.addWindow(0x8000, Words({0x02012345, 0x2010}));
  EXPECT_EQ(Format(0x8004), "0x00008004 => <unknown 74565> at 0x00002010 [248 bytes] ------L----$-");
  // Reference fields.
  EXPECT_EQ(AsField(Handle(3), false), "0x0000101c => Scheduler at 0x00002010");
  EXPECT_EQ(AsField(Handle(3), true), "0x0000101c => Scheduler");
  EXPECT_EQ(AsField(Handle(0), false), "0x00001004: free locator (next free locator: 0x00001000)");
  EXPECT_EQ(AsField(Handle(1), false), "0x0000100c -> nilObject");
  EXPECT_EQ(AsField(0x80000003, false), "foreign reference 0x80000003");
  EXPECT_EQ(AsField(0, true), "nilObject");
  // Long chains and class names are cut to the buffers' bounds.
  std::string cut = Format(Handle(5));
  EXPECT_LT(cut.size(), PEERGLASS_FORMAT_BUFFER_SIZE);
  EXPECT_GT(cut.size(), 64u * 13);
}

// The booted system: an indexical's indirect locator leads to its object,
// which is named in the system's file.
class PeerglassBootedDereferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    std::string error;
    ASSERT_TRUE(ReadHeapImageFile(PEERGLASS_HEAP_IMAGE, image, error)) << error;
    host.Serve(image);
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  }
  PeerglassUint32 Word(PeerglassAddress address) {
    PeerglassUint32 word = 0;
    EXPECT_EQ(target->ReadUnsigned(address, 4, &word), 0);
    return word;
  }
  std::string Hex(PeerglassUint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
    return text;
  }

  PeerglassHeapImage image;
  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
};

TEST_F(PeerglassBootedDereferenceTest, AnIndexicalIsFormattedThroughItsChainToItsNamedObject) {
  PeerglassUint32 reference = PeerglassTargetReferenceOfIndexical(target.get(), "iTouchTool", nullptr);
  ASSERT_NE(reference, 0u);
  // What the saved memory holds: an indirect locator to the object's
  // locator, which holds the class and the block.
  PeerglassUint32 next = Word(reference);
  PeerglassUint32 flags = Word(next - 4), block = Word(next);
  ASSERT_EQ(Word(reference - 4) >> 24 & 7, 1u);
  ASSERT_EQ(flags >> 24 & 7, 3u);
  char className[PEERGLASS_TEXT_BUFFER_SIZE];
  ASSERT_EQ(PeerglassTargetClassNameFromNumber(target.get(), flags & 0xFFFFF, className, nullptr), 0);
  std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), reference));
  PeerglassInstance* object = PeerglassDereferenceReferent(d.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(PeerglassInstanceAddress(object), block);
  EXPECT_EQ(PeerglassInstanceAsReference(object), next);
  char flagLetters[PEERGLASS_FLAGS_BUFFER_SIZE];
  PeerglassInstanceFormatFlags(object, flagLetters);
  char lengths[64];
  std::snprintf(lengths, sizeof lengths, " [%d+%d bytes] ", PeerglassInstanceFixedFieldsLength(object),
                PeerglassInstanceExtraDataLength(object));
  std::string described = std::string(className) + " at " + Hex(block) + lengths + flagLetters;
  char text[PEERGLASS_FORMAT_BUFFER_SIZE];
  PeerglassDereferenceFormat(d.get(), text, 0, 0);
  EXPECT_EQ(std::string(text),
            "\"touchTool\": <System>.iTouchTool -> " + Hex(next) + " => " + described + "; pristine");
  PeerglassDereferenceFormat(d.get(), text, 1, 0);
  EXPECT_EQ(std::string(text), "\"touchTool\": " + Hex(reference) + " -> " + Hex(next) + " => " + described +
                                   "\n      kind: fast-dispatched ROM fast object\ngeneration: pristine\n"
                                   "   hitches: write");
  char field[PEERGLASS_TEXT_BUFFER_SIZE];
  PeerglassFieldFormatReferenceAsField(field, target.get(), reference, 1);
  EXPECT_EQ(std::string(field), Hex(reference) + " => " + className + " <System>.iTouchTool :\"touchTool\"");
  PeerglassFieldFormatReferenceAsField(field, target.get(), reference, 0);
  EXPECT_EQ(std::string(field), Hex(reference) + " => " + className + " at " + Hex(block) + " :\"touchTool\"");
}

}  // namespace

namespace {

// The classes the linker makes for scripted methods are shown as the class
// they inherit from first, with their first method's operation beside it.
// The system's file has none: a class of it is marked as one here.
TEST_F(PeerglassBootedDereferenceTest, AScriptedMethodsClassIsShownAsTheClassItInherits) {
  DefinedClassDescriptor* item = nullptr;
  DefinedClassDescriptor* shown = nullptr;
  PeerglassUint32 number = 0;
  std::string name, shownName, operation;
  PeerglassInt32 shownLength = 0;
  // The descriptors are read within a run of the tool foundation.
  PeerglassToolScope scope;
  ASSERT_TRUE(scope.run([&] {
    for (PeerglassUint32 n = 1; n <= target->symbolFiles().system().classes.last && !item; ++n) {
      DefinedClassDescriptor* each = target->symbolFiles().ClassOfNumber(n);
      if (!each || !each->inheritsFromList.count() || !each->methods.count() || !each->methods.at(1)->operation)
        continue;
      DefinedClassDescriptor* first = each->inheritsFromList.at(1)->asDefinedClassDescriptor();
      if (!first) continue;
      item = each;
      shown = first;
      number = n;
      name = each->getName();
      shownName = first->getName();
      operation = each->methods.at(1)->operation->getName();
      shownLength = static_cast<PeerglassInt32>(first->fixedFieldsLength());
    }
  }));
  ASSERT_NE(item, nullptr);
  PeerglassClass plain(target.get(), number);
  EXPECT_EQ(plain.name(), name);
  EXPECT_EQ(plain.scriptedMethodName(), nullptr);
  item->flagsB |= kMadeByLinker;
  PeerglassClass scripted(target.get(), number);
  item->flagsB &= static_cast<uint8_t>(~kMadeByLinker);
  EXPECT_EQ(scripted.name(), shownName);
  EXPECT_EQ(scripted.descriptor(), shown);
  EXPECT_EQ(scripted.scriptedMethodDescriptor(), item);
  ASSERT_NE(scripted.scriptedMethodName(), nullptr);
  EXPECT_EQ(scripted.scriptedMethodName(), operation);
  EXPECT_EQ(scripted.fixedFieldsLength(), shownLength);
}

}  // namespace
