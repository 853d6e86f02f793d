// The class scanner and preprocessor through a token dump of the real
// scanner, run as a program (its state, like the tools', lasts a run).
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"
#include "TestSupport/TempDir.h"

namespace {

using testsupport::RunResult;

// Fixture that runs the scanner as a separate process on files in a directory of the test's own.
// Scan may be called several times in one test: the directory stays, so files of an earlier call
// are still there, but the scanner's state starts afresh with the new process.
class ClassScannerTest : public ::testing::Test {
 protected:
  // The exit status, standard output and standard error of one run. The tests expect status 1 as
  // soon as an error is printed.
  struct Dump {
    int status;
    std::string tokens;
    std::string errors;  // the directory of the test shown as DIR
  };

  // The map gives file names, relative to the test's directory, and their texts. The name a.cdef
  // goes last on the command line, after the options, so a test must supply that file; other files
  // are reached through #include. The program runs inside the directory, which lets a relative
  // option such as -Iinc work.
  Dump Scan(const std::map<std::string, std::string>& files, std::vector<std::string> args = {}) {
    for (const auto& [name, text] : files) testsupport::WriteFile(dir / name, text);
    args.push_back("a.cdef");
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    RunResult r = testsupport::RunProgram(TAVEL_SCANNER_DUMP, args, options);
    std::string errors = r.err;
    const std::string root = dir.path().string();
    // The directory's path differs from run to run, so it is replaced wherever it occurs before
    // texts are compared. The search starts again from the beginning after a replacement and still
    // ends, because DIR does not contain the path.
    for (size_t at; (at = errors.find(root)) != std::string::npos;) errors.replace(at, root.size(), "DIR");
    return {r.status, r.out, errors};
  }

  testsupport::TempDir dir;
};

TEST_F(ClassScannerTest, Tokens) {
  Dump d = Scan({{"a.cdef",
                  "define class Class; CLASS class_name _x\n"
                  "field count: Unsigned, getter;\n"
                  "\"a \\\" b\\n\nc\" 0042 ( ) : ; . , { } =\n"
                  "libraryFunction types\n"
                  "last"}});
  EXPECT_EQ(d.status, 0) << d.errors;
  EXPECT_EQ(d.errors, "");
  EXPECT_EQ(d.tokens,
            "a.cdef:1: KEYWORD define\n"
            "a.cdef:1: KEYWORD class\n"
            "a.cdef:1: NAME Class\n"
            "a.cdef:1: CHAR ;\n"
            "a.cdef:1: NAME CLASS\n"
            "a.cdef:1: UNDERSCORE_NAME class_name\n"
            "a.cdef:1: UNDERSCORE_NAME _x\n"
            "a.cdef:2: KEYWORD field\n"
            "a.cdef:2: NAME count\n"
            "a.cdef:2: CHAR :\n"
            "a.cdef:2: NAME Unsigned\n"
            "a.cdef:2: CHAR ,\n"
            "a.cdef:2: KEYWORD getter\n"
            "a.cdef:2: CHAR ;\n"
            // Escapes stay as written; a line end in a string is not counted.
            "a.cdef:3: STRING \"a \\\" b\\n\nc\"\n"
            "a.cdef:3: INTEGER 42\n"
            "a.cdef:3: CHAR (\n"
            "a.cdef:3: CHAR )\n"
            "a.cdef:3: CHAR :\n"
            "a.cdef:3: CHAR ;\n"
            "a.cdef:3: CHAR .\n"
            "a.cdef:3: CHAR ,\n"
            "a.cdef:3: CHAR {\n"
            "a.cdef:3: CHAR }\n"
            "a.cdef:3: CHAR =\n"
            "a.cdef:4: KEYWORD libraryFunction\n"
            "a.cdef:4: KEYWORD types\n"
            "a.cdef:5: NAME last\n")
      << "the last line has no newline and is scanned all the same";
}

TEST_F(ClassScannerTest, CommentsAndCarriageReturns) {
  Dump d = Scan({{"a.cdef", "a // b c\r\n/* d\n e */ f /* g * / h\n*/ i\n/* open\n\n"}});
  EXPECT_EQ(d.errors, "");
  EXPECT_EQ(d.tokens, "a.cdef:1: NAME a\na.cdef:3: NAME f\na.cdef:4: NAME i\n");
}

TEST_F(ClassScannerTest, ExtraCharactersAndTheLocationOncePerLine) {
  Dump d = Scan({{"a.cdef", "ok\n' $ x\n/ @\n"}});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.errors,
            "DIR/a.cdef (2) : Error: extra character in text: '''\n"
            "Error: extra character in text: '$'\n"
            "DIR/a.cdef (3) : Error: extra character in text: '/'\n"
            "Error: extra character in text: '@'\n");
  EXPECT_EQ(d.tokens, "a.cdef:1: NAME ok\na.cdef:2: NAME x\n");
}

