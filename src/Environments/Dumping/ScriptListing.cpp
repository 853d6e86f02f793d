#include "Environments/Dumping/ScriptListing.h"

#include <algorithm>
#include <optional>

#include "Environments/Dumping/DebugNames.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ScriptInterpreter.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"

namespace {

// A damaged script may name no pool: its constants are then out of range.
bool IsPool(RAMReference pool) {
  // The order matters: the object must be known to exist before it is asked what it implements.
  return !pool.IsNil() && Object_HasObject(pool.Value()) && Object_Implements(pool, kConstantPoolClass);
}
// Without a pool the answer is 0, which callers use like any other constant, so one damaged script
// can give several reports.
uint32_t LoadConstant(RAMReference pool, uint32_t index) {
  if (IsPool(pool)) return ConstantPool_LoadConstant(pool, index);
  ReportComplaint(__FILE__, __LINE__, "constant pool index out of range");
  return 0;
}

// Works on 16-bit units, so a character stored as a surrogate pair becomes two question marks.
std::string Narrow(const std::u16string& characters) {
  std::string text;
  for (char16_t c : characters) text.push_back(c < 0x80 ? char(c) : '?');
  return text;
}

std::string Name(uint32_t operation, uint32_t number) {
  return Narrow(DebugNameCharacters(AskDebugNameOfNumber(operation, number)));
}

// The type code is the index into the table: 3 gives "UnsignedShort". A code of 8 or more is
// reported and leaves an empty name in the prototype.
const char* TypeName(uint32_t type) {
  static const char* const kNames[] = {"void",        "UnsignedByte", "SignedByte", "UnsignedShort",
                                       "SignedShort", "Unsigned",     "Signed",     "Reference"};
  if (type < 8) return kNames[type];
  ReportComplaint(__FILE__, __LINE__, "unknown parameter type in script byte codes");
  return "";
}

// The offset is set for lines that stand for byte codes and absent for the header, prototype,
// blank and end lines, which can therefore never receive a label.
struct ListingLine {
  std::string text;
  std::optional<uint32_t> offset;
};

// Good for one call of Lines(): the lines and labels pile up in the fields and are not cleared.
class Listing {
 public:
  explicit Listing(RAMReference script) : script_(script) {
    pool_ = RAMReference(Board::Load32(PeekFlavor(script) + ScriptedMethodFields::constantPoolOffset));
    const uint32_t size = Object_ExtraSize(script);
    const Address codes = Object_PeekExtra(script);
    // The byte codes are copied out here, so decoding works on offsets into bytes_ and not on the
    // script's address.
    for (uint32_t i = 0; i < size; ++i) bytes_.push_back(Board::Load8(codes + i));
  }

  std::vector<std::string> Lines() {
    Add(ScriptHeaderText(script_), false, std::nullopt);
    const uint32_t signatureIndex = Board::Load16(PeekFlavor(script_) + ScriptedMethodFields::typeSignatureIndexOffset);
    const RAMReference prototype(LoadConstant(pool_, signatureIndex));
    // This fills argumentCount_ as well as making the line, so it must come before the decoding
    // loop, where VariableText needs the count.
    Add("script prototype is" + PrototypeText(prototype, &argumentCount_), true, std::nullopt);
    // Added directly, since Add would put a semicolon after the space.
    lines_.push_back({" ", std::nullopt});
    // Decode always answers an offset beyond p, so the loop ends even on bytes it cannot name.
    for (uint32_t p = 0; p < bytes_.size();) p = Decode(p);
    Add("end script", false, std::nullopt);
    std::vector<std::string> printed;
    // Labels can go in only now: a backward branch names an instruction whose line was already
    // made. Numbers follow the order in which branches first name their targets, so with labels_
    // holding 12 then 3, offset 3 gets "label2:" although it prints first.
    for (const ListingLine& line : lines_) {
      if (line.offset) {
        const auto label = std::find(labels_.begin(), labels_.end(), *line.offset);
        if (label != labels_.end()) printed.push_back("label" + std::to_string(label - labels_.begin() + 1) + ":");
      }
      std::string text = line.text;
      // A text may have at most 199 characters, tab and semicolon included. A longer one is
      // reported and cut to 199, losing its semicolon.
      if (text.size() >= kScriptPrintBufferSize) {
        ReportFailedCheck(__FILE__, __LINE__, "bufferBigEnough");
        text.resize(kScriptPrintBufferSize - 1);
      }
      printed.push_back(text);
    }
    printed.emplace_back();
    return printed;
  }

