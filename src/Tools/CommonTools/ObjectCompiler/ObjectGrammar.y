/* The language of object definition and phrase files. Keywords serve as
   names where the grammar takes a field word or a value name, except the
   statement words and the type names. The error alternatives (a statement,
   a script instruction and a field value) each resume after the next ";". */
%{
#include <cstdint>
#include <cstring>

#include "Tools/CommonTools/ObjectCompiler/ObjectGrammar.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectStatements.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"
#include "Tools/CommonTools/ObjectCompiler/Phrase.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

class ObjectDescriptor;

union YYSTYPE;
static int yylex(YYSTYPE* value);
static void yyerror(const char* message);

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
%}

%define api.pure full

%union {
  const char* text;
  uint32_t number;
  uint32_t words[4];
  HexBytes hex;
  ObjectDescriptor* object;
}

%token <text> T_IDENTIFIER 258
%token <text> T_UNDERSCORE_IDENTIFIER 259
%token <text> T_TEXT 260
%token <text> T_FILE_NAME 261
%token <number> T_SIGNED_INTEGER 262
%token <number> T_UNSIGNED_INTEGER 263
%token <number> T_BYTE_CONSTANT 264
%token <number> T_SHORT_CONSTANT 265
%token <number> T_LONG_CONSTANT 266
%token <number> T_FIXED_CONSTANT 267
%token <words> T_DOUBLE_CONSTANT 268
%token <words> T_DOT_CONSTANT 269
%token <words> T_BOX_CONSTANT 270
%token <hex> T_HEX_DATA 271
%token T_INCLUDE_DIRECTIVE 272
%token T_PROTOTYPE_INTRO 273
%token T_ARROW 274
%token T_LESS_THAN_ZERO 275
%token T_LESS_OR_EQUAL_ZERO 276
%token T_GREATER_THAN_ZERO 277
%token T_GREATER_OR_EQUAL_ZERO 278
%token T_KEYWORD_END 279
%token T_KEYWORD_INCLUDE 280
%token T_KEYWORD_INDEXICAL 281
%token T_KEYWORD_INSTANCE 282
%token T_KEYWORD_NAMESPACE 283
%token T_KEYWORD_READ 284
%token <text> T_KEYWORD_SCRIPT 285
%token <text> T_KEYWORD_PUSH 286
%token <text> T_KEYWORD_NILOBJECT 287
%token <text> T_KEYWORD_POP 288
%token <text> T_KEYWORD_INTO 289
%token <text> T_KEYWORD_VARIABLE 290
%token <text> T_KEYWORD_COPY 291
%token <text> T_KEYWORD_GOTO 292
%token <text> T_KEYWORD_IF 293
%token <text> T_KEYWORD_EQUAL 294
%token <text> T_KEYWORD_NOT 295
%token <text> T_KEYWORD_DUP 296
%token <text> T_KEYWORD_SWAP 297
%token <text> T_KEYWORD_ADD 298
%token <text> T_KEYWORD_SUBTRACT 299
%token <text> T_KEYWORD_MULTIPLY 300
%token <text> T_KEYWORD_DIVIDE 301
%token <text> T_KEYWORD_REMAINDER 302
%token <text> T_KEYWORD_NEGATE 303
%token <text> T_KEYWORD_BITWISE 304
%token <text> T_KEYWORD_AND 305
%token <text> T_KEYWORD_OR 306
%token <text> T_KEYWORD_XOR 307
%token <text> T_KEYWORD_RETURN 308
%token <text> T_KEYWORD_OBJECT 309
%token <text> T_KEYWORD_SELF 310
%token <text> T_KEYWORD_ARGUMENT 311
%token <text> T_KEYWORD_INTEGER 312
%token <text> T_KEYWORD_CALL 313
%token <text> T_KEYWORD_PHRASE 314
%token <text> T_KEYWORD_FOR 315
%token <text> T_KEYWORD_FIELD 316
%token <text> T_KEYWORD_REPLACE 317
%token <text> T_KEYWORD_WITH 318
%token <text> T_KEYWORD_DONT 319
%token <text> T_KEYWORD_REQUIRE 320
%token <text> T_KEYWORD_PHRASES 321
%token <text> T_KEYWORD_TEXTUAL 322
%token <text> T_KEYWORD_FIELDS 323
%token <text> T_KEYWORD_VOID 324
%token <text> T_KEYWORD_UNSIGNEDBYTE 325
%token <text> T_KEYWORD_SIGNEDBYTE 326
%token <text> T_KEYWORD_UNSIGNEDSHORT 327
%token <text> T_KEYWORD_SIGNEDSHORT 328
%token <text> T_KEYWORD_UNSIGNED 329
%token <text> T_KEYWORD_SIGNED 330
%token <text> T_KEYWORD_REFERENCE 331
%token <text> T_KEYWORD_BOOLEAN 332

