#pragma once

#include "app/core/catalogue/id_index.h"
#include "app/core/catalogue/ordered_map.h"
#include "app/core/catalogue/step_table.h"
#include "link/text_ids.h"

#include <QString>
#include <QStringList>

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace zorvane {

// The library that holds the user's own programs, and its one category.
inline const QString kUserLibrary = QStringLiteral("4");
inline const QString kUserCategory = QLatin1String(texts::UserCategory);
inline constexpr int kFirstUserProgramId = 10000;
// The language of the program labels written to the device whenever the user's language is
// not Russian ("1").
inline const QString kDeviceLabelLanguage = QStringLiteral("2");

struct Language {
    QString id;
    QString name;
};

struct Library {
    QString id;
    QString nameId; // text identifier of the library's name
};

// A program of the catalogue (name by text identifier) or of the user (name as typed).
struct ProgramRecord {
    bool user = false;
    QString nameId;  // catalogue: text identifier of the name
    QString extraId; // catalogue: a further text identifier, kept but not shown
    QString name;    // user: name, short name and description as typed
    QString shortName;
    QString description;
};

// The texts of one language, kept back to back in one buffer and looked up by identifier; of
// an identifier given twice, the first text is kept. Identifiers that are numbers, nearly all of
// them, are looked up as numbers.
class TextTable {
public:
    void append(const QString& id, QStringView text);
    void append(qint64 id, QStringView text);
    std::optional<QString> find(QStringView id) const;
    bool contains(QStringView id) const { return ids_.find(id) >= 0; }
    qsizetype size() const { return qsizetype(ends_.size()); }
    bool isEmpty() const { return ends_.empty(); }
    // The identifiers, in the order their texts were added.
    QStringList ids() const;
    // Gives back the room kept for further texts.
    void squeeze();

private:
    template <typename Id> void add(const Id& id, QStringView text);

    QString characters_;       // every text, back to back
    std::vector<qint32> ends_; // where each text ends in characters_
    IdIndex ids_;              // identifier -> position in ends_
};

// Each program's name as the catalogue shows it: a text identifier for a catalogue program, the
// name as typed for a user's own. Only what stands before a first ";" is a name.
class ProgramNames {
public:
    // Gives the program this name in place of any it had.
    void set(const QString& programId, const QString& name);
    std::optional<QString> find(QStringView programId) const;
    bool contains(QStringView programId) const { return ids_.find(programId) >= 0; }
    qsizetype size() const { return qsizetype(names_.size()); }
    // The ids, in the order they were first named.
    QStringList programIds() const { return ids_.ids(size()); }

private:
    IdIndex ids_;               // program id -> position in names_
    std::vector<qint64> names_; // kept in texts_
    CompactTexts texts_;
};

// The programs of one category in catalogue order, each under its id (an id may come twice).
// Kept compactly: identifiers written as numbers take no text of their own, and only records
// that have them keep names and a description. Entries are handed out as (id, record) pairs
// made on the way.
class ProgramList {
public:
    using Entry = std::pair<QString, ProgramRecord>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Entry;

        Iterator(const ProgramList* list, qsizetype position) : list_(list), position_(position) {}
        Entry operator*() const { return list_->at(position_); }
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return position_ == other.position_; }

    private:
        const ProgramList* list_;
        qsizetype position_;
    };

    bool isEmpty() const { return entries_.empty(); }
    qsizetype size() const { return qsizetype(entries_.size()); }
    void append(const QString& id, const ProgramRecord& record);
    Entry at(qsizetype position) const;
    // Gives back the room kept for further entries.
    void squeeze();

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    struct Stored {
        qint64 id; // the identifiers kept in texts_
        qint64 nameId;
        qint64 extraId;
        qint32 typed; // position of the names and description in typed_, or -1
        bool user;
    };
    struct Typed {
        QString name;
        QString shortName;
        QString description;
    };
    std::vector<Stored> entries_;
    CompactTexts texts_;
    std::vector<Typed> typed_;
};

// The in-memory catalogue, owned by the main window for the whole run.
struct Catalogue {
    OrderedMap<Language> languages; // language id -> language
    OrderedMap<TextTable> texts;    // language id -> texts
    OrderedMap<Library> libraries;  // library id -> library
    // library id -> category (by the text identifier of its name) -> programs
    OrderedMap<OrderedMap<ProgramList>> programs;
    ProgramNames programNames;
    StepTable steps;                     // program id -> steps in order
    QString languageId;                  // the current language
    OrderedMap<QString> localVersions;   // data set -> version
    OrderedMap<QString> serviceVersions; // data set (and "main") -> version
};

// Gives the memory a catalogue's load freed back to the system. The load reads on threads of
// its own, each allocating from an arena of its own, and what it frees there (rows read, texts
// decoded, the previous catalogue) would otherwise stay resident for the whole run. Call it
// once a load's catalogue has been taken in.
void releaseFreedMemory();

} // namespace zorvane
