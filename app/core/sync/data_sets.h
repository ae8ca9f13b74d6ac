#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/store/database.h"
#include "app/core/texts/bounded_message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <stop_token>

namespace zorvane {

// What a catalogue load leaves for the window to show.
struct LoadOutcome {
    std::optional<QStringList> languageBox; // new items, when the languages were (re)built
    int languageIndex = 0;
    QStringList libraryBox;
    bool refreshed = false; // a data set was replaced by the service's
};

// A load that was asked to stop (the window closes while a refresh runs) ends with this, its
// open transaction rolled back.
struct LoadStopped : std::exception {
    const char* what() const noexcept override { return "the catalogue load was stopped"; }
};

// The programs table as read on the side.
struct ProgramsRead {
    OrderedMap<OrderedMap<ProgramList>> programs; // library id -> category -> programs
    ProgramNames names;
};

// The two largest tables, each read on a connection and a thread of its own while the load
// reads the others. A table that could not be read there (the file busy or gone) is left out,
// and the load reads it on its own connection. Destroying it waits for the threads.
class ReadAhead {
public:
    ReadAhead(const QString& file, bool readSteps, bool readPrograms);

    // What the thread read; nothing when there was no thread or it failed.
    std::optional<StepTable> takeSteps();
    std::optional<ProgramsRead> takePrograms();

private:
    std::future<std::optional<StepTable>> steps_;
    std::future<std::optional<ProgramsRead>> programs_;
};

// Hands a message to the load, which tells it once it ends, in the language it chose.
using Tell = std::function<void(std::function<UserMessage()> message)>;

// What one load hands each data set.
struct LoadContext {
    Database& db;
    Catalogue& cat;
    ReadAhead& ahead;
    Tell tell;
    QString workspace;         // where the chosen language is remembered
    int languageIndex = 0;     // the language asked for
    bool changeLang = false;   // the user switches languages: the remembered one does not count
    std::stop_token stop = {}; // looked at between data sets and rows
    LoadOutcome outcome = {};  // filled on the way
    // The table as a check read it, on its first row, for the rebuild to go on with. Dropped
    // before a refresh writes the table.
    std::optional<TableReader> checkedTable = {};
};

// One data set of the catalogue service, as a load brings it into memory: refreshed when its
// version differs from the service's (or its table cannot be read), rebuilt from its table when
// memory holds none.
struct DataSet {
    QString name; // in the versions, and in messages
    QString path; // on the service
    // Null, or true when the table must be refreshed whatever its version: its first value
    // cannot be decoded.
    bool (*unreadable)(LoadContext& load);
    // The reply parsed and its rows put in place of the table's, in one transaction, and what
    // memory keeps of it set. False, table and memory untouched, when the reply is unusable
    // (malformed, or without a visible language or a library). Rows that fail on their own are
    // reported together and the other rows still go in; a failure of the database itself
    // (full, read-only, I/O) or a transaction that SQLite ended throws the DatabaseError, the
    // table rolled back. The version is not recorded here.
    bool (*refresh)(LoadContext& load, const QByteArray& body);
    // True when memory holds the data set: refreshed in this load, or kept from an earlier one.
    bool (*held)(const Catalogue& cat);
    // Memory filled from the table; `replaced` when this load's refresh replaced it.
    void (*rebuild)(LoadContext& load, bool replaced);
    // Null, or what the load does once the data set is in memory.
    void (*afterwards)(LoadContext& load, bool replaced);
    // Null when memory keeps the data set from one load to the next; else how it is dropped
    // as a load begins.
    void (*dropAtLoad)(Catalogue& cat);
};

// In the order a load brings them: the language is chosen from the languages, and the texts
// kept are those of the chosen language.
std::span<const DataSet> dataSets();

// Failures that concern one row only; anything else is the database's own trouble.
bool isRowError(const DatabaseError& error);

} // namespace zorvane
