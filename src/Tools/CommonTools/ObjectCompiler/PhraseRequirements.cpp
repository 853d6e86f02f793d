/*
 * Decides whether untranslated text is an error and reports it together with phrase entries ready
 * to paste. Both report functions put the error first, then two suggestions on standard error: one
 * with a marked replacement to translate and one that repeats the text unchanged.
 */
#include "Tools/CommonTools/ObjectCompiler/PhraseRequirements.h"

#include <cstdio>
#include <string>

#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerSettings.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

const char kTurnOff[] =
    "(or turn off this requirement using -no-require-phrases or \"dont require phrase for textual fields\")";

// The suggestion to translate the text, then the one to keep it as it is.
void printBothSuggestions(const char* instance, const char* field, const char* text) {
  // Built whole, however long the text.
  std::string quoted = std::string("'") + text + "'";
  // For the text Open this gives "replace 'Open'", then "with '<L>Open';" on the next line. The
  // text goes in exactly as passed, with no escaping added.
  printPhraseSuggestion(instance, field, ("replace " + quoted + "\nwith '<L>" + text + "';\n").c_str());
  std::fputs("\n==== If the entry should not be translated, add the following lines.\n", stderr);
  printUntranslatedSuggestion(instance, field, ("replace " + quoted + "\nwith " + quoted + ";\n").c_str());
}

}  // namespace

// Without a phrase file nothing is required, even when the setting is on.
bool phraseIsRequired() { return objectCompilerSettings().phrasesRequired && objectCompilerSettings().phraseFileCount > 0; }

void reportMissingPhrase(const char* instance, const char* field, const char* text) {
  reportError("Missing phrase file entry for '%s' field '%s'. Provide a phrase of the following form: %s", instance,
              field, kTurnOff);
  printBothSuggestions(instance, field, text);
}

void reportMissingNamePhrase(const char* instance, const char* name) {
  reportError("Missing phrase file entry for name of object '%s'. Provide a phrase of the following form: %s",
              instance, kTurnOff);
  // An object's name is suggested as a phrase for the field "name".
  printBothSuggestions(instance, "name", name);
}

void printPhraseSuggestion(const char* instance, const char* field, const char* suggestion) {
  // Pushes out buffered standard output first, so that the suggestion does not overtake earlier
  // messages when both streams go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "\nphrase for %s field %s\n%s\n", instance, field, suggestion);
  std::fflush(stderr);
}

void printUntranslatedSuggestion(const char* instance, const char* field, const char* suggestion) {
  std::fflush(stdout);
  // No line break follows the suggestion here, unlike in printPhraseSuggestion, so the suggestion
  // must end with its own; otherwise the closing remark would join its last line.
  std::fprintf(stderr, "\nphrase for %s field %s\n%s/// Don't translate this entry.\n\n", instance, field, suggestion);
  std::fflush(stderr);
}
