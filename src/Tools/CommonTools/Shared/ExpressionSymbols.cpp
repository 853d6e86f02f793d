/*
 * Keeps the run's table of symbols, functions and labels, and fills two fixed tables that map
 * built-in function names and register names to codes. The accessors reach all three through
 * toolRun(), so a run must exist before they are used. A name is copied into the table when it is
 * first mentioned or defined, and a later definition changes that same entry. The pointers handed
 * out therefore stay valid until the symbols are cleared.
 */
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"

#include <cctype>

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// Takes the first node until none is left, because each pass removes the node it looked at. The
// removal needs the entry's name, so the name and the entry are freed only after it.
void clearSymbols(NameDictionary<ExpressionSymbol*>& symbols) {
  while (NameDictionaryNode* node = symbols.firstNode()) {
    ExpressionSymbol* entry = NameDictionary<ExpressionSymbol*>::valueOf(node);
    symbols.remove(entry->name);
    delete[] entry->name;
    delete entry;
  }
}

// Indexed by ExpressionSymbolKind, so the order must follow the enum. reportRedefinition chooses
// "an" by a leading 'e'.
constexpr const char* kKindNames[6] = {"none", "symbol", "function", "label", "external function", "external label"};

struct FunctionName {
  const char* upper;
  const char* mixed;
  int32_t code;
};

constexpr FunctionName kFunctions[] = {
    {"DEFINED", "Defined", kFunctionDefined},
    {"LG2", "Lg2", kFunctionLg2},
    {"INF", "Inf", kFunctionInf},
    {"SINGLE", "Single", kFunctionSingle},
    {"DOUBLE", "Double", kFunctionDouble},
    {"IFLITTLEENDIAN", "IfLittleEndian", kFunctionIfLittleEndian},
    {"IFBIGENDIAN", "IfBigEndian", kFunctionIfBigEndian},
};

struct RegisterName {
  const char* upper;
  const char* lower;
  int32_t code;
};

constexpr RegisterName kRegisters[] = {
    {".CREG", ".creg", -2},          {".BREG", ".breg", -3},    {".HREG", ".hreg", -4},
    {".WREG", ".wreg", -5},          {".DREG", ".dreg", -6},    {".AREG", ".areg", -7},
    {".PREG", ".preg", -8},          {".FSREG", ".fsreg", -9},  {".XSREG", ".xsreg", -10},
    {".FDREG", ".fdreg", -11},       {".XDREG", ".xdreg", -12}, {".VLREG", ".vlreg", -13},
    {".VAREG", ".vareg", -14},       {".RARE", ".rare", -15},   {".CONST", ".const", -16},
    {".SHARE", ".share", -17},       {".FRAME", ".frame", -18}, {".NLBLBITS", ".nlblbits", -19},
    {".NSIGBITS", ".nsigbits", -20}, {".START", ".start", -21}, {".BARG", ".barg", -22},
    {".HARG", ".harg", -23},         {".WARG", ".warg", -24},   {".AARG", ".aarg", -25},
    {".DARG", ".darg", -26},         {".FSARG", ".fsarg", -27}, {".FDARG", ".fdarg", -28},
    {".SWARG", ".swarg", -29},       {".SDARG", ".sdarg", -30}, {".VARARG", ".vararg", -31},
};

bool isExternal(int32_t kind) { return kind == kSymbolExternalFunction || kind == kSymbolExternalLabel; }

// A definition after its external declaration, or a declaration after its
// definition or another declaration, is no conflict.
bool acceptedSilently(int32_t previous, int32_t kind) {
  switch (kind) {
    case kSymbolNone:
      return true;
    case kSymbolFunction:
      return previous == kSymbolExternalFunction;
    case kSymbolLabel:
      return previous == kSymbolExternalLabel;
    case kSymbolExternalFunction:
      return previous == kSymbolFunction || previous == kSymbolExternalFunction;
    case kSymbolExternalLabel:
      return previous == kSymbolLabel || previous == kSymbolExternalLabel;
    // kSymbolSymbol ends here, so a symbol that replaces an earlier definition is reported, even
    // when that was a symbol too.
    default:
      return false;
  }
}

// With x defined as a label, a second label gives "Duplicate label: x", an external function gives
// "x already defined as a label", and a function gives "Label replaced by function: x".
void reportRedefinition(const char* name, int32_t previous, int32_t kind) {
  const char* previousName = expressionSymbolKindName(previous);
  const char* kindName = expressionSymbolKindName(kind);
  if (previous == kind)
    reportError("Duplicate %s: %s", kindName, name);
  else if (isExternal(kind))
    reportError("%s already defined as a%s %s", name, previousName[0] == 'e' ? "n" : "", previousName);
  else
    reportError("%c%s replaced by %s: %s", std::toupper(static_cast<unsigned char>(previousName[0])), previousName + 1,
                kindName, name);
}

// The caller must have found the name absent. The key is the entry's own copy, not the caller's
// text.
ExpressionSymbol* enter(const char* name, int32_t kind, int32_t word1, int32_t word2) {
  auto* entry = new ExpressionSymbol{kind, word1, word2, copyString(name)};
  expressionSymbols().add(entry->name, entry);
  return entry;
}

}  // namespace

const char* expressionSymbolKindName(int32_t kind) {
  return kind >= 0 && kind <= kSymbolExternalLabel ? kKindNames[kind] : "unknown";
}

// Both spellings get the same code: .BREG and .breg each give -3.
void initExpressionTables() {
  for (const FunctionName& function : kFunctions) {
    expressionFunctions().add(function.upper, function.code);
    expressionFunctions().add(function.mixed, function.code);
  }
  for (const RegisterName& registerName : kRegisters) {
    expressionRegisters().add(registerName.upper, registerName.code);
    expressionRegisters().add(registerName.lower, registerName.code);
  }
}

// Uses its own member, since expressionSymbols() would go through toolRun() to reach the tables
// being destroyed.
ExpressionTables::~ExpressionTables() { clearSymbols(symbols); }

NameDictionary<ExpressionSymbol*>& expressionSymbols() { return toolRun().expressions.symbols; }
NameDictionary<int32_t>& expressionFunctions() { return toolRun().expressions.functions; }
NameDictionary<int32_t>& expressionRegisters() { return toolRun().expressions.registers; }

void clearExpressionSymbols() { clearSymbols(expressionSymbols()); }

const char* internSymbolName(const char* name) {
  ExpressionSymbol* entry = expressionSymbols().lookup(name);
  if (!entry) entry = enter(name, kSymbolNone, 0, 0);
  return entry->name;
}

const char* defineSymbol(const char* name, int32_t kind, int32_t word1, int32_t word2) {
  ExpressionSymbol* entry = expressionSymbols().lookup(name);
  if (!entry) return enter(name, kind, word1, word2)->name;
  // Saved before the entry changes, because the report below compares the old kind with the new
  // one.
  int32_t previous = entry->kind;
  if (kind != kSymbolNone && !isExternal(kind)) {
    entry->kind = kind;
    entry->word1 = word1;
    entry->word2 = word2;
  }
  if (previous != kSymbolNone && !acceptedSilently(previous, kind)) reportRedefinition(entry->name, previous, kind);
  return entry->name;
}

int32_t lookUpSymbol(const char* name, int32_t* word1, int32_t* word2) {
  ExpressionSymbol* entry = expressionSymbols().lookup(name);
  if (!entry) return kSymbolNone;
  // A name that was only mentioned also answers kind 0, but sets both words to 0; an absent name
  // leaves them untouched.
  if (word1) *word1 = entry->word1;
  if (word2) *word2 = entry->word2;
  return entry->kind;
}
