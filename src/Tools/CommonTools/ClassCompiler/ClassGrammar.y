/* The class definition language. Keywords serve as names wherever a name
   is expected, except "types". The only error production discards back to
   the declaration level and up to the next ";". */
%{
#include <cstdint>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/AttributeBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/ClassGrammar.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"
#include "Tools/CommonTools/ClassCompiler/FieldBuilder.h"
#include "Tools/CommonTools/ClassCompiler/ImportBuilder.h"
#include "Tools/CommonTools/ClassCompiler/IndexicalBuilder.h"
#include "Tools/CommonTools/ClassCompiler/InputNesting.h"
#include "Tools/CommonTools/ClassCompiler/InterfaceBuilder.h"
#include "Tools/CommonTools/ClassCompiler/OperationBuilder.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

union YYSTYPE;
static int yylex(YYSTYPE* value);
static void yyerror(ClassDeclarations& declarations, const char* message);
static const char* underscoreName(const char* text);
static void endMember(ClassDeclarations& declarations);

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
%}

%define api.pure full
%parse-param {ClassDeclarations& declarations}

%union {
  const char* text;
  int32_t number;
}

%token <text> T_NAME 258
%token <text> T_UNDERSCORE_NAME 259
%token <text> T_STRING 260
%token T_INCLUDE 262
%token <text> T_KW_ABSTRACT 263
%token <text> T_KW_AT 264
%token <text> T_KW_ATTRIBUTE 265
%token <text> T_KW_AUGMENTS 266
%token <text> T_KW_CLASS 267
%token <text> T_KW_DATA 268
%token <text> T_KW_DEFINE 269
%token <text> T_KW_DISPATCHER 270
%token <text> T_KW_DOES 271
%token <text> T_KW_END 272
%token <text> T_KW_EXTRA 273
%token <text> T_KW_FIELD 274
%token <text> T_KW_FLEXIBLY 275
%token <text> T_KW_FROM 276
%token <text> T_KW_FUNCTION 277
%token <text> T_KW_GETTER 278
%token <text> T_KW_HAS 279
%token <text> T_KW_HINTDATA 280
%token <text> T_KW_IMPORT 281
%token <text> T_KW_IN 282
%token <text> T_KW_INDEXICAL 283
%token <text> T_KW_INHERITS 284
%token <text> T_KW_INTERFACE 285
%token <text> T_KW_INTRINSIC 286
%token <text> T_KW_IS 287
%token <text> T_KW_LIBRARYFUNCTION 288
%token <text> T_KW_LIST 289
%token <text> T_KW_MEMBERS 290
%token <text> T_KW_MIXES 291
%token <text> T_KW_NO 292
%token <text> T_KW_NOT 293
%token <text> T_KW_NUMBERS 294
%token <text> T_KW_OF 295
%token <text> T_KW_OPERATION 296
%token <text> T_KW_OR 297
%token <text> T_KW_OVERRIDES 298
%token <text> T_KW_PATCH 299
%token <text> T_KW_POINTER 300
%token <text> T_KW_PREDEFINED 301
%token <text> T_KW_READ 302
%token <text> T_KW_REPLACES 303
%token <text> T_KW_SAY 304
%token <text> T_KW_SCALAR 305
%token <text> T_KW_SEALED 306
%token <text> T_KW_SHARE 307
%token <text> T_KW_SHARED 308
%token <text> T_KW_SHARES 309
%token <text> T_KW_START 310
%token <text> T_KW_STRUCTURE 311
%token <text> T_KW_SUBCLASSES 312
%token <text> T_KW_TYPE 313
%token <text> T_KW_TYPES 314
%token <text> T_KW_USES 315
%token <text> T_KW_VAR 316
%token <text> T_KW_WEAK 317
%token <text> T_KW_WITH 318
%token <number> T_INTEGER 261

%type <text> name
%type <number> patchKind

%%

file
  : /* empty */
  | file declaration
  ;

