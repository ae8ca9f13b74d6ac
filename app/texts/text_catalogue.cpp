/*
 * Looks up a catalogue text by index, in the catalogue's current language or in a named one.
 */
#include "app/texts/text_catalogue.h"

namespace zorvane {

QString GetLibItem(const Catalogue& catalogue, const QString& index) {
    return GetLibItem(catalogue, catalogue.languageId, index);
}

QString GetLibItem(const Catalogue& catalogue, const QString& langId, const QString& index) {
    if (const TextMap* texts = catalogue.libraries.find(langId))
        if (const QString* text = texts->find(index))
            return *text;
    // A missing language or index returns the index itself, so callers can test for a gap.
    return index;
}

} // namespace zorvane
