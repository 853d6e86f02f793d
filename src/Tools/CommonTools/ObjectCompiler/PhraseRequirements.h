// The requirement that textual values be translated: while phrases are
// required and phrase files were given, a string or an instance's name
// without a phrase is an error, and a ready-made phrase entry for it is
// printed on standard error for the translator to paste into a phrase file.
#pragma once

// Whether a textual value needs a phrase in this run.
bool phraseIsRequired();

// A string of the instance's field without a phrase (the string is not
// stored).
void reportMissingPhrase(const char* instance, const char* field, const char* text);
// An instance's name without a phrase (the instance is still built).
void reportMissingNamePhrase(const char* instance, const char* name);

// "\nphrase for <instance> field <field>\n", the suggestion line, then an
// empty line; the untranslated form ends with "/// Don't translate this
// entry." and an empty line instead.
void printPhraseSuggestion(const char* instance, const char* field, const char* suggestion);
void printUntranslatedSuggestion(const char* instance, const char* field, const char* suggestion);
