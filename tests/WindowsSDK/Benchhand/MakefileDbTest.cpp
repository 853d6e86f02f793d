// The makefile database: reading the generated makefile, writing it back in
// its layout (read order of the class files, plain sources, dependency
// rules), and saving only what changed, in one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/TempDir.h"
#include "WindowsSDK/Benchhand/MakefileDb.h"

namespace {

namespace fs = std::filesystem;
using Benchhand::CMakefileDbException;
using Benchhand::MakefileDb;
using Benchhand::MakefileList;

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The wizard's makefile for a new package Widget, written out by hand.
const std::string kWidgetMakefile = Crlf(
    "# Orvik Developer Generated Makefile\n#\t** DO NOT EDIT **\n\n"
    "PACKAGE_NAME=Widget\n"
    "CDEF_X_FILES=\\\n\t$(INTERMEDIATE_DIR)\\Widget.cx\\\n#\n\n"
    "ODEF_X_FILES=\\\n\t$(LOCALE_DIR)\\Widget.ox\\\n#\n\n"
    "CPP_O_FILES=\\\n\t$(INTERMEDIATE_DIR)\\Widget.o\\\n#\n\n"
    "OTHER_FILES=\\\n#\n\n"
    "!include \"$(HALVARDSDK)\\scripts\\crateseer\\MakePackage\"\n"
    "\n# Extra dependecy rules:\n# ----------------------"
    "\n# Dependecy rules between cdef and odef files\n"
    "Widget.odef: $(INTERMEDIATE_DIR)\\Widget.cx\n"
    "\n# Dependecy rules between cdef and cpp files\n"
    "Widget.cpp: $(INTERMEDIATE_DIR)\\Widget.cx\n");

class MakefileDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("Widget.cdef", "read \"OrvikTavel.cdef\";\ndefine class WidgetSceneGreeter inherits Viewable;\n");
    Write("Widget.odef", "read \"OrvikTavel.cdef\";\nread \"Widget.cdef\";\n");
    Write("Widget.cpp", "#include \"OrvikTavel.h\"\r\n#include \"Widget.xh\"\r\n");
    Write("MakeWidgetPackage.mak", kWidgetMakefile);
  }
  void Write(const std::string& name, const std::string& bytes) { testsupport::WriteFile(dir / name, bytes); }
  std::string Makefile() const { return dir / "MakeWidgetPackage.mak"; }
  MakefileDb Loaded() {
    MakefileDb db([this](const std::string& title, const std::string& text) {
      messages.push_back(title + ": " + text);
    });
    db.Load(Makefile());
    return db;
  }

  testsupport::TempDir dir;
  std::vector<std::string> messages;
};

TEST_F(MakefileDbTest, ReadsTheWizardsMakefileAndWritesItBackAsItWas) {
  MakefileDb db = Loaded();
  EXPECT_EQ(db.PackageName(), "Widget");
  EXPECT_EQ(db.Path(), Makefile());
  EXPECT_FALSE(db.Modified());
  using Entry = std::pair<MakefileList, std::pair<std::string, std::string>>;
  EXPECT_EQ(db.Entries(), (std::vector<Entry>{
                              {MakefileList::kObjectDefinitions, {"Widget.odef", "$(LOCALE_DIR)\\Widget.ox"}},
                              {MakefileList::kClassDefinitions, {"Widget.cdef", "$(INTERMEDIATE_DIR)\\Widget.cx"}},
                              {MakefileList::kPackageSources, {"Widget.cpp", "$(INTERMEDIATE_DIR)\\Widget.o"}},
                          }));
  EXPECT_EQ(db.Generate(), kWidgetMakefile);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MakefileDbTest, SavingWithoutAChangeWritesNothing) {
  const auto written = fs::last_write_time(Makefile());
  fs::last_write_time(Makefile(), written - std::chrono::hours(1));
  MakefileDb db = Loaded();
  ASSERT_TRUE(db.Save());
  EXPECT_EQ(fs::last_write_time(Makefile()), written - std::chrono::hours(1));
  EXPECT_EQ(testsupport::ReadFile(Makefile()), kWidgetMakefile);
}