%type <text> plain_name keyword_name field_word value_name constant_name object_tag script_tag instance_name
%type <text> type_name prototype branch_condition
%type <number> integer_value
%type <words> include_range
%type <object> script_reference

%%

definitions
  : /* empty */
  | definitions statement
  ;

statement
  : T_INCLUDE_DIRECTIVE T_FILE_NAME { includeStatement($2); }
  | T_KEYWORD_READ T_FILE_NAME ';' { readStatement($2); }
  | T_KEYWORD_NAMESPACE plain_name ';' { namespaceStatement($2); }
  | T_KEYWORD_INSTANCE plain_name object_tag instance_name { beginInstanceStatement($2, $3, $4); }
      instance_options field_values T_KEYWORD_END T_KEYWORD_INSTANCE ';' { endInstanceStatement(); }
  | T_KEYWORD_INDEXICAL plain_name '=' { beginIndexicalStatement($2); } field_data ';' { endIndexicalStatement(); }
  | T_KEYWORD_SCRIPT script_tag ';' { beginScriptStatement($2); }
      prototype_clause script_statements T_KEYWORD_END T_KEYWORD_SCRIPT ';' { endScriptStatement(); }
  | T_KEYWORD_REQUIRE T_KEYWORD_PHRASES T_KEYWORD_FOR T_KEYWORD_TEXTUAL T_KEYWORD_FIELDS ';'
      { requirePhrasesStatement(true); }
  | T_KEYWORD_DONT T_KEYWORD_REQUIRE T_KEYWORD_PHRASES T_KEYWORD_FOR T_KEYWORD_TEXTUAL T_KEYWORD_FIELDS ';'
      { requirePhrasesStatement(false); }
  | T_KEYWORD_PHRASE T_KEYWORD_FOR object_tag T_KEYWORD_FIELD field_word { beginPhraseStatement($3, $5); }
      T_KEYWORD_REPLACE { phraseOriginalStatement(); } phrase_data
      T_KEYWORD_WITH { phraseReplacementStatement(); } phrase_data ';'
  | error ';' { abandonStatement(); }
  ;

/* Names */

/* Names and field words are kept apart from the token texts: a long text
   read after them (an instance's display name) must not overwrite them. */
plain_name
  : T_IDENTIFIER { $$ = keptName($1); }
  | T_UNDERSCORE_IDENTIFIER { $$ = keptName(underscoreName($1)); }
  ;

keyword_name
  : T_IDENTIFIER
  | T_KEYWORD_SCRIPT
  | T_KEYWORD_PUSH
  | T_KEYWORD_NILOBJECT
  | T_KEYWORD_POP
  | T_KEYWORD_INTO
  | T_KEYWORD_VARIABLE
  | T_KEYWORD_COPY
  | T_KEYWORD_GOTO
  | T_KEYWORD_IF
  | T_KEYWORD_EQUAL
  | T_KEYWORD_NOT
  | T_KEYWORD_DUP
  | T_KEYWORD_SWAP
  | T_KEYWORD_ADD
  | T_KEYWORD_SUBTRACT
  | T_KEYWORD_MULTIPLY
  | T_KEYWORD_DIVIDE
  | T_KEYWORD_REMAINDER
  | T_KEYWORD_NEGATE
  | T_KEYWORD_BITWISE
  | T_KEYWORD_AND
  | T_KEYWORD_OR
  | T_KEYWORD_XOR
  | T_KEYWORD_RETURN
  | T_KEYWORD_OBJECT
  | T_KEYWORD_SELF
  | T_KEYWORD_ARGUMENT
  | T_KEYWORD_INTEGER
  | T_KEYWORD_CALL
  | T_KEYWORD_PHRASE
  | T_KEYWORD_FOR
  | T_KEYWORD_FIELD
  | T_KEYWORD_REPLACE
  | T_KEYWORD_WITH
  | T_KEYWORD_DONT
  | T_KEYWORD_REQUIRE
  | T_KEYWORD_PHRASES
  | T_KEYWORD_TEXTUAL
  | T_KEYWORD_FIELDS
  ;

