#pragma once

#include "app/core/catalogue/catalogue.h"

namespace zorvane {

// The text for a text identifier in the current language, or in the given one. Whatever has
// no text there (a missing language or identifier, or a value that is no identifier at all,
// such as a user program's own name) comes back unchanged.
QString uiText(const Catalogue& catalogue, const QString& index);
QString uiText(const Catalogue& catalogue, const QString& langId, const QString& index);

// The text of an identifier in the current language, or the English wording when the current
// catalogue has none (texts added after older catalogues were published).
QString catalogueText(const Catalogue& catalogue, const QString& id, const QString& english);

} // namespace zorvane