// An added source lands in the package sources when it includes the system's
// header and in the plain ones otherwise; the makefile is replaced whole,
// also when the system's temporary folder is elsewhere or missing.
TEST_F(MakefileDbTest, AnAddedSourceIsSavedUnderItsList) {
  struct Case {
    const char* source;
    std::string lists;
  };
  const std::vector<Case> cases = {
      {"#include \"OrvikTavel.h\"\n",
       "CPP_O_FILES=\\\n\t$(INTERMEDIATE_DIR)\\New.o\\\n\t$(INTERMEDIATE_DIR)\\Widget.o\\\n#\n\n"},
      {"#include <stdio.h>\n// OrvikTavel.h is not included here\n",
       "CPP_O_FILES=\\\n\t$(INTERMEDIATE_DIR)\\Widget.o\\\n#\n\n"
       "CPP_O_FILES_NP=\\\n\t$(INTERMEDIATE_DIR)\\New.o\\\n#\n\n"},
  };
  const char* savedTmp = std::getenv("TMPDIR");
  setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Write("MakeWidgetPackage.mak", kWidgetMakefile);
    Write("New.cpp", c.source);
    MakefileDb db = Loaded();
    db.AddFile("New.cpp", dir / "New.cpp");
    EXPECT_TRUE(db.Modified());
    ASSERT_TRUE(db.Save());
    EXPECT_FALSE(db.Modified());
    std::string expected = kWidgetMakefile;
    const std::string old = Crlf("CPP_O_FILES=\\\n\t$(INTERMEDIATE_DIR)\\Widget.o\\\n#\n\n");
    expected.replace(expected.find(old), old.size(), Crlf(c.lists));
    EXPECT_EQ(testsupport::ReadFile(Makefile()), expected);
    // Read back, the sources keep their lists.
    MakefileDb again = Loaded();
    EXPECT_EQ(again.List(MakefileList::kPackageSources), db.List(MakefileList::kPackageSources));
    EXPECT_EQ(again.List(MakefileList::kPlainSources), db.List(MakefileList::kPlainSources));
    EXPECT_EQ(again.Generate(), expected);
  }
  std::vector<std::string> left;
  for (const auto& item : fs::directory_iterator(dir.path())) left.push_back(item.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"MakeWidgetPackage.mak", "New.cpp", "Widget.cdef", "Widget.cpp",
                                            "Widget.odef"}));
  if (savedTmp)
    setenv("TMPDIR", savedTmp, 1);
  else
    unsetenv("TMPDIR");
}

TEST_F(MakefileDbTest, EntriesAreReadBackToTheirSourceNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$(INTERMEDIATE_DIR)\\Widget.cx", "Widget.cdef"},
      {"$(LOCALE_DIR)\\Widget.OX", "Widget.odef"},
      {"$(INTERMEDIATE_DIR)\\Widget.o", "Widget.cpp"},
      {"$(INTERMEDIATE_DIR)\\Widget.no", "Widget.cpp"},
      {"Notes.txt", "Notes"},
      {"my-file_2.tar.cx", "my-file_2tar.cdef"},
      {"$(A)$(B)", ""},
      {"$(UNCLOSED", ""},
  };
  for (const auto& [entry, name] : cases) EXPECT_EQ(MakefileDb::SourceName(entry), name) << entry;

  // What the reader takes from a makefile edited by hand: continued lines,
  // comments, escapes, other assignments and rules ignored.
  Write("MakeWidgetPackage.mak",
        "\n\n# Orvik Developer Generated Makefile\r\n"
        "PACKAGE_NAME = Gadget # the package\n"
        "CPP_O_FILES_NP=\\\n  $(INTERMEDIATE_DIR)\\Widget.no \\\n\t$(INTERMEDIATE_DIR)\\Other.o\n"
        "CFLAGS = -O2 Ignored.o\n"
        "OTHER_FILES = readme.txt \\\n  picture.png\n"
        "Widget.odef: $(INTERMEDIATE_DIR)\\Widget.cx\n");
  MakefileDb db = Loaded();
  EXPECT_EQ(db.PackageName(), "Gadget");
  EXPECT_EQ(db.List(MakefileList::kPlainSources),
            (MakefileDb::FileMap{{"Other.cpp", "$(INTERMEDIATE_DIR)\\Other.o"},
                                 {"Widget.cpp", "$(INTERMEDIATE_DIR)\\Widget.o"}}));
  EXPECT_EQ(db.List(MakefileList::kOtherFiles), (MakefileDb::FileMap{{"picture", "picture"}, {"readme", "readme"}}));
  EXPECT_TRUE(db.List(MakefileList::kPackageSources).empty());
  EXPECT_TRUE(db.List(MakefileList::kClassDefinitions).empty());
}

TEST_F(MakefileDbTest, AFileThatIsNotAGeneratedMakefileIsRefusedAndLeavesNoData) {
  for (const std::string text : {"# Some other makefile\r\nPACKAGE_NAME=Widget\r\n", "", "\n\n"}) {
    Write("MakeWidgetPackage.mak", text);
    MakefileDb db;
    EXPECT_THROW(db.Load(Makefile()), CMakefileDbException);
    EXPECT_EQ(db.Path(), "");
    EXPECT_EQ(db.PackageName(), "");
    EXPECT_TRUE(db.Entries().empty());
  }
}

TEST_F(MakefileDbTest, AMissingMakefileIsLookedForUnderAnotherNameOrLeftEmpty) {
  fs::rename(Makefile(), dir / "Other.mak");
  MakefileDb found = Loaded();
  EXPECT_EQ(found.Path(), dir / "Other.mak");
  EXPECT_EQ(found.PackageName(), "Widget");

  fs::remove(dir / "Other.mak");
  MakefileDb empty = Loaded();
  EXPECT_TRUE(empty.Entries().empty());
  EXPECT_FALSE(empty.Modified());
  ASSERT_TRUE(empty.Save());
  EXPECT_FALSE(fs::exists(Makefile()));
  empty.SetPackageName("Widget");
  empty.AddFile("Widget.cdef", "Widget.cdef");
  ASSERT_TRUE(empty.Save());
  EXPECT_NE(testsupport::ReadFile(Makefile()).find("CDEF_X_FILES=\\\r\n\t$(INTERMEDIATE_DIR)\\Widget.cx\\\r\n"),
            std::string::npos);
}

