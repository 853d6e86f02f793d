/*
 * Matches the words of a command line against a linked list of option objects and prints the usage
 * text from that same list. Constructing an option appends it to the lists held in the current
 * run's RunOptions, so construction order decides both who is asked first and the order of the
 * help. parseArguments offers the current word to one option after another through match, which
 * checks the spelling and word count, calls the kind's accept, and advances past the words taken.
 * Printing the banner or usage leaves a flag in RunOptions that later calls consult, so neither is
 * printed twice.
 */
#include "Tools/CommonTools/Shared/Options.h"

#include <cctype>
#include <cstring>

#include "Underpinnings/DataStructures/StringUtilities.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

RunOptions& options() { return toolRun().options; }

constexpr int kHelpColumn = 16;

// Prints one piece of a help text used as a format; answers the characters printed.
int printFormatted(std::FILE* stream, const char* format, Option::HelpValue value) {
  int printed = value.text ? std::fprintf(stream, format, value.text)
                           : std::fprintf(stream, format, value.number);
  // A failed fprintf answers a negative number; counting it as 0 keeps it from widening the column
  // in printHelp.
  return printed < 0 ? 0 : printed;
}

void printBlanks(std::FILE* stream, int count) {
  for (int i = 0; i < count; ++i) std::fputc(' ', stream);
}

}  // namespace

Option::Option(const char* namesText, const char* help, uint32_t words, bool* seenFlagPointer,
               bool prefix)
    : prefixMatching(prefix), wordCount(words), seenFlag(seenFlagPointer), helpText(help) {
  if (namesText) {
    nameStorage = copyString(namesText);
    size_t count = 0;
    // This pass counts the words to size the array; the next one cuts the copy apart by writing
    // zeros over the blanks and points names into it. "-h  -help" gives a count of 2 and three
    // entries, the last null, where match and printHelp stop.
    for (const char* p = namesText; *p;) {
      while (*p == ' ') ++p;
      if (!*p) break;
      ++count;
      while (*p && *p != ' ') ++p;
    }
    names = new char*[count + 1];
    size_t index = 0;
    for (char* p = nameStorage; *p;) {
      while (*p == ' ') *p++ = 0;
      if (!*p) break;
      names[index++] = p;
      while (*p && *p != ' ') ++p;
    }
    names[index] = nullptr;
  }
  options().append(this);
}

// Unlinks first, while next is still intact. The entries of names point into nameStorage, so two
// deletions free everything.
Option::~Option() {
  options().remove(this);
  delete[] nameStorage;
  delete[] names;
}

void RunOptions::append(Option* option) {
  // References to the head and tail pointers let one body serve both lists; libraryOption alone
  // decides which list is meant.
  Option*& first = option->libraryOption ? libraryFirst : toolFirst;
  Option*& last = option->libraryOption ? libraryLast : toolLast;
  option->next = nullptr;
  if (last)
    last->next = option;
  else
    first = option;
  last = option;
}

void RunOptions::remove(Option* option) {
  Option*& first = option->libraryOption ? libraryFirst : toolFirst;
  Option*& last = option->libraryOption ? libraryLast : toolLast;
  Option* previous = nullptr;
  for (Option* at = first; at && at != option; at = at->next) previous = at;
  // The option was not found in its list, so nothing is changed.
  if (previous ? previous->next != option : first != option) return;
  (previous ? previous->next : first) = option->next;
  // When the only option goes, previous is null, which leaves first and last both null.
  if (last == option) last = previous;
  option->next = nullptr;
}

// The flag may change only between the two calls: remove must still search the tool's list, where
// the constructor put the option, and append must already see the library's.
void Option::moveToLibraryOptions() {
  options().remove(this);
  libraryOption = true;
  options().append(this);
}

Option* Option::first() { return options().toolFirst ? options().toolFirst : options().libraryFirst; }

// Joins the two lists: after the tool's last option comes the library's first, and after the
// library's last comes null.
Option* Option::following() const {
  if (next) return next;
  return libraryOption ? nullptr : options().libraryFirst;
}

