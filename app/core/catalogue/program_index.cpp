/*
 * Builds the tree's model of the catalogue and its searches. On construction ProgramIndex records
 * only each library's id and the ordinal of its first program, counting the programs of earlier
 * libraries. build fills a library's categories and captions on first use, so ordinals don't
 * depend on which library is opened first. search matches a lower-cased substring of the caption,
 * and its second form also merges frequency matches by ordinal. makeNodeRecord packs a program
 * into one ';'-separated text, and programDetails turns it back, with the steps, into a details
 * text.
 */
#include "app/core/catalogue/program_index.h"

#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QLocale>

namespace zorvane {

QStringList recordFields(QStringView text) {
    QStringList fields;
    QString field;
    bool quoted = false;
    // Empty fields are dropped, so "a;;b" gives two fields.
    const auto endField = [&] {
        if (!field.isEmpty())
            fields << field;
        field.clear();
    };
    for (const QChar c : text) {
        // Quotes toggle quoting and are kept in the field. "\"a;b\";c" gives "\"a;b\"" and "c".
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted &&
                 (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            endField();
            continue;
        }
        field += c;
    }
    endField();
    return fields;
}

QString foldedName(QStringView name) {
    // The needle and each caption are folded the same way, so a search ignores letter case.
    return name.toString().toLower();
}

ProgramIndex::ProgramIndex(const Catalogue& cat) : cat_(&cat) {
    libraries_.reserve(size_t(cat.programs.size()));
    for (const auto& [libraryId, categories] : cat.programs) {
        if (!byId_.contains(libraryId)) // lookups answer the first of duplicate ids
            byId_.insert(libraryId, libraries_.size());
        libraries_.push_back(Library{libraryId, {}});
        // With libraries of 3 and 5 programs, their first ordinals are 0 and 3.
        firstOrdinal_.push_back(programCount_);
        for (const auto& [categoryKey, programs] : categories)
            programCount_ += qint32(programs.size());
    }
    built_.assign(libraries_.size(), false);
}

void ProgramIndex::build(size_t position) const {
    if (built_[position])
        return;
    // The flag is set before filling, so a call during the fill returns at once.
    built_[position] = true;
    const Catalogue& cat = *cat_;
    const OrderedMap<ProgramList>& categories = cat.programs.at(qsizetype(position)).second;
    Library& library = libraries_[position];
    library.categories.reserve(size_t(categories.size()));
    qint32 ordinal = firstOrdinal_[position];
    for (const auto& [categoryKey, programs] : categories) {
        Category& category =
            library.categories.emplace_back(Category{uiText(cat, categoryKey), {}});
        category.programs.reserve(size_t(programs.size()));
        for (const auto& [programId, record] : programs) {
            // A user's program shows its typed name; a catalogue program shows the text its name
            // identifier stands for.
            QString caption = uiText(cat, record.user ? record.name : record.nameId);
            QString folded = foldedName(caption);
            category.programs.push_back({programId, std::move(caption), std::move(folded),
                                         record.user, record.user ? record.description : QString(),
                                         ordinal++});
        }
    }
}

const std::vector<ProgramIndex::Library>& ProgramIndex::libraries() const {
    // Every library is built first, so the returned vector is complete.
    for (size_t position = 0; position < libraries_.size(); ++position)
        build(position);
    return libraries_;
}

const ProgramIndex::Library* ProgramIndex::library(const QString& id) const {
    const auto it = byId_.constFind(id);
    if (it == byId_.cend())
        return nullptr;
    build(*it);
    return &libraries_[*it];
}

std::vector<ProgramIndex::Match> ProgramIndex::search(QStringView text) const {
    const QString needle = foldedName(text);
    std::vector<Match> matches;
    for (const Library& library : libraries()) {
        for (const Category& category : library.categories) {
            Match match{&category, {}, {}};
            for (const Program& program : category.programs)
                if (program.folded.contains(needle))
                    match.programs.push_back(&program);
            if (!match.programs.empty())
                matches.push_back(std::move(match));
        }
    }
    return matches;
}

std::vector<ProgramIndex::Match> ProgramIndex::search(QStringView text,
                                                      const std::vector<StepMatch>& byStep) const {
    const QString needle = foldedName(text);
    std::vector<Match> matches;
    // Both walk the programs in ordinal order, so the step matches are met as the walk goes.
    auto next = byStep.cbegin();
    for (const Library& library : libraries()) {
        for (const Category& category : library.categories) {
            Match match{&category, {}, {}};
            for (const Program& program : category.programs) {
                qint32 step = -1;
                // byStep comes in ordinal order, as FrequencyIndex::find gives it, and the walk
                // also rises through ordinals. Matches for ordinals not met are skipped past.
                while (next != byStep.cend() && next->ordinal < program.ordinal)
                    ++next;
                if (next != byStep.cend() && next->ordinal == program.ordinal)
                    step = (next++)->step;
                // Here an empty needle matches no caption, so only step matches are listed. The
                // first search has no such guard and lists every program for an empty text.
                if (step < 0 && (needle.isEmpty() || !program.folded.contains(needle)))
                    continue;
                match.programs.push_back(&program);
                // steps runs parallel to programs, with -1 for a match by name only.
                match.steps.push_back(step);
            }
            if (!match.programs.empty())
                matches.push_back(std::move(match));
        }
    }
    return matches;
}

NodeRecord makeNodeRecord(const QString& categoryCaption, const ProgramIndex::Program& program) {
    const QLatin1Char sep(';');
    NodeRecord record;
    record.programId = program.id;
    // The 3 covers up to three separators.
    record.text.reserve(categoryCaption.size() + program.caption.size() + program.id.size() +
                        program.description.size() + 3);
    record.text += categoryCaption;
    record.text += sep;
    record.text += program.caption;
    record.text += sep;
    record.text += program.id;
    if (program.user) {
        record.text += sep;
        // Only a user's program gets a description, and programDetails finds it from this offset.
        record.descriptionAt = record.text.size();
        record.text += program.description;
    }
    return record;
}

QString programDetails(const Catalogue& cat, const QString& caption, const NodeRecord& record) {
    const std::optional<Steps> steps = cat.steps.find(record.programId);
    if (!steps)
        return {};
    // Where the locale writes decimals with a comma, the frequencies are set apart otherwise.
    const QString between = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral("; ")
                                                                           : QStringLiteral(", ");
    QString values;
    for (qsizetype i = 0; i < steps->size(); ++i) {
        if (i > 0)
            values += between;
        values += localeDecimalText(steps->value(i));
    }
    QString description;
    if (record.descriptionAt >= 0) {
        QString text = record.text.mid(record.descriptionAt);
        // Apostrophes are removed, and only the first field is kept. The description therefore
        // ends at its first unquoted ';' or line break.
        text.remove(QLatin1Char('\''));
        description = recordFields(text).value(0);
    }
    if (description.isEmpty())
        description = uiText(cat, texts::NoDescription);

    const auto line = [&](const char* id, const QString& value) {
        return uiText(cat, QLatin1String(id)) + QStringLiteral(": ") + value +
               QStringLiteral("\r\n");
    };
    // The result is four "label: value" lines, each ended by "\r\n".
    return line(texts::DetailsProgram, caption) +
           line(texts::DetailsStepCount, QString::number(steps->size())) +
           line(texts::DetailsFrequencies, values) + line(texts::DetailsDescription, description);
}

} // namespace zorvane
