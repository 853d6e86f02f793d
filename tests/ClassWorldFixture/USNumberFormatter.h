// Test support: a system number formatter with the US conventions and no
// flags, made in a class world (the locale package makes the real one).
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Locator.h"

// Makes two objects in the world, a currency with the symbol "$" and the formatter that refers to
// it, and returns the formatter. Fields not stored here stay as NewObject leaves them.
inline RAMReference NewUSFormatter(ClusterWorld& world) {
  using namespace number_formatter_fields;
  RAMReference currency = world.classes.World().NewObject(kCurrencyClass, kCurrencySize);
  Board::Store32(Locator::Of(currency).BlockPointer() + kCurrencySymbol, NewTextOfCharacters(u"$").Value());
  RAMReference object = world.classes.World().NewObject(kSystemNumberFormatterClass, kSize);
  const Address f = Locator::Of(object).BlockPointer();
  Board::Store32(f + kCurrency, currency.Value());
  Board::Store32(f + kLocaleCode, NewTextOfCharacters(u"en-US").Value());
  // The position in this list is the character's index in the formatter's table, so the order
  // matters; both spaces are entries of their own.
  const char16_t characters[kCharacterCount] = {u'0', u'.', u',', u' ', u'e', u'E', u'-', u'(', u')', u' ', u'*'};
  // Each character is a 16-bit unit, hence the step of 2 bytes.
  for (uint32_t i = 0; i < kCharacterCount; ++i) Board::Store16(f + kCharacters + 2 * i, characters[i]);
  Board::Store32(f + kNumberWords, NewTextOfCharacters(u"zero\none\n").Value());
  // One text holds eight values, each ended by a newline, so a value is found by its line.
  Board::Store32(f + kSpecialNumberValues, NewTextOfCharacters(u"K\n<0.1\nNaN\nNaN\nInf\n-Inf\nInf\n-Inf\n").Value());
  Board::Store32(f + kLettersText, NewTextOfCharacters(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ").Value());
  return object;
}