Option::HelpValue Option::helpValue() { return {}; }

// Answers kNotMine to let the next option try. cursor and remaining move only when the words are
// accepted, but accept may alter take beforehand, so the advance uses its final value.
int Option::match(int& remaining, char**& cursor) {
  uint32_t take = wordCount ? wordCount : static_cast<uint32_t>(remaining);
  char** arguments = cursor;
  if (names) {
    if (take == 0) return kNotMine;
    bool matched = false;
    for (char** name = names; *name && !matched; ++name) {
      size_t length = std::strlen(*name);
      if (std::strcmp(*cursor, *name) == 0) {
        arguments = cursor + 1;
        matched = true;
      } else if (prefixMatching && std::strlen(*cursor) > length &&
                 std::strncmp(*cursor, *name, length) == 0) {
        // The rest of the word is the option's first argument.
        *cursor += length;
        // Option word and first argument share one word, so one word fewer is taken. With "-o" of
        // two words, "-oout" moves *cursor to "out" and leaves take at 1; arguments still equals
        // cursor. The argument vector itself is changed.
        --take;
        matched = true;
      }
    }
    if (!matched) return kNotMine;
  } else if (**cursor == '-') {
    // A positional option leaves words that begin with "-" to the named ones.
    return kNotMine;
  }
  // Too few words counts as no match: "-o" as the last word with a word count of 2 and 1 remaining
  // is declined, and ends as "Bad option: -o" unless a later option takes it.
  if (static_cast<uint32_t>(remaining) < take) return kNotMine;
  int answer = accept(arguments, take);
  if (answer != kAccepted) return answer;
  // The flag is tested and set after accept, so accept (FileOption::store, for one) still sees
  // whether an earlier word set it.
  if (seenFlag) {
    if (*seenFlag) {
      if (names)
        reportError("Duplicate option: %s", names[0]);
      else
        reportError("Duplicate command line argument");
      return kFailed;
    }
    *seenFlag = true;
  }
  cursor += take;
  remaining -= static_cast<int>(take);
  return kAccepted;
}

void Option::printHelp(std::FILE* stream, HelpValue value) {
  if (!helpText) return;
  // column counts the blanks still needed to reach the description. " -o" takes 3 of the 16 and a
  // synopsis "file" with its blank 5 more, so 8 blanks follow.
  int column = kHelpColumn;
  if (names) {
    for (char** name = names; *name; ++name) {
      int printed = std::fprintf(stream, name == names ? " %s" : ", %s", *name);
      column -= printed < 0 ? 0 : printed;
    }
  }
  const char* rest = helpText;
  if (const char* tab = std::strchr(helpText, '\t')) {
    char* synopsis = new char[tab - helpText + 1];
    std::memcpy(synopsis, helpText, tab - helpText);
    synopsis[tab - helpText] = 0;
    std::fputc(' ', stream);
    column -= 1 + printFormatted(stream, synopsis, value);
    delete[] synopsis;
    rest = tab + 1;
  }
  // Names and synopsis may already fill the column; one blank still separates them from the
  // description.
  if (column < 1) column = 1;
  for (const char* newline; (newline = std::strchr(rest, '\n')) != nullptr; rest = newline + 1) {
    char* line = new char[newline - rest + 1];
    std::memcpy(line, rest, newline - rest);
    line[newline - rest] = 0;
    printBlanks(stream, column);
    printFormatted(stream, line, value);
    std::fputc('\n', stream);
    delete[] line;
    // Lines after the first start with nothing printed before them, so they get the full
    // indentation.
    column = kHelpColumn;
  }
  if (*rest) printBlanks(stream, column);
  printFormatted(stream, rest, value);
  std::fputc('\n', stream);
}

VersionOption::VersionOption(const char* names, const char* helpText, const char* banner)
    : Option(names, helpText, 1, nullptr) {
  options().bannerText = banner;
}

// Accepting does not stop the parse, and a second use prints nothing because the banner is printed
// once a run.
int VersionOption::accept(char**, uint32_t&) {
  printBanner(stdout);
  return kAccepted;
}

