// The phrases of the run, from every phrase file, by instance tag in the
// order read; and how a value of a field finds its phrase, and how a value
// that differs from its phrase's original is shown, with the phrase entry
// suggested in its place.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/ObjectCompiler/Phrase.h"

class PhraseTable {
 public:
  // A new phrase for the instance's field, entered after the instance's others.
  Phrase* add(const std::string& instance, const std::string& field);
  // The instance's phrases, null when it has none.
  const std::vector<std::unique_ptr<Phrase>>* phrasesOf(const std::string& instance) const;
  bool empty() const { return byInstance.empty(); }

 private:
  std::map<std::string, std::vector<std::unique_ptr<Phrase>>> byInstance;
};

PhraseTable& phraseTable();

// The phrase of the instance's field for a value of the kind; null when
// there is none, or (reported) when there are two or its kind differs.
const Phrase* findPhrase(const std::string& instance, const std::string& field, uint32_t kind);

// The replacement of the text written for the instance's "name" or
// "script" field: the text itself without a phrase; false when the phrase
// is ambiguous, not a string or does not match (reported).
bool replaceTextByPhrase(const std::string& instance, const char* field, std::string* text, bool* hadPhrase);

// The value as the mismatch message shows it, and the suggestion line that
// replaces it with itself.
std::string shownPhraseValue(uint32_t kind, const PhraseValue& value);
std::string phraseSuggestionLine(uint32_t kind, const PhraseValue& value);
