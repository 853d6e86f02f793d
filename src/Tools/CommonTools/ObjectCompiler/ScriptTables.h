// The script assembler's two tables: the instructions it emits, with their
// opcodes of the script machine, and the predefined prototypes, each with
// the indexical that is its signature object. Both are constant.
#pragma once

#include <cstdint>
#include <string>

struct ScriptSignature {
  const char* key;
  const char* indexical;
  const char* returnType;
  // The receiver not counted; -1 for the prototypes without one.
  int32_t parameterCount;
};

// The opcode of the instruction; false when the name is not an
// instruction.
bool scriptOpcodeOf(const char* name, uint8_t* opcode);
// The predefined prototype of the key, null when it has none.
const ScriptSignature* predefinedSignature(const std::string& key);
// The value type of a type name in a generated signature; -1 (reported)
// for a name that is none.
int32_t typeCodeOf(const std::string& typeName);
