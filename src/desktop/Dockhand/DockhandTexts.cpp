/*
 * Keeps the program's texts in a constant table, looked up by number, and fills in those with
 * fields. Texts 23 and 25 are formats: the first needs an int, the second a C string.
 */
#include "desktop/Dockhand/DockhandTexts.h"

#include <cstdarg>
#include <cstdio>

namespace dockhand {
namespace {

struct Text {
  int id;
  const char* text;
};

constexpr Text kTexts[] = {
    {1, "Dockhand"},
    {2, "Select serial port -"},
    {3, "ZoZuri Destination Folder ..."},
    {4, "Select the destination folder:"},
    {5, "Select file to send ..."},
    {6, "Quit"},
    {7, "ZoZuri2.package"},
    {8, "Packages"},
    {9, "Show taskbar icon"},
    {10, "Show window icon"},
    {11, "Hide taskbar icon"},
    {12, "Hide window icon"},
    {13, "Dockhand Error:"},
    {14, "An Error just occured in the transfer, please check your serial cable."},
    {15, "This version of ZoZuri does not support the OrvikTavel  ZoZuri currently attempting to connect."},
    {16, "It looks like you do not have enough disk space to download the current package. Please select an "
         "other destination."},
    {17, "The serial port of this PC does not support ZOZuri or is already in use by an other application. "
         "Please try to select a different serial port."},
    {18, "There is not enough memory to perform this operation."},
    {19, "A ZoZuri error just occured"},
    {20, "Open Connection"},
    {21, "Close Connection"},
    {22, "Connect at startup"},
    {23, "In the past %d seconds OrvikTavel did not connect do you want to keep waiting ?"},
    {24, "OrvikTavel TimeOut"},
    {25, "The package %s already exists, do you want to overwrite it ?"},
    {26, "Package already exists"},
    {27, "Choose a new name for the package file"},
};

}  // namespace

// A linear search. The pointer leads to a string literal, so it stays valid for the whole run and
// must not be freed.
const char* LoadText(int id) {
  for (const Text& t : kTexts)
    if (t.id == id) return t.text;
  return nullptr;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up args, so the second pass needs its own copy, taken beforehand.
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative size means a formatting error and gives an empty text.
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The measured size leaves out the final zero byte; the extra 1 lets it land on the string's own
  // terminator.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace dockhand