HelpOption::HelpOption(const char* names, const char* helpText, const char* title, const char* note)
    : Option(names, helpText, 1, nullptr) {
  setUsageText(title, note);
}

int HelpOption::accept(char**, uint32_t&) {
  printUsage(stdout);
  return kAccepted;
}

FileOption::FileOption(const char* names, const char* helpText, bool* seenFlag, const char** variable,
                       bool prefixMatching)
    : Option(names, helpText, names ? 2 : 1, seenFlag, prefixMatching), variable(variable) {}

int FileOption::accept(char** words, uint32_t&) {
  if (!*words[0]) {
    reportError("Null file name given");
    return kFailed;
  }
  return store(words[0]) ? kAccepted : kFailed;
}

// Runs before match sets the seen flag, so a set flag means an earlier file. Without a variable
// the name is refused with no message of its own.
bool FileOption::store(const char* name) {
  if (!variable) return false;
  if (seen() && *seen()) {
    reportError("Duplicate file");
    return false;
  }
  *variable = name;
  return true;
}

FileListOption::FileListOption(const char* names, const char* helpText, bool* seenFlag,
                               const char** array, int32_t* count)
    : Option(names, helpText, names ? 2 : 1, seenFlag), array(array), fileCount(count) {}

// Each match takes one name. With a seen flag, match would fail the second name as a duplicate, so
// a list of several names needs a null flag.
int FileListOption::accept(char** words, uint32_t&) {
  if (!*words[0]) {
    reportError("Null file name given");
    return kFailed;
  }
  if (*fileCount < kFileListCapacity) {
    array[(*fileCount)++] = words[0];
  } else if (!overflowReported) {
    overflowReported = true;
    reportError("too many file names: only %d are taken, %s is the first left out", static_cast<int>(kFileListCapacity),
                words[0]);
  }
  return kAccepted;
}

IntRangeOption::IntRangeOption(const char* names, const char* helpText, bool* seenFlag,
                               int32_t* variable, int32_t minimum, int32_t maximum)
    : Option(names, helpText, 2, seenFlag), variable(variable), minimum(minimum), maximum(maximum) {}

int IntRangeOption::accept(char** words, uint32_t&) {
  int32_t value;
  if (!parseInteger(words[0], true, &value)) {
    reportError("Integer expected: %s", words[0]);
    return kFailed;
  }
  // Both limits belong to the range.
  if (value < minimum || value > maximum) {
    reportError("Argument %s out of range (%d..%d)", words[0], minimum, maximum);
    return kFailed;
  }
  return store(value) ? kAccepted : kFailed;
}

bool IntRangeOption::store(int32_t value) {
  if (!variable) return false;
  *variable = value;
  return true;
}

Option::HelpValue IntRangeOption::helpValue() { return {nullptr, variable ? *variable : 0}; }

ArgumentListOption::ArgumentListOption(const char* names, const char* helpText, bool* seenFlag,
                                       int32_t* count, char*** list)
    : Option(names, helpText, 0, seenFlag), listCount(count), list(list) {}

// For "-args a b ; c" count arrives as 5: listed stops at 2, and count becomes 1 + 2 + 1 = 4, so
// "c" is left for the next option. Ended by a word with "-" instead, that word is not counted and
// is parsed next.
int ArgumentListOption::accept(char** words, uint32_t& count) {
  // count arrives as every remaining word, the option word included.
  uint32_t available = count - 1;
  uint32_t listed = 0;
  while (listed < available && std::strcmp(words[listed], ";") != 0 && words[listed][0] != '-') ++listed;
  *list = words;
  *listCount = static_cast<int32_t>(listed);
  count = 1 + listed + (listed < available && std::strcmp(words[listed], ";") == 0 ? 1 : 0);
  return kAccepted;
}

StringOption::StringOption(const char* names, const char* helpText, bool* seenFlag,
                           const char** variable, Notifier notifier)
    : Option(names, helpText, 2, seenFlag), variable(variable), notifier(notifier) {}

