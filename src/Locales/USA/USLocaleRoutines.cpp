/*
 * Installs the native routines of the US keyboard and postal address formatter.
 */
#include "Locales/USA/USLocaleRoutines.h"

#include "Locales/USA/USKeyboard.h"
#include "Locales/USA/USPostalAddressFormatter.h"

void EnterUSLocaleRoutines() {
  InstallUSKeyboardRoutines();
  InstallUSPostalAddressFormatterRoutines();
}