TEST_F(MakefileDbTest, ClassFilesAreWrittenInTheOrderTheirReadsNeed) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> order;
    std::vector<std::string> messages;
    bool switchLine = false;
  };
  const std::vector<Case> cases = {
      {"a read comes first",
       {{"A.cdef", "read \"B.cdef\";\n"}, {"B.cdef", "read \"OrvikTavel.cdef\";\n"}},
       {"B", "A"},
       {}},
      {"circle",
       {{"A.cdef", "read \"B.cdef\";\n"}, {"B.cdef", "read \"A.cdef\";\n"}},
       {"B", "A"},
       {"Circular Dependency: Found a circular set of read statements in the .cdef files: B.cdef and A.cdef"}},
      {"missing",
       {{"A.cdef", "  read \"Gone.cdef\";\n// read \"B.cdef\"\n"}, {"B.cdef", ""}},
       {"A", "B"},
       {"Circular Dependency: Missing file: Gone.cdef"}},
      {"the connection class switches on the kit",
       {{"A.cdef", "read \"Connection.cdef\";\nread \"OrvikTavel.cdef\";\n"}, {"B.cdef", "read \"A.cdef\";\n"}},
       {"A", "B"},
       {},
       true},
      {"three deep",
       {{"A.cdef", "read \"C.cdef\";\n"}, {"B.cdef", "read \"A.cdef\";\nread \"C.cdef\";\n"}, {"C.cdef", ""}},
       {"C", "A", "B"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir project;
    for (const auto& [name, text] : c.files) testsupport::WriteFile(project / name, text);
    messages.clear();
    MakefileDb db([this](const std::string& title, const std::string& text) {
      messages.push_back(title + ": " + text);
    });
    db.Load(project / "Make.mak");
    for (const auto& [name, text] : c.files) db.AddFile(name, name);
    const std::string made = db.Generate();
    std::string classes = "CDEF_X_FILES=\\\r\n";
    for (const std::string& name : c.order) classes += "\t$(INTERMEDIATE_DIR)\\" + name + ".cx\\\r\n";
    classes += "#\r\n\r\n";
    EXPECT_NE(made.find(classes), std::string::npos) << made;
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(made.find(std::string(Benchhand::kInternetKitSwitch) + "\r\n!include") != std::string::npos,
              c.switchLine)
        << made;
    // Every class file is still in the list.
    EXPECT_EQ(db.List(MakefileList::kClassDefinitions).size(), c.files.size());
  }
}

// Rules follow the read statements of object files and the generated
// headers that sources include; a read of the system's classes makes none.
TEST_F(MakefileDbTest, TheDependencyRulesFollowReadsAndIncludes) {
  testsupport::TempDir project;
  testsupport::WriteFile(project / "Main.cdef", "read \"OrvikTavel.cdef\";\n");
  testsupport::WriteFile(project / "Part.cdef", "");
  testsupport::WriteFile(project / "Scenes.odef", "read \"OrvikTavel.cdef\";\nread \"Part.cdef\";\n");
  testsupport::WriteFile(project / "Main.cpp",
                         "#include \"OrvikTavel.h\"\n#include \"Main.XH\"\n#include \"Part.xph\"\n"
                         "#include \"Other.xh\"\n#include \"Main.h\"\n");
  MakefileDb db;
  db.Load(project / "Make.mak");
  db.SetPackageName("Main");
  for (const char* name : {"Main.cdef", "Part.cdef", "Scenes.odef", "Main.cpp"}) db.AddFile(name, name);
  const std::string made = db.Generate();
  const std::string rules = Crlf(
      "\n# Extra dependecy rules:\n# ----------------------"
      "\n# Dependecy rules between cdef and odef files\n"
      "Scenes.odef: $(INTERMEDIATE_DIR)\\Part.cx\n"
      "\n# Dependecy rules between cdef and cpp files\n"
      "Main.cpp: $(INTERMEDIATE_DIR)\\Main.cx\n"
      "Main.cpp: $(INTERMEDIATE_DIR)\\Part.cx\n");
  ASSERT_GE(made.size(), rules.size());
  EXPECT_EQ(made.substr(made.size() - rules.size()), rules) << made;

  // Without object files the source rules are still written.
  db.RemoveFile("Scenes.odef");
  const std::string withoutObjects = db.Generate();
  EXPECT_EQ(withoutObjects.find("cdef and odef"), std::string::npos);
  EXPECT_NE(withoutObjects.find("Main.cpp: $(INTERMEDIATE_DIR)\\Part.cx\r\n"), std::string::npos);
  db.RemoveAll();
  EXPECT_TRUE(db.Entries().empty());
  EXPECT_TRUE(db.Modified());
}

}  // namespace
