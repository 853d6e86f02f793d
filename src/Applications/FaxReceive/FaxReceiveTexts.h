// The texts a received fax is filed with: its main text, chosen by whether
// the caller sent an identity and whether any page came, and the numbered
// report of the problems met while receiving it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sender's name when the caller sent no identity.
inline constexpr char kFaxNoFaxID[] = "( No fax ID )";

// Whether a page count is spelled as words (1 to 10) or as digits.
bool FaxPageCountInWords(uint32_t pages);

// The main text for `pages` pages (spelled `pagesText`) from the caller
// `id`; an identity without characters counts as none.
std::string FaxMainText(uint32_t pages, const std::string& pagesText, const std::string& id);

// The text of problem `code` (2 to 12), `/1/` standing for the detail;
// empty for a code without one.
std::string FaxProblemText(uint32_t code);

// The report of a card's problems (each code + 256 x detail): each numbered
// "1. ", "2. ", ..., its text with the detail (a page number) for `/1/`.
std::string FaxProblemReport(const std::vector<uint32_t>& errors);
