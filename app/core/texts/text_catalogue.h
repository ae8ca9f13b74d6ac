#pragma once

#include "app/core/catalogue/catalogue.h"

namespace zorvane {

// The text for a text identifier in the current language, or in the given one. Whatever has
// no text there (a missing language or identifier, or a value that is no identifier at all,
// such as a user program's own name) comes back unchanged.
QString uiText(const Catalogue& catalogue, const QString& index);
QString uiText(const Catalogue& catalogue, const QString& langId, const QString& index);

} // namespace zorvane