// What cannot be shown as it is (control characters, bytes of no ASCII
// character) is shown by its code; the rest as it is.
TEST_F(ClassScannerTest, ExtraCharactersThatCannotBeShownAreShownByTheirCodes) {
  const char bytes[] = {'a', 0x01, 'b', 0x7f, '\xe9', 0x1b, '[', '2', 'J', 0, 'z', '\n'};
  // The length is passed because the array holds a zero byte, which would otherwise end the text
  // before z. The scanner must not stop at that byte either: NAME z is expected after it. Of the
  // escape sequence, the bracket is an extra character shown as it is, while 2 and J are ordinary
  // tokens.
  Dump d = Scan({{"a.cdef", std::string(bytes, sizeof bytes)}});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.errors,
            "DIR/a.cdef (1) : Error: extra character in text: '\\x01'\n"
            "Error: extra character in text: '\\x7f'\n"
            "Error: extra character in text: '\\xe9'\n"
            "Error: extra character in text: '\\x1b'\n"
            "Error: extra character in text: '['\n"
            "Error: extra character in text: '\\x00'\n");
  EXPECT_EQ(d.tokens, "a.cdef:1: NAME a\na.cdef:1: NAME b\na.cdef:1: INTEGER 2\na.cdef:1: NAME J\na.cdef:1: NAME z\n");

  // In the text of an #error line a control character becomes a question mark, not a code as
  // above. The two blanks after the colon are the message's own and the one that follows the
  // directive's name.
  Dump line = Scan({{"a.cdef", "#error bell\x07 and\x1b[2J clear\n"}});
  EXPECT_EQ(line.errors, "DIR/a.cdef (1) : Error:  bell? and?[2J clear\n") << "an #error line's control characters";
}

// A number is unsigned and of 32 bits: one that does not fit is an error
// (and stands for 1), never a number wrapped into 32 bits.
TEST_F(ClassScannerTest, NumbersBeyondThirtyTwoBitsAreErrors) {
  // 4294967295 is the largest value of 32 bits and is accepted; the dump prints it as signed,
  // hence -1. One more is an error and yields 1. The number of 40 digits is quoted by its first 24
  // and dots, the shorter ones in full. Scanning goes on, as 0042 shows.
  Dump d = Scan({{"a.cdef", "4294967295 4294967296\n99999999999999999999999 " + std::string(40, '7') + " 0042\n"}});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.errors,
            "DIR/a.cdef (1) : Error: integer 4294967296 does not fit in 32 bits\n"
            "DIR/a.cdef (2) : Error: integer 99999999999999999999999 does not fit in 32 bits\n"
            "Error: integer " + std::string(24, '7') + "... does not fit in 32 bits\n");
  EXPECT_EQ(d.tokens,
            "a.cdef:1: INTEGER -1\na.cdef:1: INTEGER 1\na.cdef:2: INTEGER 1\na.cdef:2: INTEGER 1\n"
            "a.cdef:2: INTEGER 42\n");
}

