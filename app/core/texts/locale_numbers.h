#pragma once

#include <QString>

#include <optional>

namespace zorvane {

// Numbers as the user reads and types them. What is stored (the catalogue, lists, the device's
// texts) keeps its own form, a decimal with a point; only what is shown follows the default
// QLocale, which follows the window's language.

// A decimal as stored or typed: digits with an optional fraction after "." or ",". Nothing
// else: no sign, no exponent, no group separator, digits on both sides of the separator.
std::optional<double> parseDecimal(QStringView text);

// `value` in the current locale, rounded to at most `decimals` places, without trailing zeros
// and without group separators, so that what is shown can be typed back: 0.8 is "0,8" in
// German and "0.8" in English, 64.0 is "64".
QString localeDecimal(double value, int decimals);

// A stored decimal ("727.5") as the current locale writes it ("727,5" in German), its digits
// exactly as stored; a text that is no decimal comes back unchanged.
QString localeDecimalText(const QString& stored);

// A positive decimal as the user types it, with a point or a comma (or the locale's own
// decimal separator) whatever the language, in its stored form: "727,5" gives "727.5". Nothing
// for zero, a sign, an exponent, or a second separator ("1,000.5": a group separator is never
// taken for a decimal one, nor dropped).
std::optional<QString> typedPositiveDecimal(QStringView typed);

} // namespace zorvane