declaration
  : T_INCLUDE T_STRING { includeFile($2); }
  | T_KW_READ T_STRING ';' { declarations.compiler.readCompiledFile($2); }
  | T_KW_IMPORT name { declarations.currentImport = declarations.compiler.beginImport($2); } importOptions ';'
      { delete declarations.currentImport; declarations.currentImport = nullptr; }
  | T_KW_PREDEFINED T_KW_TYPES ';' { declarations.compiler.definePredefinedTypes(); }
  | T_KW_TYPE name T_KW_IS T_KW_SCALAR ';' { declarations.compiler.defineType($2, kScalarType); }
  | T_KW_TYPE name T_KW_IS T_KW_DATA T_KW_POINTER ';' { declarations.compiler.defineType($2, kDataPointerType); }
  | T_KW_TYPE name T_KW_IS T_KW_FUNCTION T_KW_POINTER ';' { declarations.compiler.defineType($2, kFunctionPointerType); }
  | T_KW_TYPE name T_KW_IS T_KW_STRUCTURE ';' { declarations.compiler.defineType($2, kStructureType); }
  | T_KW_DEFINE T_KW_INTERFACE name interfaceText ';' interfaceItems T_KW_END T_KW_INTERFACE ';'
      {
        declarations.currentInterface->checkHardwiredRanges();
        delete declarations.currentInterface;
        declarations.currentInterface = nullptr;
      }
  | T_KW_INDEXICAL name ':' name { declarations.currentIndexical = declarations.compiler.defineIndexical($2, $4); }
      indexicalFlags ';'
      { delete declarations.currentIndexical; declarations.currentIndexical = nullptr; }
  | T_KW_DEFINE T_KW_CLASS name ';' { declarations.currentClass = declarations.compiler.beginClass($3); }
      classClauses { declarations.currentClass->finishClauses(); }
      classMembers T_KW_END T_KW_CLASS ';'
      { delete declarations.currentClass; declarations.currentClass = nullptr; }
  | T_KW_PATCH patchKind name T_KW_IN T_KW_CLASS name ';' { declarations.compiler.definePatch($2, $3, $6); }
  | error ';' { abandonCurrentDeclarations(declarations); }
  ;

patchKind
  : T_KW_AUGMENTS { $$ = 0; }
  | T_KW_REPLACES { $$ = 1; }
  ;

importOptions
  : /* empty */
  | importOptions T_NAME { declarations.currentImport->setFlag($2); }
  | importOptions T_KW_OR T_KW_SAY T_NAME { declarations.currentImport->setMessageIndexical($4); }
  ;

interfaceText
  : /* empty */ { declarations.currentInterface = declarations.compiler.beginInterface($<text>0, nullptr); }
  | T_STRING { declarations.currentInterface = declarations.compiler.beginInterface($<text>0, $1); }
  ;

interfaceItems
  : /* empty */
  | interfaceItems interfaceItem
  ;

interfaceItem
  : T_KW_CLASS T_KW_NUMBERS T_KW_START T_KW_AT T_INTEGER ';' { declarations.currentInterface->setClassNumberStart($5); }
  | T_KW_OPERATION T_KW_NUMBERS T_KW_START T_KW_AT T_INTEGER ';' { declarations.currentInterface->setOperationNumberStart($5); }
  | T_KW_CLASS T_KW_OPERATION T_KW_NUMBERS T_KW_START T_KW_AT T_INTEGER ';'
      { declarations.currentInterface->setClassOperationNumberStart($6); }
  | T_KW_INTRINSIC T_KW_NUMBERS T_KW_START T_KW_AT T_INTEGER ';' { declarations.currentInterface->setIntrinsicNumberStart($5); }
  | T_KW_INDEXICAL name ';' { declarations.currentInterface->addIndexical($2, declarations.currentInterface->nextIndex(InterfaceKind::indexicals)); }
  | T_KW_INDEXICAL name '=' T_INTEGER ';' { declarations.currentInterface->addIndexical($2, $4); }
  | T_KW_CLASS name ';' { declarations.currentInterface->addClass($2, declarations.currentInterface->nextIndex(InterfaceKind::classes)); }
  | T_KW_CLASS name '=' T_INTEGER ';' { declarations.currentInterface->addClass($2, $4); }
  | T_KW_OPERATION name ';'
      { declarations.currentInterface->addOperation($2, declarations.currentInterface->nextIndex(InterfaceKind::operations)); }
  | T_KW_OPERATION name '=' T_INTEGER ';' { declarations.currentInterface->addOperation($2, $4); }
  | T_KW_CLASS T_KW_OPERATION name ';'
      { declarations.currentInterface->addClassOperation($3, declarations.currentInterface->nextIndex(InterfaceKind::classOperations)); }
  | T_KW_CLASS T_KW_OPERATION name '=' T_INTEGER ';' { declarations.currentInterface->addClassOperation($3, $5); }
  | T_KW_INTRINSIC name ';'
      { declarations.currentInterface->addIntrinsic($2, declarations.currentInterface->nextIndex(InterfaceKind::intrinsics)); }
  | T_KW_INTRINSIC name '=' T_INTEGER ';' { declarations.currentInterface->addIntrinsic($2, $4); }
  ;

