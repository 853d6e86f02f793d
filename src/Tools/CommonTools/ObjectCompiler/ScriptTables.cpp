#include "Tools/CommonTools/ObjectCompiler/ScriptTables.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

struct Instruction {
  const char* name;
  uint8_t opcode;
};

constexpr Instruction kInstructions[] = {
    {"aconst_null", 0x01},   {"iconst_0", 0x03},      {"iconst_1", 0x04},     {"bipush", 0x10},
    {"sipush", 0x11},        {"idcl1", 0x12},         {"aload", 0x19},        {"aload_0", 0x2A},
    {"astore", 0x3A},        {"pop", 0x57},           {"dup", 0x59},          {"swap", 0x5F},
    {"iadd", 0x60},          {"isub", 0x64},          {"imul", 0x68},         {"idiv", 0x6C},
    {"irem", 0x70},          {"ineg", 0x74},          {"iand", 0x7E},         {"ior", 0x80},
    {"ixor", 0x82},          {"ifeq", 0x99},          {"ifne", 0x9A},         {"iflt", 0x9B},
    {"ifgt", 0x9D},          {"ifle", 0x9E},          {"ifge", 0x9C},         {"if_cmpeq", 0x9F},
    {"if_cmpneq", 0xA0},     {"goto", 0xA7},          {"ireturn", 0xAC},      {"areturn", 0xB0},
    {"return", 0xB1},        {"invokevirtual", 0xB6}, {"invokenonvirtual", 0xB7}, {"invokeinterface", 0xB9},
    {"ifnull", 0xC6},        {"ifnonnull", 0xC7},
};

constexpr ScriptSignature kSignatures[] = {
    {"iVoidType", "iVoidType", "void", -1},
    {"iUnsignedByteType", "iUnsignedByteType", "unsignedbyte", -1},
    {"iReferenceType", "iReferenceType", "Reference", -1},
    {"iReferenceVoidType", "iReferenceVoidType", "void", 0},
    {"iReferenceBooleanType", "iReferenceBooleanType", "Boolean", 0},
    {"iReferenceUnsignedByteType", "iReferenceUnsignedByteType", "UnsignedByte", 0},
    {"iReferenceReferenceType", "iReferenceReferenceType", "Reference", 0},
    {"iReferenceUnsignedType", "iReferenceUnsignedType", "Unsigned", 0},
    {"iReferenceUnsignedShortType", "iReferenceUnsignedShortType", "UnsignedShort", 0},
    {"iReferenceReferenceVoidType", "iReferenceReferenceVoidType", "void", 1},
    {"iReferenceReferenceReferenceType", "iReferenceReferenceReferenceType", "Reference", 1},
    {"iReferenceReferenceUnsignedByteType", "iReferenceReferenceUnsignedByteType", "UnsignedByte", 1},
    {"iReferenceUnsignedVoidType", "iReferenceUnsignedVoidType", "void", 1},
    {"iReferenceUnsignedReferenceType", "iReferenceUnsignedReferenceType", "Reference", 1},
    {"iReferenceSignedVoidType", "iReferenceSignedVoidType", "void", 1},
    {"iReferenceUnsignedByteVoidType", "iReferenceUnsignedByteVoidType", "void", 1},
    {"iReferenceUnsignedShortVoidType", "iReferenceUnsignedShortVoidType", "void", 1},
    {"iReferenceUnsignedReferenceVoidType", "iReferenceUnsignedReferenceVoidType", "void", 2},
    {"iReferenceReferenceUnsignedByteVoidType", "iReferenceReferenceUnsignedByteVoidType", "void", 2},
    {"iReferenceReferenceReferenceUnsignedReferenceReferenceUnsignedByteVoidType", "iPerformWithConfirmationType",
     "void", 6},
    {"iReferenceReferenceReferenceUnsignedReferenceReferenceReferenceReferenceUnsignedByteVoidType",
     "iPerformWithConfirmationFancyPassObjectType", "void", 8},
};

struct TypeCode {
  const char* name;
  int32_t code;
};

constexpr TypeCode kTypeCodes[] = {
    {"void", 0},   {"UnsignedByte", 1}, {"SignedByte", 2}, {"UnsignedShort", 3}, {"SignedShort", 4},
    {"Unsigned", 5}, {"Signed", 6},     {"Reference", 7},  {"Boolean", 1},
};

}  // namespace

bool scriptOpcodeOf(const char* name, uint8_t* opcode) {
  for (const Instruction& each : kInstructions)
    if (std::strcmp(name, each.name) == 0) {
      *opcode = each.opcode;
      return true;
    }
  return false;
}

const ScriptSignature* predefinedSignature(const std::string& key) {
  for (const ScriptSignature& each : kSignatures)
    if (key == each.key) return &each;
  return nullptr;
}

int32_t typeCodeOf(const std::string& typeName) {
  for (const TypeCode& each : kTypeCodes)
    if (typeName == each.name) return each.code;
  reportError("internal error - with wrong typeCode value as input");
  return -1;
}