// One long comment or name is read in time proportional to its length:
// the same bytes as one block comment, as one name or as line comments
// take times of one order.
TEST_F(ClassScannerTest, LongTokensScanInLinearTime) {
  constexpr size_t kSize = 4 << 20;
  std::string lines;
  // A line is 2 + 61 + 1 = 64 bytes, so 65536 of them make exactly kSize bytes.
  for (size_t i = 0; i < kSize / 64; ++i) lines += "//" + std::string(61, 'x') + "\n";
  // Turns the same text into one comment: the first two slashes and the last two characters are
  // cut off and the comment's marks put in their place. The slashes left inside mean nothing
  // there, and no star occurs that could close it early.
  std::string block = "/*" + lines.substr(2, lines.size() - 4) + "*/\n";
  // The time includes writing the file and starting the program, not scanning alone. The token
  // last proves that the text was read to its end, so a run that gave up early cannot pass as a
  // fast one.
  auto seconds = [&](const std::string& text) {
    auto start = std::chrono::steady_clock::now();
    Dump d = Scan({{"a.cdef", text + "last\n"}});
    EXPECT_NE(d.tokens.find("NAME last\n"), std::string::npos);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double lineComments = seconds(lines);
  double blockComment = seconds(block);
  // This name is far longer than a token may be, so the run also reports an error. That is not
  // checked here; its time and the token after it are.
  double name = seconds(std::string(kSize, 'n') + "\n");
  // With 0.1 seconds for the line comments the limit is 3 seconds. The constant part keeps small,
  // noisy times from failing the test, while work growing with the square of four million
  // characters would still go far beyond it.
  EXPECT_LT(blockComment, 10 * lineComments + 2) << "one block comment against line comments";
  EXPECT_LT(name, 10 * lineComments + 2) << "one name against line comments";
}

TEST_F(ClassScannerTest, ErrorDirective) {
  // Percent signs must come out unchanged, so the text may not be used as a format. The last
  // #error has neither text nor line end and is reported all the same.
  Dump d = Scan({{"a.cdef", "#error 100% %s done\nafter\n#error"}});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.errors, "DIR/a.cdef (1) : Error:  100% %s done\nDIR/a.cdef (3) : Error: \n")
      << "printed as written, on the directive's line";
  EXPECT_EQ(d.tokens, "a.cdef:2: NAME after\n");

  // The limit of 1023 characters includes the blank after the directive's name, which leaves room
  // for 1022 of the 1100 letters. The rest of the line is dropped and does not turn up as a token.
  Dump longer = Scan({{"a.cdef", "#error " + std::string(1100, 'e') + "\nnext\n"}});
  EXPECT_EQ(longer.errors, "DIR/a.cdef (1) : Error:  " + std::string(1022, 'e') +
                               "\nError: #error line longer than 1023 characters; the rest is dropped\n");
  EXPECT_EQ(longer.tokens, "a.cdef:2: NAME next\n");
}

TEST_F(ClassScannerTest, Conditionals) {
  // One branch of a conditional is taken at most. In the #elifdef cases with B defined, b is
  // scanned and #elifndef C is passed over although C is undefined too; with nothing defined the
  // result is c, and with C defined it is d. A symbol counts as defined whatever its value, 0
  // included, and what follows the symbol in a #define is scanned as tokens.
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* tokens;  // the names scanned, in order
    const char* errors;
  } cases[] = {
      {"#  ifdef FOO\nyes\n#else\nno\n#endif\n", {"-DFOO"}, "yes", ""},
      {"# \tifdef FOO\nyes\n#else\nno\n#endif\n", {}, "no", ""},
      {"#ifdef X\nyes\n#endif\n", {"-DX=0"}, "yes", ""},
      {"#ifndef X\nyes\n#endif\nend\n", {"-DX", "-UX"}, "yes end", ""},
      {"#define FOO 3\n#ifdef FOO\nyes\n#endif\n", {}, "3 yes", ""},
      {"#define FOO\n#undef FOO\n#ifdef FOO\nno\n#endif\n", {}, "", ""},
      {"#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#else\nd\n#endif\n", {"-DB"}, "b", ""},
      {"#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#else\nd\n#endif\n", {}, "c", ""},
      {"#ifdef A\na\n#elifdef B\nb\n#elifndef C\nc\n#else\nd\n#endif\n", {"-DC"}, "d", ""},
      {"#ifdef A\n#ifdef B\nab\n#else\nanb\n#endif\n#else\nna\n#endif\n", {"-DB"}, "na",
       ""},  // an inner conditional of a skipped branch is skipped whole
      {"#ifdef X\na\n#else\nb\n#else\nc\n#endif\n", {}, "b",
       "DIR/a.cdef (5) : Error: no else or else-if clause can be executed after an else clause at the same level\n"},
      // Reported once the file is read: no input file is current then.
      {"#ifdef X\nx\n", {}, "", "Error: matching #endif not found for #ifdef variable X\n"},
      // Without a conditional the branches are all compiled.
      {"#else\na\n#elifdef Q\nb\n#endif\n", {}, "a b",
       "DIR/a.cdef (1) : Error: else clause without a preceding if\n"
       "DIR/a.cdef (3) : Error: else-if clause without a preceding if\n"
       "DIR/a.cdef (5) : Error: end-if without a preceding if\n"},
      {"#Ifdef FOO\n", {}, "Ifdef FOO", "DIR/a.cdef (1) : Error: unknown preprocessor directive \"#\"\n"},
      {"#ifdef\nFOO\n#endif\n", {}, "FOO",
       "DIR/a.cdef (1) : Error: badly-formed compile-time variable\n"
       "DIR/a.cdef (3) : Error: end-if without a preceding if\n"},
      {"#ifdef X\n#pragma once\n#define Y\n#include \"nothing\"\n#error no\n\"#endif\"\n#endif\n"
       "#ifdef Y\ny\n#endif\n",
       {}, "", "DIR/a.cdef (2) : Error: unknown preprocessor directive \"#\"\n"},
      {"#ifdef /* c */ X // d\nx\n#endif\n", {"-DX"}, "x", ""},
      {"#definePLAIN\n#ifdef PLAIN\np\n#endif\n", {}, "p", ""},
  };
  // Each case is a run of its own on a rewritten a.cdef, so symbols defined in one case are
  // unknown in the next.
  for (const auto& c : cases) {
    Dump d = Scan({{"a.cdef", c.text}}, c.args);
    std::string names;
    // Collects the text of each token, without place and kind. In "a.cdef:2: NAME yes" the search
    // finds the colon and blank after the 2, skips the word NAME and takes yes. Going on from the
    // line's end keeps a colon within a token's text from being taken for the next token.
    for (size_t at = 0; (at = d.tokens.find(": ", at)) != std::string::npos;) {
      size_t kind = at + 2;
      size_t blank = d.tokens.find(' ', kind);
      size_t end = d.tokens.find('\n', kind);
      if (!names.empty()) names += ' ';
      names += d.tokens.substr(blank + 1, end - blank - 1);
      at = end;
    }
    EXPECT_EQ(names, c.tokens) << c.text;
    EXPECT_EQ(d.errors, c.errors) << c.text;
    EXPECT_EQ(d.status, *c.errors ? 1 : 0) << c.text;
  }
}

