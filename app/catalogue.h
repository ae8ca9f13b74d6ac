#pragma once

#include "app/ordered_map.h"

#include <QSet>
#include <QString>

#include <vector>

namespace zorvane {

// The library that holds the user's own programs, and its one category.
inline const QString kUserLibrary = QStringLiteral("4");
inline const QString kUserCategory = QStringLiteral("8889");
inline constexpr int kFirstUserProgramId = 10000;

struct Language {
    QString id;
    QString name;
};

struct Library {
    QString id;
    QString libId; // text identifier of the library's name
};

// A program of the catalogue (name by text identifier) or of the user (name as typed).
struct ProgramRecord {
    bool user = false;
    QString libId2; // catalogue: text identifier of the name
    QString libId3; // catalogue: a further text identifier, kept but not shown
    QString name;   // user: name, short name and description as typed
    QString name1;
    QString description;
};

// One frequency step; every field is kept as the text it came as.
struct Step {
    QString value;
    QString duration;
    QString orderId;
};

using TextMap = OrderedMap<QString>;        // text identifier -> text
using Category = OrderedMap<ProgramRecord>; // program id -> record
using LibraryGroups = OrderedMap<Category>; // category key -> programs
using Steps = std::vector<Step>;

// The in-memory catalogue, owned by the main window for the whole run.
struct Catalogue {
    OrderedMap<Language> languages;   // language id -> language
    OrderedMap<TextMap> libraries;    // language id -> texts
    OrderedMap<Library> programs;     // library id -> library
    OrderedMap<LibraryGroups> groups; // library id -> categories
    OrderedMap<QString> groupsName;   // program id -> name (id or text) ";" library id
    OrderedMap<Steps> frequences;     // program id -> steps in order
    QString languageId;
    OrderedMap<QString> versionsLocal;  // data set -> version
    OrderedMap<QString> versionsRemote; // data set (and "main") -> version
};

// Shares equal short texts (durations, positions, frequencies) so that a large catalogue
// holds each distinct text once.
class TextPool {
public:
    QString get(const QString& text) {
        const auto it = texts_.constFind(text);
        if (it != texts_.cend())
            return *it;
        texts_.insert(text);
        return text;
    }

private:
    QSet<QString> texts_;
};

} // namespace zorvane
