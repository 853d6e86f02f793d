/*
 * Builds the wording for a received fax by picking a template and filling in its marks, /1/ for
 * the page count or problem detail and /2/ for the caller. FaxProblemReport splits each packed
 * error, takes its text from FaxProblemText and numbers it; the functions share no changing state.
 */
#include "Applications/FaxReceive/FaxReceiveTexts.h"

namespace {

// Replaces the first mark only and leaves a text without one as it is, so problems with no page
// detail can pass through too.
void Map(std::string& text, const std::string& key, const std::string& value) {
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at, key.size(), value);
}

// The index is the problem code, so a text must keep its place in the list.
const char* const kProblemTexts[] = {
    "",
    "The modem was not accepting fax calls.\n",
    "There was no response from the caller, it may have not been a fax machine.\n",
    "Negotiations with the calling fax machine failed.  The caller may not have been a fax machine, or the "
    "phone line may have been too noisy.\n",
    "The calling fax machine stopped responding.  The phone line may have been noisy, the call may not have "
    "been a fax, or the caller may have hung up.\n",
    "The calling fax machine wanted to receive a fax.\n",
    "The calling fax machine hung up prematurely.\n",
    "Negotiations with the calling fax machine failed.  The phone line may have been noisy, or the caller may "
    "have hung up prematurely.\n",
    "The communicator had insufficient memory to receive page /1/.\n",
    "The communicator had insufficient memory to store page /1/.  It was discarded.\n",
    "The call was disconnected while trying to receive page /1/.\n",
    "Page /1/ was too large to fit in the communicator.  The bottom of the image was cut off.\n",
    "The \"stop\" button was pressed before the entire fax was received.\n",
};

}  // namespace

bool FaxPageCountInWords(uint32_t pages) { return pages >= 1 && pages <= 10; }

std::string FaxMainText(uint32_t pages, const std::string& pagesText, const std::string& id) {
  const bool named = !id.empty();
  std::string text;
  if (named)
    text = pages != 0 ? "A /1/ page fax was received from '/2/'" : "The incoming fax call from '/2/' was unsuccessful.";
  else
    text = pages != 0 ? "A /1/ page fax was received from an unidentified fax machine."
                      : "The incoming fax call was unsuccessful.";
  if (pages != 0) Map(text, "/1/", pagesText);
  // The identity goes in last, so a caller's name that holds /1/ is not taken for the page mark.
  if (named) Map(text, "/2/", id);
  return text;
}

std::string FaxProblemText(uint32_t code) {
  return code < sizeof kProblemTexts / sizeof kProblemTexts[0] ? kProblemTexts[code] : "";
}

std::string FaxProblemReport(const std::vector<uint32_t>& errors) {
  std::string report;
  for (size_t i = 0; i < errors.size(); ++i) {
    // The low byte is the code and the rest is the detail: 778 is 3 x 256 + 10, the disconnection
    // text for page 3.
    std::string text = FaxProblemText(errors[i] & 0xFF);
    Map(text, "/1/", std::to_string(errors[i] >> 8));
    report += std::to_string(i + 1) + ". " + text;
  }
  return report;
}
