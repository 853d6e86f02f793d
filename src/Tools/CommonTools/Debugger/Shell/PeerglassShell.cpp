// peerglass-shell: drives the debugger library over a saved heap image, as
// a debugger host would, through the library's entries alone.
//
//     peerglass-shell --image FILE [--layouts FILE] [--system FILE.debug.x]
//                     [--package FILE REF]... [COMMAND]...
//
// Each command is one argument, or, without any, one line of standard
// input; its words are split at blanks, "" giving an empty word:
//     clusters
//     cluster REF [lowest pattern class locked purgeable]
//     heap ADDR [letters range pattern size]
//     dump EXPR [flags]          locator EXPR [flags]
//     eval EXPR                  split EXPR
//     set EXPR FIELD TEXT        tables EXPR
// Output goes to standard output, the library's complaints to standard
// error; the exit status is 1 when a command failed.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassShellHost.h"

namespace {

// Splits a line at blanks, where a quote opens a quoted word only at the word's start. For
// example, heap 16 "" "a b" gives four words, the third empty and the last with its blank kept.
// Text right after a closing quote begins a new word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // Trailing blanks end the loop here instead of adding an empty word.
    if (at >= line.size()) break;
    std::string word;
    if (line[at] == '"') {
      std::size_t close = line.find('"', at + 1);
      // A quote never closed takes the rest of the line. at then becomes size + 1, which the
      // loop's comparison still ends on.
      if (close == std::string::npos) close = line.size();
      word = line.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') word += line[at++];
    }
    words.push_back(word);
  }
  return words;
}

// Runs commands over one interface, which it makes and deletes itself. The target is borrowed and
// has to outlive the shell.
class Shell {
 public:
  Shell(PeerglassTarget* target) : target(target), face(PeerglassInterfaceConstruct(target)) {}
  ~Shell() { PeerglassInterfaceDelete(face); }

  // False when the command failed.
  bool Run(const std::vector<std::string>& words);

 private:
  // The value of an expression; a failure is reported.
  bool Value(const std::string& text, PeerglassUint32* value) {
    if (PeerglassInterfaceEvaluateExpression(face, text.c_str(), value) == 0) return true;
    std::fprintf(stderr, "cannot evaluate %s\n", text.c_str());
    return false;
  }
  // A word that was not given reads as an empty one, so optional words can be passed on without a
  // test for each; atoi then makes 0 of them.
  const char* Word(const std::vector<std::string>& words, std::size_t at) {
    return at < words.size() ? words[at].c_str() : "";
  }

  PeerglassTarget* target;
  PeerglassInterface* face;
};

// Answers false for an unknown command, a value that cannot be evaluated, or an entry whose
// failure is looked at. A known command with too few words matches no test and ends at the last
// message.
bool Shell::Run(const std::vector<std::string>& words) {
  // A blank line of input counts as success.
  if (words.empty()) return true;
  const std::string& command = words[0];
  PeerglassUint32 value = 0, flags = 0, lowest = 0, classNumber = 0;
  if (command == "clusters") return PeerglassInterfaceListClusters(face) == 0;
  if (command == "cluster" && words.size() >= 2) {
    if (!Value(words[1], &value)) return false;
    // The test for an empty word lets "" hold a place: cluster REF "" PATTERN leaves lowest at 0
    // and still gives a pattern.
    if (words.size() > 2 && *Word(words, 2) && !Value(words[2], &lowest)) return false;
    if (words.size() > 4 && *Word(words, 4) && !Value(words[4], &classNumber)) return false;
    // The dump's outcome is not seen here, so true means only that the words were understood; main
    // notices errors through the host's count.
    PeerglassInterfaceDumpCluster(face, value, lowest, Word(words, 3), classNumber, std::atoi(Word(words, 5)),
                                  std::atoi(Word(words, 6)));
    return true;
  }
  if (command == "heap" && words.size() >= 2) {
    if (!Value(words[1], &value)) return false;
    PeerglassInterfaceDumpHeap(face, value, Word(words, 2), nullptr, Word(words, 3), Word(words, 4), Word(words, 5), 1,
                               1);
    return true;
  }
  if ((command == "dump" || command == "locator") && words.size() >= 2) {
    // These defaults stand unless a third word is given, whose value then replaces them whole
    // rather than being combined with them.
    flags = command == "dump" ? 0x1C : 0x01;
    if (!Value(words[1], &value) || (words.size() > 2 && !Value(words[2], &flags))) return false;
    if (command == "dump")
      PeerglassInterfaceDumpObject(face, value, static_cast<int>(flags));
    else
      PeerglassInterfaceDumpLocator(face, value, static_cast<int>(flags));
    return true;
  }
  if (command == "eval" && words.size() >= 2) {
    if (!Value(words[1], &value)) return false;
    std::printf("%s = 0x%08lx\n", words[1].c_str(), static_cast<unsigned long>(value));
    return true;
  }
  if (command == "split" && words.size() >= 2) {
    // The entry is given no lengths, so both buffers must have the interface's full bound.
    char package[PEERGLASS_TEXT_BUFFER_SIZE], name[PEERGLASS_TEXT_BUFFER_SIZE];
    if (PeerglassInterfaceSeparateExpression(face, words[1].c_str(), package, name) != 0) {
      std::fprintf(stderr, "cannot split %s\n", words[1].c_str());
      return false;
    }
    std::printf("package \"%s\" name \"%s\"\n", package, name);
    return true;
  }
  if (command == "set" && words.size() >= 4) {
    if (!Value(words[1], &value)) return false;
    if (PeerglassInterfaceSetObjectField(face, value, words[2].c_str(), words[3].c_str()) == 0) return true;
    std::fprintf(stderr, "cannot set %s to %s\n", words[2].c_str(), words[3].c_str());
    return false;
  }
  if (command == "tables" && words.size() >= 2) {
    if (!Value(words[1], &value)) return false;
    // Made for this one dump and deleted right after, over the shell's own target rather than its
    // interface.
    PeerglassDereference* dereference = PeerglassDereferenceConstruct(target, value);
    PeerglassDereferenceOrvikDump(dereference, 0);
    PeerglassDereferenceDelete(dereference);
    return true;
  }
  std::fprintf(stderr, "unknown command or missing words: %s\n", command.c_str());
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: peerglass-shell --image FILE [--layouts FILE] [--system FILE.debug.x] [--package FILE REF]... "
               "[COMMAND]...\n");
  return 1;
}

}  // namespace