TEST_F(ClassScannerTest, NestingDeeperThanTheStack) {
  std::string text;
  // None of these symbols is defined, so all 66 conditions hold and only the depth can keep deep
  // from being scanned. The error comes once, at the 65th, though the 66th is too deep as well.
  for (int i = 0; i < 66; ++i) text += "#ifndef N" + std::to_string(i) + "\n";
  text += "deep\n";
  for (int i = 0; i < 66; ++i) text += "#endif\n";
  text += "after\n";
  Dump d = Scan({{"a.cdef", text}});
  EXPECT_EQ(d.errors, "DIR/a.cdef (65) : Error: conditionals nested more than 64 deep; the inner ones are skipped\n");
  EXPECT_EQ(d.tokens, "a.cdef:134: NAME after\n");
}

TEST_F(ClassScannerTest, IncludedFiles) {
  std::filesystem::create_directories(dir.path() / "inc");
  testsupport::WriteFile(dir.path() / "inc" / "deep.h", "deep\n");
  // The tokens INCLUDE and STRING come first, at the directive's line, then those of the included
  // file under its own name and line numbers, then a.cdef goes on. The file deep.h is in inc alone
  // and so is found through -Iinc; the dump names it without its folder.
  Dump d = Scan({{"a.cdef", "a\n#include \"b.h\"\nafter\n#include \"deep.h\"\n#endif\nlast\n"},
                 {"b.h", "#ifndef Y\nin b\n"}},
                {"-Iinc"});
  EXPECT_EQ(d.errors, "") << "a conditional opened in an included file is closed in the including one";
  EXPECT_EQ(d.tokens,
            "a.cdef:1: NAME a\n"
            "a.cdef:2: INCLUDE\n"
            "a.cdef:2: STRING \"b.h\"\n"
            "b.h:2: KEYWORD in\n"
            "b.h:2: NAME b\n"
            "a.cdef:3: NAME after\n"
            "a.cdef:4: INCLUDE\n"
            "a.cdef:4: STRING \"deep.h\"\n"
            "deep.h:1: NAME deep\n"
            "a.cdef:6: NAME last\n");

  // With Y defined, the skipping that starts in b.h carries on into a.cdef until the #endif there,
  // so the word skipped gives no token.
  Dump skipped = Scan({{"a.cdef", "#include \"b.h\"\nskipped\n#endif\nlast\n"}, {"b.h", "#ifndef Y\nin b\n"}},
                      {"-DY"});
  EXPECT_EQ(skipped.errors, "");
  EXPECT_EQ(skipped.tokens, "a.cdef:1: INCLUDE\na.cdef:1: STRING \"b.h\"\na.cdef:4: NAME last\n");

  // A file that cannot be found costs one error; the directive's two tokens are still delivered
  // and the next line is scanned.
  Dump missing = Scan({{"a.cdef", "#include \"nope.h\"\nnext\n"}});
  EXPECT_EQ(missing.errors, "DIR/a.cdef (1) : Error: Can't find file \"nope.h\"\n");
  EXPECT_EQ(missing.tokens, "a.cdef:1: INCLUDE\na.cdef:1: STRING \"nope.h\"\na.cdef:2: NAME next\n");

  Dump unclosed = Scan({{"a.cdef", "#include \"c.h\"\n"}, {"c.h", "#ifdef Q\n"}});
  EXPECT_EQ(unclosed.errors, "Error: matching #endif not found for #ifdef variable Q\n");
}

