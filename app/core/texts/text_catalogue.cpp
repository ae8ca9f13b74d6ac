/*
 * Looks up a text identifier in the catalogue's table for a language, falling back to the
 * identifier itself; the short form uses the catalogue's languageId.
 */
#include "app/core/texts/text_catalogue.h"

namespace zorvane {

QString uiText(const Catalogue& catalogue, const QString& index) {
    return uiText(catalogue, catalogue.languageId, index);
}

QString uiText(const Catalogue& catalogue, const QString& langId, const QString& index) {
    if (const TextTable* texts = catalogue.texts.find(langId))
        if (std::optional<QString> text = texts->find(index))
            return *std::move(text);
    return index;
}

} // namespace zorvane
