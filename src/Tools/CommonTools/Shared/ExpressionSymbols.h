// The tables of the expression evaluator, one set per run (ToolRun): the
// symbol table (symbols, functions and labels, defined or external), the
// built-in functions and the register pseudo-symbols.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/NameDictionary.h"

enum ExpressionSymbolKind : int32_t {
  kSymbolNone = 0,
  kSymbolSymbol = 1,
  kSymbolFunction = 2,
  kSymbolLabel = 3,
  kSymbolExternalFunction = 4,
  kSymbolExternalLabel = 5,
};

// The kind's name as messages use it ("symbol", "external label", ...).
const char* expressionSymbolKindName(int32_t kind);

struct ExpressionSymbol {
  int32_t kind;
  int32_t word1;
  int32_t word2;
  char* name;  // the table's own copy, the name's identity
};

enum ExpressionFunction : int32_t {
  kFunctionDefined = 1,
  kFunctionLg2 = 2,
  kFunctionInf = 3,
  kFunctionSingle = 4,
  kFunctionDouble = 5,
  kFunctionIfLittleEndian = 6,
  kFunctionIfBigEndian = 7,
};

struct ExpressionTables {
  ExpressionTables() = default;
  ~ExpressionTables();
  ExpressionTables(const ExpressionTables&) = delete;
  ExpressionTables& operator=(const ExpressionTables&) = delete;
  // The table owns its entries and their names.
  NameDictionary<ExpressionSymbol*> symbols;
  // Function names, each in upper and in mixed case, to their codes.
  NameDictionary<int32_t> functions;
  // Register pseudo-symbols, each in upper and in lower case, to negative codes.
  NameDictionary<int32_t> registers;
};

// The running tool's tables.
NameDictionary<ExpressionSymbol*>& expressionSymbols();
NameDictionary<int32_t>& expressionFunctions();
NameDictionary<int32_t>& expressionRegisters();

// Fills the function and register tables.
void initExpressionTables();
// Forgets every symbol (the names handed out before are freed).
void clearExpressionSymbols();

// The table's copy of the name, entered with kind 0 when absent.
const char* internSymbolName(const char* name);
// Enters or redefines the name; an external declaration or a plain mention
// never overwrites. Redefinitions other than those between a definition and
// its external declaration are reported. Answers the table's copy.
const char* defineSymbol(const char* name, int32_t kind, int32_t word1, int32_t word2);
// The kind, 0 when absent; the words only when present.
int32_t lookUpSymbol(const char* name, int32_t* word1, int32_t* word2);