 private:
  void Add(const std::string& text, bool instruction, std::optional<uint32_t> offset) {
    lines_.push_back({(instruction ? "\t" : "") + text + ";", offset});
  }

  // Answers the target's place in labels_, counted from 1, adding it when new. Lines() computes
  // the same number from the same list, which keeps "goto" and label lines in agreement.
  uint32_t LabelNumber(uint32_t target) {
    auto found = std::find(labels_.begin(), labels_.end(), target);
    if (found == labels_.end()) {
      labels_.push_back(target);
      return uint32_t(labels_.size());
    }
    return uint32_t(found - labels_.begin()) + 1;
  }

  // Both readers rely on Decode having checked that the operand bytes exist. Two-byte operands
  // have the high byte first: 0x01 0x2C is 300.
  uint32_t Operand8(uint32_t p) const { return bytes_[p + 1]; }
  uint32_t Operand16(uint32_t p) const { return uint32_t(bytes_[p + 1]) << 8 | bytes_[p + 2]; }

  std::string Branch(uint32_t p) {
    // The distance is signed and counts from the branch's own opcode. At p = 10, operand 0xFFFB is
    // -5; sign-extended and added with unsigned wraparound, it gives target 5.
    const uint32_t target = p + uint32_t(int32_t(int16_t(uint16_t(Operand16(p)))));
    return "goto label" + std::to_string(LabelNumber(target));
  }

  std::string Call(uint32_t p, bool interface) {
    // The lookup takes several steps: the operand leads to a constant whose low half is the index
    // of a second constant, and that one packs two more indexes. A value of 0x00050009 means
    // operation at index 5, prototype at index 9.
    const uint32_t m = LoadConstant(pool_, Operand16(p)) & 0xFFFF;
    const uint32_t reference = LoadConstant(pool_, m);
    const uint32_t operationIndex = reference >> 16;
    std::string name;
    if (interface) {
      name = ConstantText(pool_, operationIndex);
    } else if (HaveDebugNamesDatabase()) {
      name = Name(operation_OperationNameByNumber.Value(), LoadConstant(pool_, operationIndex));
    } else {
      name = "<operation names not available>";
    }
    const RAMReference prototype(LoadConstant(pool_, reference & 0xFFFF));
    // No place is given for the count: the called method's arguments must not overwrite
    // argumentCount_, which belongs to the script being listed.
    return name + PrototypeText(prototype, nullptr);
  }

  // The operand bytes of each opcode the listing names; -1 for the others.
  static int OperandCount(uint8_t opcode) {
    // These counts keep decoding in step, and must cover the same opcodes as Text: one missing
    // here is listed as unknown, one missing there gives an empty instruction.
    switch (opcode) {
      case ACONST_NULL: case ICONST_0: case ICONST_1: case ALOAD_0: case POP: case DUP: case SWAP: case IADD:
      case ISUB: case IMUL: case IDIV: case IREM: case INEG: case IAND: case IOR: case IXOR: case IRETURN:
      case ARETURN: case RETURN:
        return 0;
      case BIPUSH: case LDC1: case ALOAD: case ASTORE:
        return 1;
      case SIPUSH: case IFEQ: case IFNE: case IFLT: case IFGE: case IFGT: case IFLE: case IF_ICMPEQ:
      case IF_ICMPNE: case GOTO: case INVOKEVIRTUAL: case INVOKENONVIRTUAL: case IFNULL: case IFNONNULL:
        return 2;
      case INVOKEINTERFACE:
        // Call reads just the first two of these bytes; the other two are only stepped over.
        return 4;
      default:
        return -1;
    }
  }

