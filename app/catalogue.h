#pragma once

#include "app/ordered_map.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace zorvane {

// The library that holds the user's own programs, and its one category.
inline const QString kUserLibrary = QStringLiteral("4");
inline const QString kUserCategory = QStringLiteral("8889");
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

// A program's frequency steps in order, held compactly: the frequencies as written share one
// text, and each step keeps where its frequency ends and its duration in seconds. A duration
// that is not a whole number is kept as such, for the timing to refuse.
class Steps {
public:
    qsizetype size() const { return qsizetype(steps_.size()); }
    bool empty() const { return steps_.empty(); }
    QStringView value(qsizetype i) const {
        const qsizetype begin = i == 0 ? 0 : steps_[size_t(i - 1)].valueEnd;
        return QStringView(values_).mid(begin, steps_[size_t(i)].valueEnd - begin);
    }
    qint32 duration(qsizetype i) const { return steps_[size_t(i)].duration; }
    bool durationOk(qsizetype i) const { return steps_[size_t(i)].durationOk; }

    // Room for this many more steps and characters of frequencies, so that appending them
    // allocates nothing more.
    void reserve(qsizetype steps, qsizetype valueCharacters);
    void append(QStringView value, qint32 duration, bool durationOk = true);
    // The duration given as text, read as a whole number.
    void append(QStringView value, QByteArrayView durationText);
    void append(QByteArrayView utf8Value, QByteArrayView durationText);
    void append(QByteArrayView utf8Value, qint32 duration, bool durationOk);

private:
    struct Step {
        qint32 valueEnd;
        qint32 duration;
        bool durationOk;
    };
    QString values_;
    std::vector<Step> steps_;
};

// A whole decimal number in 32 bits, with an optional sign; nothing else.
bool parseWholeNumber(QByteArrayView text, qint32* out);
bool parseWholeNumber(QStringView text, qint32* out);

using TextMap = OrderedMap<QString>;            // text identifier -> text
using Category = OrderedMap<ProgramRecord>;     // program id -> record
using LibraryCategories = OrderedMap<Category>; // category key -> programs

// The in-memory catalogue, owned by the main window for the whole run.
struct Catalogue {
    OrderedMap<Language> languages;         // language id -> language
    OrderedMap<TextMap> texts;              // language id -> texts
    OrderedMap<Library> libraries;          // library id -> library
    OrderedMap<LibraryCategories> programs; // library id -> categories -> programs
    OrderedMap<QString> programNames;       // program id -> name (id or text) ";" library id
    OrderedMap<Steps> steps;                // program id -> steps in order
    QString languageId;                     // the current language
    OrderedMap<QString> localVersions;      // data set -> version
    OrderedMap<QString> serviceVersions;    // data set (and "main") -> version
};

} // namespace zorvane
