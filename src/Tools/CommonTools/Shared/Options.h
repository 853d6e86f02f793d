// Command-line options: each tool declares its options as objects of the
// kinds below, constructed within its run (ToolRun) and gone before the run
// ends. Constructing one appends it to the run's option list, which
// parseArguments walks and which produces the usage text; destroying one
// takes it out.
//
// Help texts are printf formats: the part before the first tab is the
// argument synopsis, the rest the description, and a conversion in them is
// filled with the option's help value (" (default)" for the flag whose value
// the variable holds now, the current number for an integer range).
#pragma once

#include <cstdint>
#include <cstdio>

class Option {
 public:
  // Answers of accept and match.
  enum { kNotMine = 0, kAccepted = 1, kFailed = 2 };

  // What a help text is formatted with.
  struct HelpValue {
    const char* text = nullptr;  // for a "%s"
    int32_t number = 0;          // for a "%d" when text is null
  };

  // names: blank-separated spellings, or null for a positional option.
  // wordCount: words taken including the option word; 0 takes all remaining.
  Option(const char* names, const char* helpText, uint32_t wordCount, bool* seenFlag,
         bool prefixMatching = false);
  virtual ~Option();
  Option(const Option&) = delete;
  Option& operator=(const Option&) = delete;

  // words: the option's argument words; count: the words taken in all,
  // which accept may change.
  virtual int accept(char** words, uint32_t& count) = 0;
  virtual HelpValue helpValue();

  int match(int& remaining, char**& cursor);
  void printHelp(std::FILE* stream, HelpValue value);

  const char* firstName() const { return names ? names[0] : nullptr; }

  // The running tool's option list: its options in construction order, then
  // the library's own.
  static Option* first();
  Option* following() const;

 protected:
  // For the library's options, which follow every option of the tool.
  void moveToLibraryOptions();
  bool* seen() const { return seenFlag; }

 private:
  friend struct RunOptions;
  Option* next = nullptr;
  char* nameStorage = nullptr;
  char** names = nullptr;
  bool prefixMatching;
  uint32_t wordCount;
  bool* seenFlag;
  const char* helpText;
  bool libraryOption = false;
};

// Prints the banner on standard output.
class VersionOption : public Option {
 public:
  VersionOption(const char* names, const char* helpText, const char* banner);
  int accept(char** words, uint32_t& count) override;
};

// Prints the usage text on standard output.
class HelpOption : public Option {
 public:
  HelpOption(const char* names, const char* helpText, const char* usageTitle, const char* usageNote);
  int accept(char** words, uint32_t& count) override;
};

// A flag that stores a fixed value into the tool's variable, then calls the
// notifier (when given) with it. Its help value is " (default)" while the
// variable holds that value.
template <class T>
class ValueOption : public Option {
 public:
  using Notifier = void (*)(T value);
  ValueOption(const char* names, const char* helpText, T* variable, T value, Notifier notifier = nullptr)
      : Option(names, helpText, 1, nullptr), variable(variable), value(value), notifier(notifier) {}
  int accept(char**, uint32_t&) override {
    *variable = value;
    if (notifier) notifier(value);
    return kAccepted;
  }
  HelpValue helpValue() override { return {*variable == value ? " (default)" : "", 0}; }

 private:
  T* variable;
  T value;
  Notifier notifier;
};

using IntValueOption = ValueOption<int32_t>;
using BoolValueOption = ValueOption<bool>;
// For a variable of an enumeration type.
template <class Enumeration>
using EnumValueOption = ValueOption<Enumeration>;

// One file name; a second one is "Duplicate file".
class FileOption : public Option {
 public:
  FileOption(const char* names, const char* helpText, bool* seenFlag, const char** variable,
             bool prefixMatching = false);
  int accept(char** words, uint32_t& count) override;
  // Stores the name; false refuses it.
  virtual bool store(const char* name);

 private:
  const char** variable;
};

// File names into an array of kFileListCapacity entries. The first name
// that does not fit is reported as an error (so the run fails instead of
// leaving files out unnoticed); the names after it are dropped quietly.
class FileListOption : public Option {
 public:
  static constexpr int32_t kFileListCapacity = 2001;
  FileListOption(const char* names, const char* helpText, bool* seenFlag, const char** array,
                 int32_t* count);
  int accept(char** words, uint32_t& count) override;

 private:
  const char** array;
  int32_t* fileCount;
  bool overflowReported = false;
};

class IntRangeOption : public Option {
 public:
  IntRangeOption(const char* names, const char* helpText, bool* seenFlag, int32_t* variable,
                 int32_t minimum, int32_t maximum);
  int accept(char** words, uint32_t& count) override;
  HelpValue helpValue() override;
  virtual bool store(int32_t value);

 private:
  int32_t* variable;
  int32_t minimum;
  int32_t maximum;
};

// The words after the option up to ";" (consumed) or the next word that
// begins with "-"; the list points into the argument vector.
class ArgumentListOption : public Option {
 public:
  ArgumentListOption(const char* names, const char* helpText, bool* seenFlag, int32_t* count,
                     char*** list);
  int accept(char** words, uint32_t& count) override;

 private:
  int32_t* listCount;
  char*** list;
};

class StringOption : public Option {
 public:
  using Notifier = void (*)(const char* value);
  StringOption(const char* names, const char* helpText, bool* seenFlag, const char** variable,
               Notifier notifier = nullptr);
  int accept(char** words, uint32_t& count) override;

 private:
  const char** variable;
  Notifier notifier;
};

// A run's options and what parsing and printing left of its usage text.
struct RunOptions {
  // Links the option at the tail of the tool's list, or of the library's.
  void append(Option* option);
  void remove(Option* option);
  Option* toolFirst = nullptr;
  Option* toolLast = nullptr;
  Option* libraryFirst = nullptr;
  Option* libraryLast = nullptr;
  const char* bannerText = nullptr;
  const char* usageTitle = nullptr;
  const char* usageNote = nullptr;
  bool bannerWasPrinted = false;
  bool usageWasPrinted = false;
};

// Walks the words over the option list; false after an error (the usage
// text is then printed) or when the usage text was printed meanwhile.
bool parseArguments(int argc, char** argv);

void printUsage(std::FILE* stream);
// The usage text's title and the note printed before the options, for a
// tool without a help option to carry them (null: none).
void setUsageText(const char* title, const char* note);
void printBanner(std::FILE* stream);
// The usage text (unless the banner was printed already), the run's errorReported set,
// warnings off.
void reportUsageError(std::FILE* stream);
bool bannerPrinted();
bool usagePrinted();

// "$" and "0x" hexadecimal, "%" and "0b" binary, else decimal; with
// signAllowed a leading "+" or "-". The whole text must be digits of the base.
bool parseInteger(const char* text, bool signAllowed, int32_t* value);
char toUpperChar(char ch);
const char* skipSpaces(const char* text);
// The digit's value in the base, or -1 when it is none.
int digitValue(char ch, int base);