  // Called only for opcodes that OperandCount knows and whose operands are complete. Wording a
  // branch also records its target in labels_.
  std::string Text(uint32_t p) {
    const uint8_t opcode = bytes_[p];
    switch (opcode) {
      case ACONST_NULL: return "push nilObject";
      case ICONST_0: return "push 0";
      case ICONST_1: return "push 1";
      case BIPUSH: return "push " + std::to_string(Operand8(p));
      case SIPUSH: return "push " + std::to_string(Operand16(p));
      case LDC1: return "push " + ConstantText(pool_, Operand8(p));
      case ALOAD: return "push " + VariableText(argumentCount_, Operand8(p));
      case ALOAD_0: return "push self";
      case ASTORE: return "pop into " + VariableText(argumentCount_, Operand8(p));
      case POP: return "pop";
      case DUP: return "dup";
      case SWAP: return "swap";
      case IADD: return "add";
      case ISUB: return "subtract";
      case IMUL: return "multiply";
      case IDIV: return "divide";
      case IREM: return "remainder";
      case INEG: return "negate";
      case IAND: return "bitwise and";
      case IOR: return "bitwise or";
      case IXOR: return "bitwise xor";
      case IFEQ: return "if 0, " + Branch(p);
      case IFNE: return "if not 0, " + Branch(p);
      case IFLT: return "if < 0, " + Branch(p);
      case IFGE: return "if >= 0, " + Branch(p);
      case IFGT: return "if > 0, " + Branch(p);
      case IFLE: return "if <= 0, " + Branch(p);
      case IF_ICMPEQ: return "if equal, " + Branch(p);
      case IF_ICMPNE: return "if not equal, " + Branch(p);
      case GOTO: return Branch(p);
      case IRETURN: return "return integer";
      case ARETURN: return "return object";
      case RETURN: return "return";
      case INVOKEVIRTUAL: return "call " + Call(p, false);
      case INVOKENONVIRTUAL: return "call Inherited" + Call(p, false);
      case INVOKEINTERFACE: return "call " + Call(p, true);
      case IFNULL: return "if nilObject, " + Branch(p);
      case IFNONNULL: return "if not nilObject, " + Branch(p);
      default: return {};
    }
  }

  void AddUnknown(uint32_t p) {
    ReportComplaint(__FILE__, __LINE__, "Unknown byte code decompiling a script");
    char text[40];
    std::snprintf(text, sizeof text, "unknown byte code 0x%02X", bytes_[p]);
    // The offset goes along so that a branch to this byte still finds a line to label.
    Add(text, true, p);
  }

  // One instruction at p; answers where the next begins. A byte the listing
  // does not name takes a line of its own and decoding goes on with the next
  // byte; an instruction whose operands the end of the byte codes cuts is no
  // instruction, so each of its bytes takes such a line.
  uint32_t Decode(uint32_t p) {
    const int operands = OperandCount(bytes_[p]);
    if (operands < 0) {
      AddUnknown(p);
      return p + 1;
    }
    // With 10 bytes, a two-operand opcode at 8 would need 11, so bytes 8 and 9 are each listed as
    // unknown and the answer, 10, ends the loop in Lines().
    if (p + 1 + uint32_t(operands) > bytes_.size()) {
      for (; p < bytes_.size(); ++p) AddUnknown(p);
      return p;
    }
    Add(Text(p), true, p);
    return p + 1 + uint32_t(operands);
  }

  RAMReference script_;
  RAMReference pool_;
  std::vector<uint8_t> bytes_;
  uint32_t argumentCount_ = 0;
  std::vector<ListingLine> lines_;
  // Branch targets in the order first met. Entries are only appended, since label numbers are
  // already written into finished lines.
  std::vector<uint32_t> labels_;
};

}  // namespace

std::string ScriptHeaderText(RAMReference script) {
  std::string name = HaveDebugNamesDatabase()
                         ? Narrow(DebugNameCharacters(AskDumpName(script, script)))
                         : std::string("<debug names not available>");
  const size_t found = name.find("ScriptedMethod");
  if (found == std::string::npos) {
    ReportComplaint(__FILE__, __LINE__, "Expected class name ScriptedMethod, got something else");
    return name;
  }
  // 14 is the length of "ScriptedMethod"; only its first occurrence is replaced.
  return name.replace(found, 14, "script");
}

