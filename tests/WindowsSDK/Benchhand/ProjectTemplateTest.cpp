// The project wizard's template language: macros, conditions, comments and
// line ends; then the file list that maps templates to project files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ProjectTemplate.h"

namespace {

using Benchhand::ExpandTemplate;
using Benchhand::FileListEntry;
using Benchhand::MacroDictionary;
using Benchhand::ReadFileList;

// "empty" is defined but has no text, which separates the two uses of a macro: $$IF(empty) holds,
// while $$empty$$ expands to nothing. MULTITHREADED, INSTALL_STAMPER, X and Y must stay out of
// this dictionary, because the cases below use them as conditions that are false.
const MacroDictionary kMacros = {{"root", "Widget"}, {"ANIMATION", "1"}, {"INSTALL_DOWNTOWN", "1"},
                                 {"empty", ""}};

// Conditions ask only whether a macro is defined, and a nested condition counts only while the
// branch around it is taken. In the case that stays silent, X is undefined, so the inner
// $$IF(ANIMATION) writes neither a nor b. $$ELIF(!ANIMATION) fails too, and the outer $$ELSE is
// taken, where !X holds and gives "d\n".
TEST(ProjectTemplateTest, ExpandsMacrosAndConditions) {
  struct Case {
    const char* name;
    std::string source;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"macro", "class $$root$$SceneGreeter\n", "class WidgetSceneGreeter\n"},
      {"two on a line", "$$root$$Package.dsp $$root$$.cdef\n", "WidgetPackage.dsp Widget.cdef\n"},
      {"line starting with a macro", "$$root$$.cdef\n", "Widget.cdef\n"},
      {"undefined and empty macros", "[$$nothing$$][$$empty$$]\n", "[][]\n"},
      {"dollars that are no macro", "costs $$ 5 and $$ 6\n$ a $$\n", "costs $$ 5 and $$ 6\n$ a $$\n"},
      {"a value is not expanded again", "$$loop$$\n", "$$root$$\n"},
      {"comment", "a\n$$// not written\nb\n", "a\nb\n"},
      {"indented comment", "  $$// not written either\n", ""},
      {"true IF", "$$IF(ANIMATION)\nyes\n$$ENDIF\n", "yes\n"},
      {"false IF", "$$IF(MULTITHREADED)\nyes\n$$ENDIF\nafter\n", "after\n"},
      {"defined with an empty value is true", "$$IF(empty)\nyes\n$$ENDIF\n", "yes\n"},
      {"negation", "$$IF(!MULTITHREADED)\nsingle\n$$ELSE\nmulti\n$$ENDIF\n", "single\n"},
      {"negation of a defined macro", "$$IF(!ANIMATION)\nstill\n$$ELSE\nmoving\n$$ENDIF\n", "moving\n"},
      {"or, first term", "$$IF(ANIMATION || MULTITHREADED)\nany\n$$ENDIF\n", "any\n"},
      {"or, second term", "$$IF(MULTITHREADED||INSTALL_DOWNTOWN)\nany\n$$ENDIF\n", "any\n"},
      {"or, neither", "$$IF(MULTITHREADED || INSTALL_STAMPER)\nany\n$$ENDIF\n", ""},
      {"or with a negation", "$$IF(!ANIMATION || INSTALL_STAMPER)\nx\n$$ELSE\ny\n$$ENDIF\n", "y\n"},
      {"or with a true negation", "$$IF(!MULTITHREADED || INSTALL_STAMPER)\nx\n$$ENDIF\n", "x\n"},
      {"ELIF after a false IF",
       "$$IF(INSTALL_STAMPER)\nstamp\n$$ELIF(INSTALL_DOWNTOWN)\nbuilding\n$$ELSE\nscene\n$$ENDIF\n", "building\n"},
      {"ELIF after a true IF", "$$IF(ANIMATION)\nfirst\n$$ELIF(INSTALL_DOWNTOWN)\nsecond\n$$ENDIF\n", "first\n"},
      {"only the first true ELIF",
       "$$IF(X)\n1\n$$ELIF(ANIMATION)\n2\n$$ELIF(INSTALL_DOWNTOWN)\n3\n$$ELSE\n4\n$$ENDIF\n", "2\n"},
      {"ELSE when nothing held", "$$IF(X)\n1\n$$ELIF(Y)\n2\n$$ELSE\n3\n$$ENDIF\n", "3\n"},
      {"nested, inner ELIF taken",
       "$$IF(ANIMATION)\na\n$$IF(X)\nb\n$$ELIF(INSTALL_DOWNTOWN)\nc\n$$ENDIF\nd\n$$ENDIF\n", "a\nc\nd\n"},
      {"nested inside a false branch stays silent",
       "$$IF(X)\n$$IF(ANIMATION)\na\n$$ELSE\nb\n$$ENDIF\n$$ELIF(!ANIMATION)\nc\n$$ELSE\n$$IF(!X)\nd\n$$ENDIF\n$$ENDIF\n",
       "d\n"},
      {"directives indented", "  $$IF(ANIMATION)\n\tin\n  $$ENDIF\n", "\tin\n"},
      {"line ends kept", "a\r\n$$IF(ANIMATION)\r\nb $$root$$\r\n$$ENDIF\r\nlast", "a\r\nb Widget\r\nlast"},
      {"a macro named like a directive", "$$IFILE$$ stays\n", " stays\n"},
  };
  MacroDictionary macros = kMacros;
  // The value itself looks like a macro. The expected output is the literal text $$root$$, not
  // Widget, which shows that replaced text is not scanned a second time.
  macros["loop"] = "$$root$$";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expanded = ExpandTemplate(c.source, macros);
    // A sound template leaves the error empty. Checking it beside the text shows the reason when a
    // case fails, since a refused template yields no text at all.
    EXPECT_EQ(expanded.error, "");
    EXPECT_EQ(expanded.text, c.expected);
  }
}