field_word
  : keyword_name { $$ = keptName($1); }
  | T_UNDERSCORE_IDENTIFIER { $$ = keptName(underscoreName($1)); }
  ;

value_name
  : keyword_name
  | T_UNDERSCORE_IDENTIFIER
  ;

constant_name
  : T_IDENTIFIER
  | T_UNDERSCORE_IDENTIFIER
  ;

integer_value
  : T_SIGNED_INTEGER
  | T_UNSIGNED_INTEGER
  ;

object_tag
  : field_word { $$ = objectTag($1); }
  | field_word '.' field_word { $$ = objectTag($1, $3); }
  ;

script_tag
  : plain_name { $$ = scriptTag($1); }
  | plain_name '.' plain_name { $$ = objectTag($1, $3); }
  ;

type_name
  : T_KEYWORD_VOID
  | T_KEYWORD_UNSIGNEDBYTE
  | T_KEYWORD_SIGNEDBYTE
  | T_KEYWORD_UNSIGNEDSHORT
  | T_KEYWORD_SIGNEDSHORT
  | T_KEYWORD_UNSIGNED
  | T_KEYWORD_SIGNED
  | T_KEYWORD_REFERENCE
  | T_KEYWORD_BOOLEAN
  ;

/* Instances */

instance_name
  : /* empty */ { $$ = nullptr; }
  | T_TEXT
  ;

instance_options
  : method_overrides object_flags ';'
  ;

method_overrides
  : /* empty */
  | script_reference { overrideStatement("Action", $1); }
  | override_list
  ;

override_list
  : method_override
  | override_list method_override
  ;

method_override
  : plain_name ':' script_reference { overrideStatement($1, $3); }
  ;

script_reference
  : '(' T_KEYWORD_SCRIPT script_tag ')'
      {
        const char* tag = $3;
        if (!scriptPhraseStatement(&tag)) YYACCEPT;
        $$ = scriptReference(tag);
      }
  ;

object_flags
  : /* empty */
  | object_flags ',' plain_name { objectFlagStatement($3); }
  ;

field_values
  : /* empty */
  | field_values field_value
  ;

field_value
  : field_word ':' { fieldNameStatement($1); } field_data ';' { fieldValueEnd(); }
  | error ';' { fieldValueError(); }
  ;

field_data
  : value_name { valueNamed($1); }
  | '(' field_word object_tag ')' { valueObject($2, $3); }
  | T_SIGNED_INTEGER { valueInteger($1); }
  | T_UNSIGNED_INTEGER { valueUnsigned($1); }
  | T_LONG_CONSTANT { valueUnsigned($1); }
  | T_SHORT_CONSTANT { valueShort($1); }
  | T_BYTE_CONSTANT { valueByte($1); }
  | T_FIXED_CONSTANT { valueFixed($1); }
  | T_DOUBLE_CONSTANT { valueWords($1, 2); }
  | T_DOT_CONSTANT { valueWords($1, 2); }
  | T_BOX_CONSTANT { valueWords($1, 4); }
  | integer_value ',' integer_value
      {
        const uint32_t numbers[] = {$1, $3};
        valueHalfwords(numbers, 2);
      }
  | integer_value ',' integer_value ',' integer_value ',' integer_value
      {
        const uint32_t numbers[] = {$1, $3, $5, $7};
        valueHalfwords(numbers, 4);
      }
  | T_KEYWORD_INCLUDE T_FILE_NAME include_range { valueFromFile($2, $3[0], $3[1]); }
  | texts
  | hex_pieces
  ;

include_range
  : /* empty */ { $$[0] = 0; $$[1] = 0x7FFFFFFF; }
  | integer_value { $$[0] = $1; $$[1] = 0x7FFFFFFF; }
  | integer_value ':' integer_value { $$[0] = $1; $$[1] = $3; }
  ;

texts
  : T_TEXT { valueText($1); }
  | texts T_TEXT { valueText($2); }
  ;

hex_pieces
  : T_HEX_DATA { valueHexData($1); }
  | hex_pieces T_HEX_DATA { valueHexData($2); }
  ;

/* Phrases */

