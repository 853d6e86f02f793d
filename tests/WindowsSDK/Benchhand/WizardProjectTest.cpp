// The project the wizard makes of its templates: the file list expanded, the
// workspace-options file with or without the kit, and the files written into
// the folder all or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport/TempDir.h"
#include "WindowsSDK/Benchhand/WizardProject.h"

namespace {

namespace fs = std::filesystem;
using namespace Benchhand;

const std::map<std::string, std::string> kTemplates = {
    {"NEWPROJ.INF",
     "$$// the new package's files\r\n"
     "+root.cdef\t$$root$$.cdef\r\n"
     "+root.cpp\t$$root$$.cpp\r\n"
     "=root.opt\t$$root$$Package.opt\r\n"
     "$$IF(ANIMATION)\r\n"
     "+Images.odef\tImages.odef\r\n"
     "$$ENDIF\r\n"
     "+USA.Package.Phrases\tUSA.Package.Phrases\r\n"},
    {"ROOT.CDEF",
     "read \"OrvikTavel.cdef\";\r\ndefine class $$root$$SceneGreeter inherits Viewable;\r\n"
     "$$IF(MULTITHREADED)\r\ndefine class $$root$$Actor inherits Actor;\r\n$$ENDIF\r\n"},
    {"ROOT.CPP", "#include \"OrvikTavel.h\"\r\n#include \"$$root$$.xh\"\r\n"},
    {"ROOT.OPT", std::string("\xd0\xcf\x11\xe0\xa1\xb1", 6)},
    {"IMAGES.ODEF", "$$// four frames\r\n"},
    {"USA.PACKAGE.PHRASES", "dont require phrases for textual fields;\r\n"},
};

// The map is captured by value, so the returned source stays valid after the argument is gone. A
// name without a template gives nullopt, which keeps a missing template apart from an empty one.
TemplateSource Templates(std::map<std::string, std::string> templates = kTemplates) {
  return [templates](const std::string& name) -> std::optional<std::string> {
    auto found = templates.find(name);
    if (found == templates.end()) return std::nullopt;
    return found->second;
  };
}

// The name asked for is ignored and root is fixed to Widget, so this callback fits only projects
// expanded with that root. A missing kit shows itself through the messages that WorkspaceOptions
// adds.
RawCopy Options(std::optional<std::string> sdk) {
  return [sdk](const std::string&, std::vector<std::string>& messages) {
    return WorkspaceOptions({{"root", "Widget"}}, "C:\\Projects\\Widget", sdk, messages);
  };
}

// The options file, written out by hand.
const std::string kWidgetOptions =
    "Project=C:\\Projects\\Widget\\WidgetPackage.dsp<EOR>\r\n"
    "ClassView<EOR>\r\nFileView<EOR>\r\n"
    "WidgetPackage classes<EOR>\r\n"
    "&Workspace 'WidgetPackage': 1 project(s)<EOR>\r\n"
    "WidgetPackage files<EOR>\r\n"
    "Configuration=WidgetPackage - Win32 USA Debug<EOR>\r\n"
    "Program=C:\\Kit\\debug\\win32\\OrvikTavel-USA.exe<EOR>\r\n"
    "Arguments=/install win32\\Debug\\USA\\Widget.package<EOR>\r\n"
    "Configuration=WidgetPackage - Win32 Japan Debug<EOR>\r\n"
    "Program=C:\\Kit\\debug\\win32\\Tavelsim.exe<EOR>\r\n"
    "Arguments=/install win32\\Debug\\Japan\\Widget.package<EOR>\r\n"
    "Group=Source Files<EOR>\r\nGroup=Header Files<EOR>\r\nGroup=Resource Files<EOR>\r\n";

// MULTITHREADED is set and ANIMATION is not, so one run covers both outcomes of $$IF: the Actor
// class stays in Widget.cdef, while the Images.odef entry drops out of the list.
TEST(WizardProjectTest, TheFileListsTemplatesBecomeTheProjectsFiles) {
  const ExpandedProject project =
      ExpandProject(Templates(), {{"root", "Widget"}, {"MULTITHREADED", "1"}}, Options("C:\\Kit\\"));
  EXPECT_EQ(project.error, "");
  EXPECT_TRUE(project.messages.empty());
  // The vectors are compared in order, so the files must come out as the list names them. The last
  // member is true for "+" entries and false for the "=" entry. Comment and condition lines leave
  // no text behind.
  EXPECT_EQ(project.files,
            (std::vector<ProjectFile>{
                {"Widget.cdef",
                 "read \"OrvikTavel.cdef\";\r\ndefine class WidgetSceneGreeter inherits Viewable;\r\n"
                 "define class WidgetActor inherits Actor;\r\n",
                 true},
                {"Widget.cpp", "#include \"OrvikTavel.h\"\r\n#include \"Widget.xh\"\r\n", true},
                {"WidgetPackage.opt", kWidgetOptions, false},
                {"USA.Package.Phrases", "dont require phrases for textual fields;\r\n", true},
            }));
}

TEST(WizardProjectTest, WithoutTheKitTheOptionsFileIsLeftOutAndTheUserTold) {
  // No kit path and an empty kit path have to behave alike. Neither is an error: the other files
  // still come out, with exactly one message to explain the gap.
  for (const std::optional<std::string>& sdk : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const ExpandedProject project = ExpandProject(Templates(), {{"root", "Widget"}}, Options(sdk));
    EXPECT_EQ(project.error, "");
    EXPECT_EQ(project.messages, std::vector<std::string>{kNoSdkMessage});
    std::vector<std::string> names;
    for (const ProjectFile& file : project.files) names.push_back(file.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Widget.cdef", "Widget.cpp", "USA.Package.Phrases"}));
  }
  // A kit path without the trailing backslash gives the same file.
  std::vector<std::string> messages;
  EXPECT_EQ(WorkspaceOptions({{"root", "Widget"}}, "C:\\Projects\\Widget", "C:\\Kit", messages), kWidgetOptions);
}

TEST(WizardProjectTest, AProjectWhoseTemplatesAreFaultyIsRefusedWhole) {
  struct Case {
    const char* name;
    std::string templateName, text;  // replaces (or, empty, removes) one template
    std::string error;
  };
  // Each text is faulty in one way. The faulty file list has a space where the tab belongs. In the
  // last two cases the name is checked after expansion, so the message quotes ..\Widget.cdef and
  // not the $$root$$ form. Duplicates are found without regard to case: widget.CDEF clashes with
  // Widget.cdef, and the later entry, ROOT.CPP, is the one refused.
  const std::vector<Case> cases = {
      {"missing file list", "NEWPROJ.INF", "", "the file list NEWPROJ.INF is missing"},
      {"missing template", "ROOT.CPP", "", "the template ROOT.CPP is missing"},
      {"faulty file list", "NEWPROJ.INF", "+root.cdef $$root$$.cdef\r\n",
       "NEWPROJ.INF, line 1: not a template name, a tab and a file name"},
      {"faulty template", "ROOT.CPP", "$$IF(A)\r\n", "ROOT.CPP, line 1: $$IF without $$ENDIF"},
      {"a name that leaves the folder", "NEWPROJ.INF", "+root.cdef\t..\\$$root$$.cdef\r\n",
       "the file name \"..\\Widget.cdef\" cannot be given to ROOT.CDEF"},
      {"one name twice", "NEWPROJ.INF", "+root.cdef\t$$root$$.cdef\r\n+root.cpp\twidget.CDEF\r\n",
       "the file name \"widget.CDEF\" cannot be given to ROOT.CPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one case's fault out of the next.
    auto templates = kTemplates;
    // An empty text means the template is removed, so this table cannot describe a template that
    // is present but empty.
    if (c.text.empty())
      templates.erase(c.templateName);
    else
      templates[c.templateName] = c.text;
    const ExpandedProject project = ExpandProject(Templates(templates), {{"root", "Widget"}}, Options("C:\\Kit"));
    EXPECT_EQ(project.error, c.error);
    // In the ROOT.CPP cases root.cdef comes earlier in the list and is sound, yet it must not be
    // handed out either.
    EXPECT_TRUE(project.files.empty());
  }
}

// Directory order is unspecified, so the names are sorted before they are compared. Names with a
// leading dot are listed too, which means a leftover working file would make the comparisons fail.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WizardProjectTest, TheFilesAreWrittenAllOrNothingAndNoneIsReplaced) {
  testsupport::TempDir dir;
  // Widget.cpp has no contents on purpose: an empty file must still be created.
  const std::vector<ProjectFile> files = {{"Widget.cdef", "classes\r\n", true}, {"Widget.cpp", "", true},
                                          {"WidgetPackage.opt", kWidgetOptions, false}};
  ASSERT_EQ(WriteProjectFiles(dir.path().string(), files), "");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Widget.cdef", "Widget.cpp", "WidgetPackage.opt"}));
  EXPECT_EQ(testsupport::ReadFile(dir / "Widget.cdef"), "classes\r\n");
  EXPECT_EQ(testsupport::ReadFile(dir / "WidgetPackage.opt"), kWidgetOptions);

  // Once more into the same folder: refused, and the files stay as they were.
  const std::vector<ProjectFile> again = {{"Other.cdef", "other", true}, {"Widget.cpp", "new", true}};
  EXPECT_EQ(WriteProjectFiles(dir.path().string(), again),
            "\"Widget.cpp\" exists already: the project has not been written");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Widget.cdef", "Widget.cpp", "WidgetPackage.opt"}));
  EXPECT_EQ(testsupport::ReadFile(dir / "Widget.cpp"), "");

  // A file that cannot be written after one that could (its name fits the
  // host, its name while it is written does not): the first goes again.
  // (A name is the failure a test can cause without special rights; a write
  // that fails is taken back the same way.)
  testsupport::TempDir other;
  // This name has 248 + 4 = 252 characters, within the usual limit of 255 for one file name. The
  // working name adds a dot in front and .new behind, which makes 257 and is refused.
  const std::string longName = std::string(248, 'b') + ".cpp";
  const std::vector<ProjectFile> tooLong = {{"A.cdef", "a", true}, {longName, "b", true}};
  EXPECT_EQ(WriteProjectFiles(other.path().string(), tooLong),
            "\"." + longName + ".new\" cannot be looked for (File name too long): the project has not been written");
  EXPECT_TRUE(Names(other.path()).empty());
  // At 304 characters the final name is itself too long, so the message quotes it plainly, without
  // the dot and .new of the working name.
  const std::string tooLongName = std::string(300, 'b') + ".cpp";
  EXPECT_EQ(WriteProjectFiles(other.path().string(), {{tooLongName, "b", true}}),
            "\"" + tooLongName + "\" cannot be looked for (File name too long): the project has not been written");

  // A folder that is not there: nothing is left anywhere.
  EXPECT_NE(WriteProjectFiles((dir / "missing").c_str(), files), "");
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