// About 29 KB of names of different lengths, ten to a line, so that the ends of the scanner's
// buffer fall at varied places within names, blanks and line ends. A name cut in two or a line
// counted twice would show in the comparison.
TEST_F(ClassScannerTest, FileOfManyBufferRefills) {
  std::string text, expected;
  for (int i = 0; i < 3000; ++i) {
    // GCC 12 at -O3 takes a literal + string here for an overlapping copy
    // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    std::string name = "n" + std::to_string(i * 7919);
#pragma GCC diagnostic pop
    text += name + (i % 10 == 9 ? "\r\n" : " ");
    expected += "a.cdef:" + std::to_string(i / 10 + 1) + ": NAME " + name + "\n";
  }
  Dump d = Scan({{"a.cdef", text}});
  EXPECT_EQ(d.errors, "");
  EXPECT_EQ(d.tokens, expected);
}

TEST_F(ClassScannerTest, TokenTextPool) {
  // Texts are kept in a pool of 8 KB that is reused from its start.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "name" + std::to_string(i) + " ";
  // Of the 9000 letters 8191 are kept, one less than 8 KB. The name is still a token, and scanning
  // goes on with tail behind it.
  Dump d = Scan({{"a.cdef", many + "\n" + std::string(9000, 'n') + " tail\n"}});
  EXPECT_EQ(d.errors, "DIR/a.cdef (2) : Error: token longer than 8191 characters\n");
  EXPECT_NE(d.tokens.find("a.cdef:1: NAME name1999\n"), std::string::npos);
  EXPECT_NE(d.tokens.find("a.cdef:2: NAME " + std::string(8191, 'n') + "\n"), std::string::npos)
      << "the long name is cut to what the pool holds";
  EXPECT_NE(d.tokens.find("a.cdef:2: NAME tail\n"), std::string::npos);
}

// The file includes itself without a condition, so the nesting ends only at the scanner's limit.
// One error is expected in all: leaving the files already open adds none.
TEST_F(ClassScannerTest, TooManyNestedFiles) {
  Dump d = Scan({{"a.cdef", "#include \"a.cdef\"\n"}});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.errors, "DIR/a.cdef (1) : Error: Too many nested files\n");
}

// Every keyword is its token, spelled as the token's text; names that
// differ from a keyword by a letter, its case, a digit or their length
// are names.
TEST(ClassKeywords, EveryKeywordAndItsNearMisses) {
  // The loop needs the keyword tokens to be numbered without gaps from KW_ABSTRACT to KW_WITH. A
  // number without a text stops the test here, before a string is made from a null pointer.
  for (int token = KW_ABSTRACT; token <= KW_WITH; ++token) {
    const char* text = classKeywordText(token);
    ASSERT_NE(text, nullptr) << token;
    EXPECT_EQ(classKeywordToken(text), token) << text;
    std::string longer = std::string(text) + "s";
    int longerToken = classKeywordToken(longer.c_str());
    // A keyword with a letter added or removed may happen to be another keyword. The answer is
    // then right only if that token's text is exactly the word looked up.
    EXPECT_TRUE(longerToken == NAME || classKeywordText(longerToken) == longer) << longer;
    std::string shorter(text, std::strlen(text) - 1);
    int shorterToken = classKeywordToken(shorter.c_str());
    EXPECT_TRUE(shorterToken == NAME || classKeywordText(shorterToken) == shorter) << shorter;
  }
  // Case is changed at the first, a middle and the last letter, since a lookup that compares only
  // part of a word would miss some of these.
  for (const char* name : {"Class", "clasS", "classes", "fieldX", "in2", "a", "x", "librarYFunction",
                           "libraryFunctions", "libraryfunction", "zzz"})
    EXPECT_EQ(classKeywordToken(name), NAME) << name;
  EXPECT_EQ(classKeywordToken("is"), KW_IS);
  EXPECT_EQ(classKeywordToken("libraryFunction"), KW_LIBRARYFUNCTION);
}

}  // namespace