phrase_data
  : value_name { phraseNamed($1); }
  | '(' field_word object_tag ')' { phraseObject($2, $3); }
  | T_SIGNED_INTEGER { phraseInteger($1, true); }
  | T_UNSIGNED_INTEGER { phraseInteger($1, false); }
  | T_LONG_CONSTANT { phraseInteger($1, false); }
  | T_SHORT_CONSTANT { phraseShort($1); }
  | T_BYTE_CONSTANT { phraseByte($1); }
  | T_FIXED_CONSTANT { phraseFixed($1); }
  | T_DOUBLE_CONSTANT { phraseWords(kPhraseDouble, $1, 2); }
  | T_DOT_CONSTANT { phraseWords(kPhraseDot, $1, 2); }
  | T_BOX_CONSTANT { phraseWords(kPhraseBox, $1, 4); }
  | integer_value ',' integer_value
      {
        const uint32_t numbers[] = {$1, $3};
        phraseHalfwords(kPhrasePixelDot, numbers, 2);
      }
  | integer_value ',' integer_value ',' integer_value ',' integer_value
      {
        const uint32_t numbers[] = {$1, $3, $5, $7};
        phraseHalfwords(kPhrasePixelBox, numbers, 4);
      }
  | phrase_texts
  | phrase_hex_pieces
  ;

phrase_texts
  : T_TEXT { phraseText($1); }
  | phrase_texts T_TEXT { phraseText($2); }
  ;

phrase_hex_pieces
  : T_HEX_DATA { phraseHexData($1); }
  | phrase_hex_pieces T_HEX_DATA { phraseHexData($2); }
  ;

/* Scripts */

prototype_clause
  : /* empty */ { prototypeClauseStatement(nullptr); }
  | T_PROTOTYPE_INTRO prototype ';' { prototypeClauseStatement($2); }
  ;

prototype
  : '[' '(' prototype_types ')' T_ARROW type_name ']' { $$ = prototypeKeyStatement($6); }
  ;

prototype_types
  : /* empty */
  | type_list
  ;

type_list
  : type_name { prototypeTypeStatement($1); }
  | type_list ',' type_name { prototypeTypeStatement($3); }
  ;

script_statements
  : /* empty */
  | script_statements script_statement
  ;

script_statement
  : label script_instruction ';'
  | error ';'
  ;

label
  : /* empty */
  | plain_name ':' { scriptLabelStatement($1); }
  ;

script_instruction
  : T_KEYWORD_PUSH T_KEYWORD_NILOBJECT { scriptInstructionStatement("aconst_null"); }
  | T_KEYWORD_PUSH T_LONG_CONSTANT { scriptPushLongStatement($2); }
  | T_KEYWORD_PUSH integer_value { scriptPushIntegerStatement($2); }
  | T_KEYWORD_PUSH T_KEYWORD_SELF { scriptInstructionStatement("aload_0"); }
  | T_KEYWORD_PUSH T_KEYWORD_ARGUMENT integer_value { scriptPushArgumentStatement($3); }
  | T_KEYWORD_PUSH T_KEYWORD_VARIABLE integer_value { scriptPushVariableStatement($3); }
  | T_KEYWORD_PUSH constant_name { scriptPushConstantStatement($2); }
  | T_KEYWORD_PUSH '(' plain_name script_tag ')' { scriptPushObjectStatement($3, $4); }
  | T_KEYWORD_POP { scriptInstructionStatement("pop"); }
  | T_KEYWORD_POP T_KEYWORD_INTO T_KEYWORD_VARIABLE integer_value { scriptPopIntoStatement($4); }
  | T_KEYWORD_COPY T_KEYWORD_INTO T_KEYWORD_VARIABLE integer_value { scriptCopyIntoStatement($4); }
  | T_KEYWORD_CALL constant_name prototype { scriptCallStatement($2, $3); }
  | T_KEYWORD_GOTO plain_name
      {
        scriptInstructionStatement("goto");
        scriptLabelReferenceStatement($2);
      }
  | T_KEYWORD_IF branch_condition ',' { scriptInstructionStatement($2); } T_KEYWORD_GOTO plain_name
      { scriptLabelReferenceStatement($6); }
  | T_KEYWORD_DUP { scriptInstructionStatement("dup"); }
  | T_KEYWORD_SWAP { scriptInstructionStatement("swap"); }
  | T_KEYWORD_ADD { scriptInstructionStatement("iadd"); }
  | T_KEYWORD_SUBTRACT { scriptInstructionStatement("isub"); }
  | T_KEYWORD_MULTIPLY { scriptInstructionStatement("imul"); }
  | T_KEYWORD_DIVIDE { scriptInstructionStatement("idiv"); }
  | T_KEYWORD_REMAINDER { scriptInstructionStatement("irem"); }
  | T_KEYWORD_NEGATE { scriptInstructionStatement("ineg"); }
  | T_KEYWORD_BITWISE T_KEYWORD_AND { scriptInstructionStatement("iand"); }
  | T_KEYWORD_BITWISE T_KEYWORD_OR { scriptInstructionStatement("ior"); }
  | T_KEYWORD_BITWISE T_KEYWORD_XOR { scriptInstructionStatement("ixor"); }
  | T_KEYWORD_RETURN { scriptReturnStatement(1); }
  | T_KEYWORD_RETURN T_KEYWORD_INTEGER { scriptReturnStatement(2); }
  | T_KEYWORD_RETURN T_KEYWORD_OBJECT { scriptReturnStatement(3); }
  ;