indexicalFlags
  : /* empty */
  | indexicalFlags ',' name { declarations.currentIndexical->setFlag($3); }
  ;

classClauses
  : /* empty */
  | classClauses classClause
  ;

classClause
  : T_KW_ABSTRACT ';' { declarations.currentClass->setAbstract(); }
  | T_KW_USES T_KW_EXTRA ';' { declarations.currentClass->setUsesExtra(); }
  | T_KW_USES T_KW_EXTRA T_KW_LIST ';' { declarations.currentClass->setUsesExtraList(); }
  | T_KW_USES T_KW_EXTRA T_KW_LIST ':' name ';' { declarations.currentClass->setUsesExtraListOf($5, false); }
  | T_KW_USES T_KW_EXTRA T_KW_LIST ':' name ',' T_KW_WEAK ';' { declarations.currentClass->setUsesExtraListOf($5, true); }
  | T_KW_SHARES T_KW_EXTRA ';' { declarations.currentClass->setSharesExtra(); }
  | T_KW_USES T_KW_SHARED T_KW_EXTRA ';' { declarations.currentClass->setUsesSharedExtra(); }
  | T_KW_INHERITS T_KW_FROM inheritsFromNames ';'
  | T_KW_MIXES T_KW_IN T_KW_WITH mixesInWithNames ';'
  | T_KW_INHERITS T_KW_INTERFACE T_KW_FROM interfaceFromNames ';'
  | T_KW_INHERITS T_KW_FLEXIBLY ';' { declarations.currentClass->setInheritsFlexibly(); }
  | T_KW_SUBCLASSES T_KW_FLEXIBLY ';' { declarations.currentClass->setSubclassesFlexibly(); }
  | T_KW_SHARES T_KW_MEMBERS ';' { declarations.currentClass->setSharesMembers(1); }
  | T_KW_DOES T_KW_NOT T_KW_SHARE T_KW_MEMBERS ';' { declarations.currentClass->setSharesMembers(0); }
  | T_KW_SEALED ';'
  | T_KW_HAS T_KW_DISPATCHER T_KW_HINTDATA ';' { declarations.currentClass->setDispatcherHintData(2); }
  | T_KW_HAS T_KW_NO T_KW_DISPATCHER T_KW_HINTDATA ';' { declarations.currentClass->setDispatcherHintData(1); }
  ;

inheritsFromNames
  : name { declarations.currentClass->addInheritsFrom($1); }
  | inheritsFromNames ',' name { declarations.currentClass->addInheritsFrom($3); }
  ;

mixesInWithNames
  : name { declarations.currentClass->addMixesInWith($1); }
  | mixesInWithNames ',' name { declarations.currentClass->addMixesInWith($3); }
  ;

interfaceFromNames
  : name { declarations.currentClass->addInheritsInterfaceFrom($1); }
  | interfaceFromNames ',' name { declarations.currentClass->addInheritsInterfaceFrom($3); }
  ;

classMembers
  : /* empty */
  | classMembers classMember
  ;

classMember
  : T_KW_FIELD name ':' name
      { declarations.currentField = declarations.currentClass->addField($2, $4); declarations.flagTarget = declarations.currentField; }
      memberFlags ';' { endMember(declarations); }
  | T_KW_OPERATION name { declarations.currentOperation = declarations.currentClass->beginOperation($2); declarations.flagTarget = declarations.currentOperation; }
      signature memberFlags ';' { endMember(declarations); }
  | T_KW_CLASS T_KW_OPERATION name
      { declarations.currentOperation = declarations.currentClass->beginClassOperation($3); declarations.flagTarget = declarations.currentOperation; }
      signature memberFlags ';' { endMember(declarations); }
  | T_KW_INTRINSIC name { declarations.currentOperation = declarations.currentClass->beginIntrinsic($2); declarations.flagTarget = declarations.currentOperation; }
      signature memberFlags ';' { endMember(declarations); }
  | T_KW_LIBRARYFUNCTION name
      { declarations.currentOperation = declarations.currentClass->beginLibraryFunction($2); declarations.flagTarget = declarations.currentOperation; }
      signature memberFlags ';' { endMember(declarations); }
  | T_KW_ATTRIBUTE name ':' name { declarations.flagTarget = declarations.currentClass->beginAttribute($2, $4); }
      memberFlags ';' { endMember(declarations); }
  | T_KW_OVERRIDES overrideNames ';'
  ;

