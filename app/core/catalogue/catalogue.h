#pragma once

#include "app/core/catalogue/ordered_map.h"
#include "link/text_ids.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <iterator>
#include <optional>
#include <string>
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

// Identifiers to positions. An identifier written as a number is kept as that number, which
// needs no text of its own; "7" and "07" stay two identifiers.
class IdIndex {
public:
    qint32 find(QStringView id) const; // -1 when unknown
    qint32 find(qint64 id) const { return numbers_.value(id, -1); }
    // Gives an identifier not yet known this position; a known one keeps its own. Answers the
    // identifier's position.
    qint32 insert(QStringView id, qint32 position);
    qint32 insert(qint64 id, qint32 position);
    // The identifiers by position, for positions 0 to count - 1.
    QStringList ids(qsizetype count) const;

private:
    QHash<qint64, qint32> numbers_;
    QHash<QString, qint32> texts_;
};

// Texts kept as compactly as they can be, each as one number: a text written as a number (as
// `IdIndex` reads them) is kept as that number, any other in a list of its own.
class CompactTexts {
public:
    qint64 keep(QStringView text);
    QString text(qint64 kept) const;
    void squeeze() { others_.squeeze(); }

private:
    // Numbers kept have at most 18 digits, far below this mark of a text in others_.
    static constexpr qint64 kOther = qint64(1) << 62;
    QStringList others_;
};

class StepTable;

// One program's frequency steps in order, as its catalogue holds them. A duration that is not
// a whole number is kept as such, for the timing to refuse. Valid while the table is unchanged.
class Steps {
public:
    qsizetype size() const { return count_; }
    bool empty() const { return count_ == 0; }
    QString value(qsizetype i) const;
    QByteArrayView valueUtf8(qsizetype i) const;
    qint32 duration(qsizetype i) const;
    bool durationOk(qsizetype i) const;

private:
    friend class StepTable;
    Steps(const StepTable& table, qint32 first, qint32 count)
        : table_(&table), first_(first), count_(count) {}
    const StepTable* table_;
    qint32 first_;
    qint32 count_;
};

// A step as it is put into the table.
struct NewStep {
    QString value;
    qint32 duration = 0;
    bool durationOk = true;
};

// The frequency steps of every program, in one store: each step keeps where its frequency, as
// written, ends in one shared text and its duration in seconds; each program the range of its
// steps. Ids that are numbers, nearly all of them, are looked up as numbers.
class StepTable {
public:
    class Builder;

    std::optional<Steps> find(QStringView programId) const;
    bool contains(QStringView programId) const { return slots_.find(programId) >= 0; }
    qsizetype programCount() const { return qsizetype(programs_.size()); }
    qsizetype stepCount() const { return qsizetype(steps_.size()); }
    bool isEmpty() const { return programs_.empty(); }
    // The ids of the programs with steps, in the order they were added.
    QStringList programIds() const;

    // Gives the program these steps in place of any it had.
    void setProgram(const QString& programId, const std::vector<NewStep>& steps);

private:
    friend class Steps;
    struct Step {
        qint32 valueEnd; // in values_; the value begins where the one before ends
        qint32 duration;
    };
    struct Range {
        qint32 first;
        qint32 count;
    };
    // The position of this program in programs_, added when new.
    template <typename Id> qint32 slotFor(const Id& programId);
    void appendStep(QByteArrayView utf8Value, qint32 duration, bool durationOk);

    std::string values_; // every frequency as written, UTF-8, back to back
    std::vector<Step> steps_;
    std::vector<qint32> notWholeNumbers_; // steps whose duration is no whole number, ascending
    std::vector<Range> programs_;
    IdIndex slots_; // program id -> position in programs_
};

// Builds a table from steps that come program after program or mixed: each program's steps
// keep the order they came in, programs the order of their first step. Steps that come program
// after program, as the catalogue's do, are stored where they stay.
class StepTable::Builder {
public:
    // Steps added go after those the table already has.
    explicit Builder(StepTable start = {});
    // Room for this many more steps and bytes of frequencies, so that adding them moves
    // nothing.
    void reserve(qsizetype steps, qsizetype valueBytes);
    void add(qint64 programId, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    void add(QStringView programId, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    // The duration as text, read as a whole number.
    void add(QStringView programId, QByteArrayView utf8Value, QByteArrayView durationText);
    StepTable finish();

private:
    void addToSlot(qint32 slot, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    void mix();
    StepTable table_;
    // Once a program's steps are interrupted by another's: the program of every step so far.
    std::vector<qint32> stepSlots_;
    bool mixed_ = false;
    qint32 lastSlot_ = -1;
    qint64 lastNumber_ = 0;
};

// A whole decimal number in 32 bits, with an optional sign; nothing else.
bool parseWholeNumber(QByteArrayView text, qint32* out);
bool parseWholeNumber(QStringView text, qint32* out);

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

using TextMap = TextTable;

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

using Category = ProgramList;                   // program id -> record
using LibraryCategories = OrderedMap<Category>; // category key -> programs

// The in-memory catalogue, owned by the main window for the whole run.
struct Catalogue {
    OrderedMap<Language> languages;         // language id -> language
    OrderedMap<TextMap> texts;              // language id -> texts
    OrderedMap<Library> libraries;          // library id -> library
    OrderedMap<LibraryCategories> programs; // library id -> categories -> programs
    ProgramNames programNames;
    StepTable steps;                     // program id -> steps in order
    QString languageId;                  // the current language
    OrderedMap<QString> localVersions;   // data set -> version
    OrderedMap<QString> serviceVersions; // data set (and "main") -> version
};

} // namespace zorvane