// Reads the options, serves the image through the host, then loads the symbol files and runs the
// commands over one target. A bad option, a missing image or one that cannot be served ends at
// once with 1; later failures are remembered while the work goes on.
int main(int argc, char** argv) {
  std::string imagePath, layouts, system;
  std::vector<std::pair<std::string, std::string>> packages;
  std::vector<std::string> commands;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // An option given last without its value fails this test and the ones like it, and so ends in
    // the usage text below.
    if (argument == "--image" && i + 1 < argc) {
      imagePath = argv[++i];
    } else if (argument == "--layouts" && i + 1 < argc) {
      layouts = argv[++i];
    } else if (argument == "--system" && i + 1 < argc) {
      system = argv[++i];
    } else if (argument == "--package" && i + 2 < argc) {
      packages.emplace_back(argv[i + 1], argv[i + 2]);
      // Skips both values; the loop's own step then passes the option itself.
      i += 2;
    } else if (argument.rfind("--", 0) == 0) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      return Usage();
    } else {
      commands.push_back(argument);
    }
  }
  if (imagePath.empty()) return Usage();
  PeerglassHeapImage image;
  std::string error;
  // The order counts: Serve is reached only with an image that was read whole, and either call
  // leaves its reason in error.
  if (!ReadHeapImageFile(imagePath, image, error) || !PeerglassShellHost::Serve(image, layouts, error)) {
    std::fprintf(stderr, "peerglass-shell: %s\n", error.c_str());
    return 1;
  }
  PeerglassTarget* target = PeerglassShellHost::MakeTarget();
  bool failed = false;
  if (!system.empty() && PeerglassTargetLoadSystemXFile(target, system.c_str()) != 0) {
    std::fprintf(stderr, "peerglass-shell: cannot load %s\n", system.c_str());
    // The commands still run without the symbols, but the exit status will be 1.
    failed = true;
  }
  int status = 0;
  {
    // The inner block ends the shell, and with it its interface, before the target they use is
    // deleted.
    Shell shell(target);
    for (const auto& [path, reference] : packages) {
      PeerglassInterface* face = PeerglassInterfaceConstruct(target);
      PeerglassUint32 value = 0;
      // The reference is an expression, not just a number. The file is loaded only if it could be
      // evaluated, and one failing package does not keep the next from being tried.
      if (PeerglassInterfaceEvaluateExpression(face, reference.c_str(), &value) != 0 ||
          PeerglassTargetLoadPackageXFile(target, path.c_str(), value) != 0) {
        std::fprintf(stderr, "peerglass-shell: cannot load %s over %s\n", path.c_str(), reference.c_str());
        failed = true;
      }
      PeerglassInterfaceDelete(face);
    }
    auto run = [&](const std::string& line) {
      // Commands such as heap and dump answer true whatever was complained about, so a rise in the
      // error count is what marks them failed.
      int errorsBefore = PeerglassShellHost::ErrorCount();
      bool ran = shell.Run(Words(line));
      // Flushed after each command so that its output does not lag behind complaints of later ones
      // on standard error.
      std::fflush(stdout);
      PeerglassShellHost::ClearStop();
      if (!ran || PeerglassShellHost::ErrorCount() != errorsBefore) failed = true;
    };
    // Standard input is read only when no command was given as an argument.
    if (commands.empty()) {
      std::string line;
      while (std::getline(std::cin, line)) run(line);
    } else {
      for (const std::string& command : commands) run(command);
    }
    status = failed ? 1 : 0;
  }
  PeerglassTargetDelete(target);
  return status;
}