TEST(ProjectTemplateTest, AMalformedTemplateNamesItsLineAndWritesNothing) {
  struct Case {
    std::string source;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a\n$$ENDIF\n", "line 2: $$ENDIF without $$IF"},
      {"$$ELSE\n", "line 1: $$ELSE without $$IF"},
      {"x\ny\n$$ELIF(A)\n", "line 3: $$ELIF without $$IF"},
      {"$$IF(A)\n$$ELSE\n$$ELSE\n$$ENDIF\n", "line 3: a second $$ELSE"},
      {"$$IF(A)\n$$ELSE\n$$ELIF(B)\n$$ENDIF\n", "line 3: $$ELIF after $$ELSE"},
      {"ok\n$$IF(A)\n$$IF(B)\n$$ENDIF\n", "line 2: $$IF without $$ENDIF"},
      {"$$IF()\n$$ENDIF\n", "line 1: malformed condition in \"$$IF()\""},
      {"$$IF(A ||)\n$$ENDIF\n", "line 1: malformed condition in \"$$IF(A ||)\""},
      {"$$IF(A && B)\n$$ENDIF\n", "line 1: malformed condition in \"$$IF(A && B)\""},
      {"$$IF(A)\n$$ELIF(!)\n$$ENDIF\n", "line 2: malformed condition in \"$$ELIF(!)\""},
      {"$$IF (A\n$$ENDIF\n", "line 1: malformed condition in \"$$IF (A\""},
      {"$$INCLUDE other\n", "line 1: unknown directive \"$$INCLUDE other\""},
  };
  for (const Case& c : cases) {
    // The source serves as the trace text, since these cases carry no name.
    SCOPED_TRACE(c.source);
    const auto expanded = ExpandTemplate(c.source, kMacros);
    EXPECT_FALSE(expanded.Sound());
    EXPECT_EQ(expanded.error, c.error);
    // Nothing of the text before the error survives. In the first case the line "a" comes ahead of
    // the stray $$ENDIF, yet the result is empty, so a caller can't write half a file.
    EXPECT_EQ(expanded.text, "");
  }
}