int StringOption::accept(char** words, uint32_t&) {
  // The variable is set before the notifier runs, so the notifier can already read it there. The
  // pointer leads into the argument vector.
  if (variable) *variable = words[0];
  if (notifier) notifier(words[0]);
  return kAccepted;
}

// Skips the program name, then restarts at the first option for every new word, so options may
// come in any order.
bool parseArguments(int argc, char** argv) {
  int remaining = argc - 1;
  char** cursor = argv + 1;
  while (remaining > 0) {
    int answer = Option::kNotMine;
    for (Option* option = Option::first(); option && answer == Option::kNotMine;
         option = option->following())
      answer = option->match(remaining, cursor);
    if (answer == Option::kNotMine) reportError("Bad option: %s", *cursor);
    if (answer != Option::kAccepted) {
      printUsage(stdout);
      toolRun().warningsEnabled = 0;
      return false;
    }
  }
  // An accepted help option prints the usage text without an error, and the answer is still false;
  // a version option alone leaves it true.
  return !options().usageWasPrinted;
}

void printBanner(std::FILE* stream) {
  if (!options().bannerWasPrinted && options().bannerText) std::fprintf(stream, "%s\n", options().bannerText);
  // Set even when there is no banner text, so bannerPrinted tells that this function ran, not that
  // text appeared.
  options().bannerWasPrinted = true;
}

void printUsage(std::FILE* stream) {
  if (options().usageWasPrinted) return;
  options().usageWasPrinted = true;
  if (options().usageTitle) std::fprintf(stream, "%s\n", options().usageTitle);
  printBanner(stream);
  if (options().usageNote) std::fprintf(stream, "%s\n", options().usageNote);
  for (Option* option = Option::first(); option; option = option->following())
    option->printHelp(stream, option->helpValue());
  std::fputc('\n', stream);
}

void setUsageText(const char* title, const char* note) {
  options().usageTitle = title;
  options().usageNote = note;
}

void reportUsageError(std::FILE* stream) {
  // A printed banner suppresses the usage text, but the run is marked as failed either way, which
  // makes commitOutputFiles drop the outputs.
  if (!options().bannerWasPrinted) printUsage(stream);
  toolRun().errorReported = true;
  toolRun().warningsEnabled = 0;
}

bool bannerPrinted() { return options().bannerWasPrinted; }
bool usagePrinted() { return options().usageWasPrinted; }

char toUpperChar(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The cast matters: isspace is undefined for negative values other than EOF, which a plain char
// may hold.
const char* skipSpaces(const char* text) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

int digitValue(char ch, int base) {
  int value;
  if (ch >= '0' && ch <= '9')
    value = ch - '0';
  else if (toUpperChar(ch) >= 'A' && toUpperChar(ch) <= 'Z')
    value = toUpperChar(ch) - 'A' + 10;
  else
    return -1;
  // Letters count from 10 in either case, so "f" is 15 in base 16, while "g" is 16 and refused, as
  // is "2" in base 2.
  return value < base ? value : -1;
}

// The sign comes before the base mark: "-$1F" sets negative, then base 16, and yields -31. On
// failure *value is left untouched.
bool parseInteger(const char* text, bool signAllowed, int32_t* value) {
  bool negative = false;
  if (signAllowed) {
    if (*text == '+')
      ++text;
    else if (*text == '-') {
      negative = true;
      ++text;
    }
  }
  int base = 10;
  if (*text == '$') {
    base = 16;
    ++text;
  } else if (*text == '%') {
    base = 2;
    ++text;
  } else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  } else if (text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    text += 2;
  }
  // A sign or base mark with no digits after it, such as "0x", is no number.
  if (!*text) return false;
  uint32_t result = 0;
  for (; *text; ++text) {
    int digit = digitValue(*text, base);
    if (digit < 0) return false;
    // Unsigned arithmetic wraps modulo 2^32 instead of overflowing, so "$FFFFFFFF" is accepted and
    // stored as -1.
    result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  *value = static_cast<int32_t>(negative ? 0u - result : result);
  return true;
}