// Elements count from 1: the receiver first, the result last. A count of 4 gives two arguments,
// prints elements 1 to 3 in the parentheses and element 4 after the arrow. A missing prototype
// counts as 0 and, once reported, gives " [() -> ]".
std::string PrototypeText(RAMReference prototype, uint32_t* argumentCount) {
  const uint32_t count =
      Object_HasObject(prototype.Value()) ? uint32_t(ObjectMethod(prototype.Value(), kCountOperation)) : 0;
  if (count == 0) ReportFailedCheck(__FILE__, __LINE__, "extraSize != 0");
  // A prototype of one type has no receiver to leave out.
  const uint32_t arguments = count >= 2 ? count - 2 : 0;
  if (argumentCount != nullptr) *argumentCount = arguments;
  std::string text = " [(";
  for (uint32_t i = 1; i < count; ++i) {
    if (i > 1) text += ", ";
    text += TypeName(SignatureElement(prototype, i));
  }
  text += ") -> ";
  if (count != 0) text += TypeName(SignatureElement(prototype, count));
  return text + "]";
}

std::string VariableText(uint32_t argumentCount, uint32_t variable) {
  if (variable == 0) return "self";
  if (variable <= argumentCount) return "argument " + std::to_string(variable);
  // With 2 arguments, variable 2 is "argument 2" and variable 3 is "variable 1". The test above
  // keeps the subtraction from going below zero.
  return "variable " + std::to_string(variable - argumentCount);
}

std::string ConstantText(RAMReference pool, uint32_t index) {
  // Index 0 gives empty text without a report, even when there is no pool.
  if (index == 0) return {};
  const PoolConstant constant = IsPool(pool) ? LoadPoolConstant(pool, index) : PoolConstant{};
  const bool names = HaveDebugNamesDatabase();
  switch (constant.list) {
    case kObjectConstants: {
      const RAMReference entry(constant.value);
      // Tested first, because an indexical is shown by its own name and other references by their
      // dump text.
      if (IsIndexicalReference(entry))
        return names ? Narrow(DebugNameCharacters(AskIndexicalName(entry, entry)))
                     : "<indexical names not available>";
      return Narrow(DebugNameCharacters(ReferenceDumpText(entry, entry)));
    }
    case kIntegerConstants: {
      const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
      const std::optional<std::u16string> numeral = math::Numeral(f ? &*f : nullptr, constant.value);
      // Falls back to plain decimal digits when the formatter yields no numeral.
      return numeral ? Narrow(*numeral) : std::to_string(constant.value);
    }
    case kOperationNumberConstants:
      return names ? "operation_" + Name(operation_OperationNameByNumber.Value(), constant.value)
                   : "<operation names not available>";
    case kIntrinsicNumberConstants:
      return names ? "intrinsic_" + Name(operation_IntrinsicNameByNumber.Value(), constant.value)
                   : "<intrinsic names not available>";
    case kClassNumberConstants:
      return names ? Name(operation_ClassNameByNumber.Value(), constant.value) : "<class names not available>";
    case kClassOperationNumberConstants:
      return names ? "operation_" + Name(operation_ClassOperationNameByNumber.Value(), constant.value)
                   : "<class operation names not available>";
    case kNoConstant:
      break;
  }
  // Reached for an index with no constant, and for any list kind without a case above.
  ReportComplaint(__FILE__, __LINE__, "constant pool index out of range");
  return {};
}

std::vector<std::string> ScriptListingLines(RAMReference script) { return Listing(script).Lines(); }

void DumpScript(DumpPrintFunction print, RAMReference script) {
  // The line is passed as an argument and not as the format, so a percent sign in a name prints as
  // it stands. The whole listing is built before its first line is printed.
  for (const std::string& line : ScriptListingLines(script)) print("%s\n", line.c_str());
}