branch_condition
  : T_KEYWORD_EQUAL { $$ = "if_cmpeq"; }
  | T_KEYWORD_NOT T_KEYWORD_EQUAL { $$ = "if_cmpneq"; }
  | integer_value { scriptZeroConditionStatement($1); $$ = "ifeq"; }
  | T_KEYWORD_NOT integer_value { scriptZeroConditionStatement($2); $$ = "ifne"; }
  | T_LESS_THAN_ZERO { $$ = "iflt"; }
  | T_GREATER_THAN_ZERO { $$ = "ifgt"; }
  | T_LESS_OR_EQUAL_ZERO { $$ = "ifle"; }
  | T_GREATER_OR_EQUAL_ZERO { $$ = "ifge"; }
  | T_KEYWORD_NILOBJECT { $$ = "ifnull"; }
  | T_KEYWORD_NOT T_KEYWORD_NILOBJECT { $$ = "ifnonnull"; }
  ;

%%

static_assert(T_IDENTIFIER == IDENTIFIER);
static_assert(T_UNDERSCORE_IDENTIFIER == UNDERSCORE_IDENTIFIER);
static_assert(T_TEXT == TEXT);
static_assert(T_FILE_NAME == FILE_NAME);
static_assert(T_SIGNED_INTEGER == SIGNED_INTEGER);
static_assert(T_UNSIGNED_INTEGER == UNSIGNED_INTEGER);
static_assert(T_BYTE_CONSTANT == BYTE_CONSTANT);
static_assert(T_SHORT_CONSTANT == SHORT_CONSTANT);
static_assert(T_LONG_CONSTANT == LONG_CONSTANT);
static_assert(T_FIXED_CONSTANT == FIXED_CONSTANT);
static_assert(T_DOUBLE_CONSTANT == DOUBLE_CONSTANT);
static_assert(T_DOT_CONSTANT == DOT_CONSTANT);
static_assert(T_BOX_CONSTANT == BOX_CONSTANT);
static_assert(T_HEX_DATA == HEX_DATA);
static_assert(T_INCLUDE_DIRECTIVE == INCLUDE_DIRECTIVE);
static_assert(T_PROTOTYPE_INTRO == PROTOTYPE_INTRO);
static_assert(T_ARROW == ARROW);
static_assert(T_LESS_THAN_ZERO == LESS_THAN_ZERO);
static_assert(T_LESS_OR_EQUAL_ZERO == LESS_OR_EQUAL_ZERO);
static_assert(T_GREATER_THAN_ZERO == GREATER_THAN_ZERO);
static_assert(T_GREATER_OR_EQUAL_ZERO == GREATER_OR_EQUAL_ZERO);
static_assert(T_KEYWORD_END == KEYWORD_END);
static_assert(T_KEYWORD_INCLUDE == KEYWORD_INCLUDE);
static_assert(T_KEYWORD_INDEXICAL == KEYWORD_INDEXICAL);
static_assert(T_KEYWORD_INSTANCE == KEYWORD_INSTANCE);
static_assert(T_KEYWORD_NAMESPACE == KEYWORD_NAMESPACE);
static_assert(T_KEYWORD_READ == KEYWORD_READ);
static_assert(T_KEYWORD_SCRIPT == KEYWORD_SCRIPT);
static_assert(T_KEYWORD_PUSH == KEYWORD_PUSH);
static_assert(T_KEYWORD_NILOBJECT == KEYWORD_NILOBJECT);
static_assert(T_KEYWORD_POP == KEYWORD_POP);
static_assert(T_KEYWORD_INTO == KEYWORD_INTO);
static_assert(T_KEYWORD_VARIABLE == KEYWORD_VARIABLE);
static_assert(T_KEYWORD_COPY == KEYWORD_COPY);
static_assert(T_KEYWORD_GOTO == KEYWORD_GOTO);
static_assert(T_KEYWORD_IF == KEYWORD_IF);
static_assert(T_KEYWORD_EQUAL == KEYWORD_EQUAL);
static_assert(T_KEYWORD_NOT == KEYWORD_NOT);
static_assert(T_KEYWORD_DUP == KEYWORD_DUP);
static_assert(T_KEYWORD_SWAP == KEYWORD_SWAP);
static_assert(T_KEYWORD_ADD == KEYWORD_ADD);
static_assert(T_KEYWORD_SUBTRACT == KEYWORD_SUBTRACT);
static_assert(T_KEYWORD_MULTIPLY == KEYWORD_MULTIPLY);
static_assert(T_KEYWORD_DIVIDE == KEYWORD_DIVIDE);
static_assert(T_KEYWORD_REMAINDER == KEYWORD_REMAINDER);
static_assert(T_KEYWORD_NEGATE == KEYWORD_NEGATE);
static_assert(T_KEYWORD_BITWISE == KEYWORD_BITWISE);
static_assert(T_KEYWORD_AND == KEYWORD_AND);
static_assert(T_KEYWORD_OR == KEYWORD_OR);
static_assert(T_KEYWORD_XOR == KEYWORD_XOR);
static_assert(T_KEYWORD_RETURN == KEYWORD_RETURN);
static_assert(T_KEYWORD_OBJECT == KEYWORD_OBJECT);
static_assert(T_KEYWORD_SELF == KEYWORD_SELF);
static_assert(T_KEYWORD_ARGUMENT == KEYWORD_ARGUMENT);
static_assert(T_KEYWORD_INTEGER == KEYWORD_INTEGER);
static_assert(T_KEYWORD_CALL == KEYWORD_CALL);
static_assert(T_KEYWORD_PHRASE == KEYWORD_PHRASE);
static_assert(T_KEYWORD_FOR == KEYWORD_FOR);
static_assert(T_KEYWORD_FIELD == KEYWORD_FIELD);
static_assert(T_KEYWORD_REPLACE == KEYWORD_REPLACE);
static_assert(T_KEYWORD_WITH == KEYWORD_WITH);
static_assert(T_KEYWORD_DONT == KEYWORD_DONT);
static_assert(T_KEYWORD_REQUIRE == KEYWORD_REQUIRE);
static_assert(T_KEYWORD_PHRASES == KEYWORD_PHRASES);
static_assert(T_KEYWORD_TEXTUAL == KEYWORD_TEXTUAL);
static_assert(T_KEYWORD_FIELDS == KEYWORD_FIELDS);
static_assert(T_KEYWORD_VOID == KEYWORD_VOID);
static_assert(T_KEYWORD_UNSIGNEDBYTE == KEYWORD_UNSIGNEDBYTE);
static_assert(T_KEYWORD_SIGNEDBYTE == KEYWORD_SIGNEDBYTE);
static_assert(T_KEYWORD_UNSIGNEDSHORT == KEYWORD_UNSIGNEDSHORT);
static_assert(T_KEYWORD_SIGNEDSHORT == KEYWORD_SIGNEDSHORT);
static_assert(T_KEYWORD_UNSIGNED == KEYWORD_UNSIGNED);
static_assert(T_KEYWORD_SIGNED == KEYWORD_SIGNED);
static_assert(T_KEYWORD_REFERENCE == KEYWORD_REFERENCE);
static_assert(T_KEYWORD_BOOLEAN == KEYWORD_BOOLEAN);

static int yylex(YYSTYPE* value) {
  ObjectTokenValue scanned;
  int token = scanObjectToken(scanned);
  switch (token) {
    case SIGNED_INTEGER:
    case UNSIGNED_INTEGER:
    case BYTE_CONSTANT:
    case SHORT_CONSTANT:
    case LONG_CONSTANT:
    case FIXED_CONSTANT:
      value->number = scanned.words[0];
      break;
    case DOUBLE_CONSTANT:
    case DOT_CONSTANT:
    case BOX_CONSTANT:
      std::memcpy(value->words, scanned.words, sizeof value->words);
      break;
    case HEX_DATA:
      value->hex = scanned.hex;
      break;
    default:
      value->text = scanned.text;
  }
  return token;
}

static void yyerror(const char* message) {
  if (std::strcmp(message, "memory exhausted") == 0) {
    reportError("yacc stack overflow");
    return;
  }
  reportError("%s", message);
}

int parseObjectDefinitions() {
  int result = yyparse();
  abandonStatement();
  return result;
}