overrideNames
  : name { declarations.currentClass->addOverride($1); }
  | overrideNames ',' name { declarations.currentClass->addOverride($3); }
  ;

memberFlags
  : /* empty */
  | memberFlags ',' name { declarations.flagTarget->setFlag($3); }
  ;

signature
  : '(' parameters ')' result
  ;

parameters
  : /* empty */
  | parameterList
  | parameterList ';' '.' '.' '.' { declarations.currentOperation->setOptionalParameters(); }
  ;

parameterList
  : parameter
  | parameterList ';' parameter
  ;

parameter
  : name ':' name { declarations.currentOperation->addParameter($1, $3, false); }
  | T_KW_VAR name ':' name { declarations.currentOperation->addParameter($2, $4, true); }
  ;

result
  : /* empty */
  | ':' name { declarations.currentOperation->setResultType($2); }
  ;

name
  : T_NAME
  | T_UNDERSCORE_NAME { $$ = underscoreName($1); }
  | T_KW_ABSTRACT
  | T_KW_AT
  | T_KW_ATTRIBUTE
  | T_KW_AUGMENTS
  | T_KW_CLASS
  | T_KW_DATA
  | T_KW_DEFINE
  | T_KW_DISPATCHER
  | T_KW_DOES
  | T_KW_END
  | T_KW_EXTRA
  | T_KW_FIELD
  | T_KW_FLEXIBLY
  | T_KW_FROM
  | T_KW_FUNCTION
  | T_KW_GETTER
  | T_KW_HAS
  | T_KW_HINTDATA
  | T_KW_IMPORT
  | T_KW_IN
  | T_KW_INDEXICAL
  | T_KW_INHERITS
  | T_KW_INTERFACE
  | T_KW_INTRINSIC
  | T_KW_IS
  | T_KW_LIBRARYFUNCTION
  | T_KW_LIST
  | T_KW_MEMBERS
  | T_KW_MIXES
  | T_KW_NO
  | T_KW_NOT
  | T_KW_NUMBERS
  | T_KW_OF
  | T_KW_OPERATION
  | T_KW_OR
  | T_KW_OVERRIDES
  | T_KW_PATCH
  | T_KW_POINTER
  | T_KW_PREDEFINED
  | T_KW_READ
  | T_KW_REPLACES
  | T_KW_SAY
  | T_KW_SCALAR
  | T_KW_SEALED
  | T_KW_SHARE
  | T_KW_SHARED
  | T_KW_SHARES
  | T_KW_START
  | T_KW_STRUCTURE
  | T_KW_SUBCLASSES
  | T_KW_TYPE
  | T_KW_USES
  | T_KW_VAR
  | T_KW_WEAK
  | T_KW_WITH
  ;

%%