// The new project's file list as the wizard's templates write it, expanded
// for a new package and for a clone.
TEST(ProjectTemplateTest, TheFileListMapsTemplatesToProjectFiles) {
  // Each line is an optional mark, the template's name, a tab and the file's name. In the entries
  // expected below, + sets the first flag and = the second. The blank line at the end adds no
  // entry and is no error, and the names come out without the \r of the line ends.
  const std::string list =
      "$$IF(PROJTYPE_CLONE)\r\n"
      "$$IF(CLONE_HelloWorld)\r\n"
      "+HelloWorld_HelloWorld.cdef\t$$root$$.cdef\r\n"
      "+HelloWorld_Objects.odef\tObjects.odef\r\n"
      "$$ENDIF\r\n"
      "$$ELSE\r\n"
      "+root.cdef\t$$root$$.cdef\r\n"
      "+make.mkf\tMake$$root$$Package.mak\r\n"
      "$$ENDIF\r\n"
      "=root.opt\t$$root$$Package.opt\r\n"
      "\r\n";
  // Without PROJTYPE_CLONE the outer $$IF fails, the sample's block inside it is passed over and
  // $$ELSE supplies two lines. The =root.opt line stands after the last $$ENDIF, so it is in the
  // list for both kinds of project.
  const auto fresh = ExpandTemplate(list, {{"root", "Widget"}});
  // The test stops here on a failure, because a refused template has empty text and the
  // comparisons of entries would only hide the real error.
  ASSERT_TRUE(fresh.Sound()) << fresh.error;
  const auto entries = ReadFileList(fresh.text);
  EXPECT_EQ(entries.error, "");
  EXPECT_EQ(entries.entries, (std::vector<FileListEntry>{{"root.cdef", "Widget.cdef", true, false},
                                                         {"make.mkf", "MakeWidgetPackage.mak", true, false},
                                                         {"root.opt", "WidgetPackage.opt", false, true}}));

  // Both macros are needed: PROJTYPE_CLONE picks the branch and CLONE_HelloWorld the sample's
  // lines within it. With the first alone only the root.opt line would remain.
  const auto clone = ExpandTemplate(list, {{"root", "Widget"}, {"PROJTYPE_CLONE", "1"}, {"CLONE_HelloWorld", "1"}});
  ASSERT_TRUE(clone.Sound()) << clone.error;
  EXPECT_EQ(ReadFileList(clone.text).entries,
            (std::vector<FileListEntry>{{"HelloWorld_HelloWorld.cdef", "Widget.cdef", true, false},
                                        {"HelloWorld_Objects.odef", "Objects.odef", true, false},
                                        {"root.opt", "WidgetPackage.opt", false, true}}));
}

TEST(ProjectTemplateTest, AFileListLineWithoutBothNamesIsRefused) {
  // In order: a blank where the tab belongs, no template name after the mark, no file name after
  // the tab, and no template name on a line without a mark.
  for (const std::string line : {"+root.cdef Widget.cdef\n", "+\tWidget.cdef\n", "=root.opt\t\n", "\tx\n"}) {
    SCOPED_TRACE(line);
    const auto entries = ReadFileList("plain.txt\tplain.txt\n" + line);
    EXPECT_EQ(entries.error, "line 2: not a template name, a tab and a file name");
    EXPECT_TRUE(entries.entries.empty());
  }
  // The last line needs no line end, and a line without a mark leaves both flags false.
  EXPECT_EQ(ReadFileList("plain.txt\tplain.txt").entries,
            (std::vector<FileListEntry>{{"plain.txt", "plain.txt", false, false}}));
}

}  // namespace
