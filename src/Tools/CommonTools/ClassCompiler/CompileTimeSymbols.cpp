/*
 * Works on the table of whichever ClassCompilerRun is current at each call, with keys that are
 * heap copies made on definition and freed on removal.
 */
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"

#include "Tools/CommonTools/ClassCompiler/ClassCompilerRun.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

NameDictionary<int32_t>& table() { return ClassCompilerRun::current().compileTimeSymbols.symbols; }

}  // namespace

CompileTimeSymbolTable::~CompileTimeSymbolTable() {
  while (NameDictionaryNode* node = symbols.firstNode()) {
    // The key pointer is saved because the node goes with remove, and the text is freed last so
    // that the dictionary can still compare it.
    const char* key = node->key;
    symbols.remove(key);
    delete[] key;
  }
}

void defineCompileTimeSymbol(const char* name, int32_t value) {
  // Defining A as 1 and then as 2 leaves one entry holding 2, under the key already owned.
  if (NameDictionaryNode* node = table().findNode(name)) {
    node->value = listvalues::toValue(value);
    return;
  }
  table().add(copyString(name), value);
}

void undefineCompileTimeSymbol(const char* name) {
  NameDictionaryNode* node = table().findNode(name);
  if (!node) return;
  const char* key = node->key;
  table().remove(name);
  delete[] key;
}

bool isCompileTimeSymbolDefined(const char* name) { return table().findNode(name) != nullptr; }

void clearCompileTimeSymbols() {
  while (NameDictionaryNode* node = table().firstNode()) {
    const char* key = node->key;
    table().remove(key);
    delete[] key;
  }
}

const NameDictionary<int32_t>& compileTimeSymbols() { return table(); }