static_assert(T_NAME == NAME);
static_assert(T_UNDERSCORE_NAME == UNDERSCORE_NAME);
static_assert(T_STRING == STRING);
static_assert(T_INTEGER == INTEGER);
static_assert(T_INCLUDE == INCLUDE);
static_assert(T_KW_ABSTRACT == KW_ABSTRACT);
static_assert(T_KW_AT == KW_AT);
static_assert(T_KW_ATTRIBUTE == KW_ATTRIBUTE);
static_assert(T_KW_AUGMENTS == KW_AUGMENTS);
static_assert(T_KW_CLASS == KW_CLASS);
static_assert(T_KW_DATA == KW_DATA);
static_assert(T_KW_DEFINE == KW_DEFINE);
static_assert(T_KW_DISPATCHER == KW_DISPATCHER);
static_assert(T_KW_DOES == KW_DOES);
static_assert(T_KW_END == KW_END);
static_assert(T_KW_EXTRA == KW_EXTRA);
static_assert(T_KW_FIELD == KW_FIELD);
static_assert(T_KW_FLEXIBLY == KW_FLEXIBLY);
static_assert(T_KW_FROM == KW_FROM);
static_assert(T_KW_FUNCTION == KW_FUNCTION);
static_assert(T_KW_GETTER == KW_GETTER);
static_assert(T_KW_HAS == KW_HAS);
static_assert(T_KW_HINTDATA == KW_HINTDATA);
static_assert(T_KW_IMPORT == KW_IMPORT);
static_assert(T_KW_IN == KW_IN);
static_assert(T_KW_INDEXICAL == KW_INDEXICAL);
static_assert(T_KW_INHERITS == KW_INHERITS);
static_assert(T_KW_INTERFACE == KW_INTERFACE);
static_assert(T_KW_INTRINSIC == KW_INTRINSIC);
static_assert(T_KW_IS == KW_IS);
static_assert(T_KW_LIBRARYFUNCTION == KW_LIBRARYFUNCTION);
static_assert(T_KW_LIST == KW_LIST);
static_assert(T_KW_MEMBERS == KW_MEMBERS);
static_assert(T_KW_MIXES == KW_MIXES);
static_assert(T_KW_NO == KW_NO);
static_assert(T_KW_NOT == KW_NOT);
static_assert(T_KW_NUMBERS == KW_NUMBERS);
static_assert(T_KW_OF == KW_OF);
static_assert(T_KW_OPERATION == KW_OPERATION);
static_assert(T_KW_OR == KW_OR);
static_assert(T_KW_OVERRIDES == KW_OVERRIDES);
static_assert(T_KW_PATCH == KW_PATCH);
static_assert(T_KW_POINTER == KW_POINTER);
static_assert(T_KW_PREDEFINED == KW_PREDEFINED);
static_assert(T_KW_READ == KW_READ);
static_assert(T_KW_REPLACES == KW_REPLACES);
static_assert(T_KW_SAY == KW_SAY);
static_assert(T_KW_SCALAR == KW_SCALAR);
static_assert(T_KW_SEALED == KW_SEALED);
static_assert(T_KW_SHARE == KW_SHARE);
static_assert(T_KW_SHARED == KW_SHARED);
static_assert(T_KW_SHARES == KW_SHARES);
static_assert(T_KW_START == KW_START);
static_assert(T_KW_STRUCTURE == KW_STRUCTURE);
static_assert(T_KW_SUBCLASSES == KW_SUBCLASSES);
static_assert(T_KW_TYPE == KW_TYPE);
static_assert(T_KW_TYPES == KW_TYPES);
static_assert(T_KW_USES == KW_USES);
static_assert(T_KW_VAR == KW_VAR);
static_assert(T_KW_WEAK == KW_WEAK);
static_assert(T_KW_WITH == KW_WITH);

static int yylex(YYSTYPE* value) {
  ClassTokenValue scanned;
  int token = scanClassToken(scanned);
  if (token == INTEGER)
    value->number = scanned.number;
  else
    value->text = scanned.text;
  return token;
}

static void yyerror(ClassDeclarations&, const char* message) {
  if (std::strcmp(message, "memory exhausted") == 0) {
    reportError("yacc stack overflow");
    return;
  }
  reportError("%s", message);
}

static const char* underscoreName(const char* text) {
  reportError("identifier with an underscore \"%s\" is illegal in this position", text);
  return text;
}

// The member's builder is destroyed, which completes the member.
static void endMember(ClassDeclarations& declarations) {
  delete declarations.flagTarget;
  declarations.flagTarget = nullptr;
  declarations.currentField = nullptr;
  declarations.currentOperation = nullptr;
}

void abandonCurrentDeclarations(ClassDeclarations& declarations) {
  if (declarations.flagTarget) {
    declarations.flagTarget->abandoned = true;
    delete declarations.flagTarget;
  }
  declarations.flagTarget = nullptr;
  declarations.currentField = nullptr;
  declarations.currentOperation = nullptr;
  if (declarations.currentClass) declarations.currentClass->abandoned = true;
  delete declarations.currentClass;
  declarations.currentClass = nullptr;
  if (declarations.currentInterface) declarations.currentInterface->abandoned = true;
  delete declarations.currentInterface;
  declarations.currentInterface = nullptr;
  if (declarations.currentImport) declarations.currentImport->abandoned = true;
  delete declarations.currentImport;
  declarations.currentImport = nullptr;
  delete declarations.currentIndexical;
  declarations.currentIndexical = nullptr;
}

ClassDeclarations::~ClassDeclarations() { abandonCurrentDeclarations(*this); }

int parseClassDefinitions(ClassCompiler& compiler) {
  ClassDeclarations declarations(compiler);
  return yyparse(declarations);
}
