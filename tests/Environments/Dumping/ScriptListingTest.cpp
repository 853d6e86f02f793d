// The listing of scripted methods built on the booted image (which binds no
// debug names database): header, prototype line, the one-space line, each
// instruction in words, labels shared and numbered by first reference, the
// constant pool's entries, calls with their prototypes, and bytes the
// listing does not name or whose operands the end cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpingWorld.h"
#include "Environments/Dumping/ScriptListing.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"

namespace dumping {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Assembles scripted methods from raw parts and compares their listing line by line. Signature
// makes a prototype, Pool gathers it with the other constants, Script ties a pool to its byte
// codes, and Framed adds the fixed lines around the expected instructions.
class ScriptListingTest : public DumpingWorld {
 protected:
  // A prototype lists the argument types first, the receiver's leading, and the result type last.
  // {7, 5, 0} is therefore written as (Reference, Unsigned) -> void.
  static RAMReference Signature(const Bytes& types) {
    const RAMReference list = Object_NewTransient(kFixedListClass, 0);
    for (uint8_t type : types) {
      // Each element is four bytes wide with the type code in the last; the other three stay zero.
      uint8_t element[4] = {0, 0, 0, type};
      ObjectMethod(list.Value(), kAddElementLastOperation, Arguments(HostWord(element)));
    }
    return list;
  }
  static RAMReference List(ClassNumber listClass, OperationNumber addLast, const std::vector<uint32_t>& values) {
    const RAMReference list = Object_NewTransient(listClass, 0);
    for (uint32_t value : values) ObjectMethod(list.Value(), addLast, Arguments(value));
    return list;
  }
  // Objects first (index 1 on), then the integers.
  static RAMReference Pool(const std::vector<RAMReference>& objects, const std::vector<uint32_t>& integers,
                           const std::vector<uint32_t>& operations = {}) {
    std::vector<uint32_t> objectValues;
    for (RAMReference object : objects) objectValues.push_back(object.Value());
    // The order of this array matters twice: it is the order of the pool's fields, and one index
    // runs through the lists one after another, starting at 1. With two objects and three
    // integers, the objects are 1 and 2, the integers 3 to 5, and the first operation is 6.
    const RAMReference lists[kConstantPoolListCount] = {
        List(kObjectListClass, kAddLastOperation, objectValues),
        List(kIntegerListClass, kAddIntegerLastOperation, integers),
        List(kOperationNumberListClass, kAddOperationNumberLastOperation, operations),
        List(kIntrinsicNumberListClass, kAddIntrinsicNumberLastOperation, {}),
        List(kClassNumberListClass, kAddClassNumberLastOperation, {}),
        List(kClassOperationNumberListClass, kAddClassOperationNumberLastOperation, {}),
    };
    const RAMReference pool = Object_NewTransient(kConstantPoolClass, 0);
    // The stores through this address belong between the begin and end calls.
    const Address fields = BeginModifyFlavor(pool);
    for (uint32_t i = 0; i < kConstantPoolListCount; ++i) Board::Store32(fields + 4 * i, lists[i].Value());
    Object_EndModifyFields(pool);
    return pool;
  }
  // The signature index is a pool index, not a position within the object list alone; the two
  // agree here because the objects come first and count from 1.
  static RAMReference Script(RAMReference pool, uint32_t signatureIndex, const Bytes& codes) {
    const RAMReference script = Object_NewTransient(kScriptedMethodClass, 0);
    const Address fields = BeginModifyFlavor(script);
    Board::Store32(fields + ScriptedMethodFields::constantPoolOffset, pool.Value());
    Board::Store16(fields + ScriptedMethodFields::typeSignatureIndexOffset, uint16_t(signatureIndex));
    Object_EndModifyFields(script);
    // The extra part holds the byte codes and must have its full size before they are stored one
    // by one.
    Object_SetExtraSize(script, uint32_t(codes.size()));
    const Address extra = Object_BeginModifyExtra(script);
    for (uint32_t i = 0; i < codes.size(); ++i) Board::Store8(extra + i, codes[i]);
    Object_EndModifyExtra(script);
    return script;
  }
  // A script over a pool whose only object is the prototype (index 1).
  static Lines Listing(const Bytes& prototype, const Bytes& codes) {
    return ScriptListingLines(Script(Pool({Signature(prototype)}, {}), 1, codes));
  }
  // The lines the listing frames every script with.
  static Lines Framed(const std::string& prototype, const Lines& instructions) {
    // The prototype text brings its own leading space, and the empty string at the end is a line
    // of the listing too.
    Lines lines = {"<debug names not available>;", "\tscript prototype is" + prototype + ";", " "};
    for (const std::string& line : instructions) lines.push_back(line);
    lines.push_back("end script;");
    lines.emplace_back();
    return lines;
  }
};

TEST_F(ScriptListingTest, InstructionsAreWrittenInWordsOnTabbedLines) {
  const Lines listing = Listing({7, 0}, {0x01, 0x03, 0x04, 0x10, 0xFF, 0x11, 0x01, 0x00, 0x2A, 0x57, 0x59, 0x5F, 0x60,
                                         0x64, 0x68, 0x6C, 0x70, 0x74, 0x7E, 0x80, 0x82, 0xAC, 0xB0, 0xB1});
  // The 24 bytes give 21 lines, because two instructions carry operands. 0x10 takes one byte, read
  // unsigned, so 0xFF is 255 and not -1; 0x11 takes two, high byte first, so 0x01 0x00 is 256.
  EXPECT_EQ(listing, Framed(" [(Reference) -> void]",
                            {"\tpush nilObject;", "\tpush 0;", "\tpush 1;", "\tpush 255;", "\tpush 256;",
                             "\tpush self;", "\tpop;", "\tdup;", "\tswap;", "\tadd;", "\tsubtract;", "\tmultiply;",
                             "\tdivide;", "\tremainder;", "\tnegate;", "\tbitwise and;", "\tbitwise or;",
                             "\tbitwise xor;", "\treturn integer;", "\treturn object;", "\treturn;"}));
}

TEST_F(ScriptListingTest, VariablesAreSelfArgumentsOrTheScriptsOwn) {
  struct Case {
    Bytes prototype;
    const char* prototypeText;
    const char* variable1;
    const char* variable2;
  };
  // Variable 0 is self, the next numbers are the remaining arguments, and the script's own
  // variables count from 1 again after them. With {7, 5, 6} there is one argument besides self, so
  // number 1 is argument 1 and number 2 is variable 1. With {7, 0} there is none, so both numbers
  // are the script's own.
  const Case cases[] = {
      {{7, 0}, " [(Reference) -> void]", "variable 1", "variable 2"},
      {{7, 5, 6}, " [(Reference, Unsigned) -> Signed]", "argument 1", "variable 1"},
      {{7, 1, 2, 7}, " [(Reference, UnsignedByte, SignedByte) -> Reference]", "argument 1", "argument 2"},
  };
  for (const Case& c : cases) {
    // 0x19 pushes the variable numbered by the next byte and 0x3A pops into it, so the codes touch
    // numbers 0, 1 and 2.
    const Lines listing = Listing(c.prototype, {0x19, 0x00, 0x19, 0x01, 0x3A, 0x02});
    EXPECT_EQ(listing, Framed(c.prototypeText, {"\tpush self;", std::string("\tpush ") + c.variable1 + ";",
                                                std::string("\tpop into ") + c.variable2 + ";"}))
        << c.prototypeText;
  }
}

TEST_F(ScriptListingTest, BranchTargetsAreLabelledInTheOrderOfFirstReference) {
  // 0: if 0 -> 9; 3: goto 0 (back); 6: if not nil -> 9; 9: return.
  const Lines listing = Listing({7, 0}, {0x99, 0x00, 0x09, 0xA7, 0xFF, 0xFD, 0xC7, 0x00, 0x03, 0xB1});
  // A branch offset is a signed 16-bit number counted from the branch's own opcode: at 3, 0xFFFD
  // is -3 and leads to 0; at 6, 3 leads to 9. Position 9 is referred to first and becomes label1,
  // although label2 stands above it in the listing, and the third branch shares label1.
  EXPECT_EQ(listing, Framed(" [(Reference) -> void]", {"label2:", "\tif 0, goto label1;", "\tgoto label2;",
                                                        "\tif not nilObject, goto label1;", "label1:", "\treturn;"}));

  // Only a branch back to the start: its label stands before the first
  // instruction and nowhere else.
  EXPECT_EQ(Listing({7, 0}, {0x57, 0xA7, 0xFF, 0xFF}),
            Framed(" [(Reference) -> void]", {"label1:", "\tpop;", "\tgoto label1;"}));

  struct Case {
    uint8_t opcode;
    const char* text;
  };
  // The unconditional branch has an empty condition, which leaves just the goto.
  const Case cases[] = {
      {0x99, "if 0, "},     {0x9A, "if not 0, "},  {0x9B, "if < 0, "},          {0x9C, "if >= 0, "},
      {0x9D, "if > 0, "},   {0x9E, "if <= 0, "},   {0x9F, "if equal, "},        {0xA0, "if not equal, "},
      {0xA7, ""},           {0xC6, "if nilObject, "}, {0xC7, "if not nilObject, "},
  };
  // The branch is three bytes long and its offset is 3, so each one leads to the return right
  // behind it.
  for (const Case& c : cases)
    EXPECT_EQ(Listing({7, 0}, {c.opcode, 0x00, 0x03, 0xB1}),
              Framed(" [(Reference) -> void]", {std::string("\t") + c.text + "goto label1;", "label1:", "\treturn;"}))
        << int(c.opcode);
}

TEST_F(ScriptListingTest, ConstantsAreNamedByTheirListsAndCallsByTheirPrototypes) {
  // Objects: 1 the prototype, 2 a call's prototype; integers 3 = 7, 4 = the
  // method reference (operation index 6, prototype 2), 5 = its index 4;
  // operations: 6.
  const RAMReference prototype = Signature({7, 0});
  const RAMReference callPrototype = Signature({7, 5, 0});
  // A method reference packs the operation's pool index into the high half and the prototype's
  // into the low half, here 6 and 2.
  const RAMReference pool = Pool({prototype, callPrototype}, {7, (6u << 16) | 2u, 4}, {0x11});
  // A call reaches its method in steps: operand 5 is the integer 4, entry 4 is the packed
  // reference, and that names operation 6 and prototype 2. 0xB9 has two more operand bytes than
  // the other calls; were they not skipped, they would be listed as instructions.
  const Lines listing = ScriptListingLines(Script(pool, 1, {0x12, 0x03, 0x12, 0x06, 0xB6, 0x00, 0x05, 0xB7, 0x00,
                                                            0x05, 0xB9, 0x00, 0x05, 0x00, 0x00, 0x12, 0x00}));
  EXPECT_EQ(listing,
            Framed(" [(Reference) -> void]",
                   {"\tpush 7;", "\tpush <operation names not available>;",
                    "\tcall <operation names not available> [(Reference, Unsigned) -> void];",
                    "\tcall Inherited<operation names not available> [(Reference, Unsigned) -> void];",
                    "\tcall <operation names not available> [(Reference, Unsigned) -> void];", "\tpush ;"}));

  EXPECT_EQ(ConstantText(pool, 2), "(dump text not available)") << "an object: its dump text";
  EXPECT_EQ(ConstantText(pool, 3), "7") << "just past the objects: the first integer";
  // Index 0 lies before the first list and gives an empty text, as in the script's last push.
  EXPECT_EQ(ConstantText(pool, 0), "");
  ClearDebugLog();
  // The pool has 2 objects, 3 integers and 1 operation, so 6 is the last index and 7 is one past
  // it.
  EXPECT_EQ(ConstantText(pool, 7), "");
  EXPECT_TRUE(DebugLogContains("constant pool index out of range"));
}

TEST_F(ScriptListingTest, UnknownBytesAndOperandsCutByTheEndTakeALineEachAndAreReported) {
  ClearDebugLog();
  // After a byte it cannot name, the listing goes on with the very next one, so 0x57 is still a
  // pop. 0x11 needs two operand bytes and has one left; it is reported, and so is the 0x01 after
  // it, which elsewhere would be listed as a push of nilObject.
  EXPECT_EQ(Listing({7, 0}, {0x15, 0x00, 0xB8, 0x57, 0x11, 0x01}),
            Framed(" [(Reference) -> void]",
                   {"\tunknown byte code 0x15;", "\tunknown byte code 0x00;", "\tunknown byte code 0xB8;", "\tpop;",
                    "\tunknown byte code 0x11;", "\tunknown byte code 0x01;"}));
  EXPECT_TRUE(DebugLogContains("Unknown byte code decompiling a script"));
  EXPECT_TRUE(DebugLogContains("Expected class name ScriptedMethod, got something else"))
      << "without a database the header has no class name";
}

TEST_F(ScriptListingTest, TheListingIsPrintedLineByLineAndEndsWithAnEmptyLine) {
  // The branch's offset is 0, so it leads to itself and its label stands directly above it.
  DumpScript(&Collect, Script(Pool({Signature({7, 0})}, {}), 1, {0xA7, 0x00, 0x00}));
  EXPECT_EQ(Take(), "<debug names not available>;\n\tscript prototype is [(Reference) -> void];\n \nlabel1:\n"
                    "\tgoto label1;\nend script;\n\n");
}

TEST_F(ScriptListingTest, AScriptWithoutAPoolIsListedWithItsConstantsOutOfRange) {
  ClearDebugLog();
  // Index 1 finds nothing without a pool, so the script's own prototype and the call's both come
  // out with no arguments and no result, and the listing still runs to its end.
  EXPECT_EQ(ScriptListingLines(Script(nilObject, 1, {0x12, 0x01, 0xB6, 0x00, 0x01})),
            Framed(" [() -> ]", {"\tpush ;", "\tcall <operation names not available> [() -> ];"}));
  EXPECT_TRUE(DebugLogContains("constant pool index out of range"));
}

}  // namespace
}  // namespace dumping
