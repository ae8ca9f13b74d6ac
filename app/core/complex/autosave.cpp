/*
 * Saves and restores the session's work in progress as one compact JSON file in the workspace.
 * AutosaveStore::save writes the complex list, the composition and any program being typed in.
 * load parses the file with simdjson on demand; on unreadable content it renames the file with
 * ".damaged" and throws ComplexError, and it moves a file holding more complexes than a list takes
 * to a dated name. AutosaveWriter runs the saves on its own thread: submit replaces the one
 * pending state, run writes it and reports errors through failed, and flush waits until nothing is
 * pending or being written.
 */
#include "app/core/complex/autosave.h"

#include "app/core/complex/complex_list.h"
#include "link/workspace_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace zorvane {

namespace {

// 2 added the user's own program being typed in; 1 is still read.
constexpr int kFormat = 2;

using simdjson::ondemand::json_type;
using simdjson::ondemand::value;

// Content that is not what this store writes.
struct Unreadable {
    // Left empty when there is no particular reason; load then reports "unknown content".
    QString why;
};

// Any value that isn't a string throws Unreadable with no reason.
QString text(value v) {
    if (v.type().value() != json_type::string)
        throw Unreadable{};
    const std::string_view s = v.get_string().value();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A complex is the array of its six cells, in the order of the list's columns.
QJsonArray complexCells(const ComplexRow& row) {
    return {row.name, row.count, row.time, row.divisor, row.ids, row.pauses};
}

// The cells must be exactly six strings; a seventh is refused as soon as it appears, without being
// read.
ComplexRow complexFromCells(value v) {
    if (v.type().value() != json_type::array)
        throw Unreadable{QStringLiteral("a complex of the list cannot be read")};
    QStringList cells;
    for (value cell : v.get_array()) {
        if (cells.size() == 6 || cell.type().value() != json_type::string)
            throw Unreadable{QStringLiteral("a complex of the list cannot be read")};
        cells << text(cell);
    }
    if (cells.size() != 6)
        throw Unreadable{QStringLiteral("a complex of the list cannot be read")};
    return ComplexRow{cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
}

// Both "id" and "pause" are required, and other keys are ignored. The pause must be whole and no
// larger in size than int's maximum, so 3.0 gives 3 while 2.5 is refused. The item's first member
// is left empty.
Composition::Item compositionItem(value v) {
    const Unreadable unreadable{QStringLiteral("a program of the composition cannot be read")};
    if (v.type().value() != json_type::object)
        throw unreadable;
    QString id;
    std::optional<int> pause;
    for (simdjson::ondemand::field field : v.get_object()) {
        const std::string_view key = field.unescaped_key().value();
        value member = field.value();
        if (key == "id" && member.type().value() == json_type::string) {
            id = text(member);
        } else if (key == "pause" && member.type().value() == json_type::number) {
            const double number = member.get_double().value();
            if (std::trunc(number) != number || std::abs(number) > std::numeric_limits<int>::max())
                throw unreadable;
            pause = int(number);
        }
    }
    if (id.isEmpty() || !pause)
        throw unreadable;
    return {QString(), id, *pause};
}

// Unlike a composition item, no key is required here. Each step must be an array of exactly two
// strings, the value and then the duration.
UserProgram programFrom(value v) {
    const Unreadable unreadable{QStringLiteral("the program being typed in cannot be read")};
    if (v.type().value() != json_type::object)
        throw unreadable;
    UserProgram program;
    for (simdjson::ondemand::field field : v.get_object()) {
        const std::string_view key = field.unescaped_key().value();
        value member = field.value();
        if (key == "name")
            program.name = text(member);
        else if (key == "shortName")
            program.shortName = text(member);
        else if (key == "description")
            program.description = text(member);
        else if (key == "steps") {
            if (member.type().value() != json_type::array)
                throw unreadable;
            for (value step : member.get_array()) {
                QStringList cells;
                for (value cell : step.get_array())
                    cells << text(cell);
                if (cells.size() != 2)
                    throw unreadable;
                program.rows.push_back({cells[0], cells[1]});
            }
        }
    }
    return program;
}

} // namespace

AutosaveStore::AutosaveStore(QString workspace) : workspace_(std::move(workspace)) {}

// workspace_ is used as a plain prefix, so it must end with a separator for the file to land
// inside it.
QString AutosaveStore::path() const {
    return workspace_ + QStringLiteral("autosave.json");
}

void AutosaveStore::setAside() const {
    if (link::entryExists(path()))
        link::renameEntry(path(), path() + QStringLiteral(".damaged"));
}

// Composition items are saved with id and pause only, matching compositionItem, which rebuilds
// them without their first member.
void AutosaveStore::save(const WorkInProgress& work) const {
    QJsonArray list;
    for (const ComplexRow& row : work.list)
        list.append(complexCells(row));
    QJsonArray composition;
    for (const Composition::Item& item : work.composition)
        composition.append(
            QJsonObject{{QStringLiteral("id"), item.id}, {QStringLiteral("pause"), item.pause}});
    QJsonObject state{{QStringLiteral("format"), kFormat},
                      {QStringLiteral("list"), list},
                      {QStringLiteral("listFile"), work.listFile},
                      {QStringLiteral("listModified"), work.listModified},
                      {QStringLiteral("complexName"), work.complexName},
                      {QStringLiteral("composition"), composition}};
    // "programEditor" is written only while a program is being typed in; load leaves it unset when
    // the key is absent.
    if (const std::optional<UserProgram>& program = work.programEditor) {
        QJsonArray steps;
        for (const FrequencyRow& step : program->rows)
            steps.append(QJsonArray{step.value, step.duration});
        state.insert(QStringLiteral("programEditor"),
                     QJsonObject{{QStringLiteral("name"), program->name},
                                 {QStringLiteral("shortName"), program->shortName},
                                 {QStringLiteral("description"), program->description},
                                 {QStringLiteral("steps"), steps}});
    }
    const QByteArray bytes = QJsonDocument(state).toJson(QJsonDocument::Compact);
    QString error;
    // A write failure becomes a ComplexError that names the path and the reason.
    if (!link::replaceFile(path(), bytes, &error))
        throw ComplexError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(path(), error).toStdString());
}

// A missing file means there is no saved work, not an error. damaged always throws, so none of its
// calls below return.
std::optional<WorkInProgress> AutosaveStore::load(const QDate& today) const {
    if (!link::entryExists(path()))
        return std::nullopt;
    const auto damaged = [&](const QString& why) {
        setAside();
        throw ComplexError(why.toStdString());
    };
    QFile stateFile;
    if (QString openError; !link::openForReading(stateFile, path(), &openError))
        damaged(openError);
    // Read straight into the parser's padded buffer: a long file is in memory once.
    simdjson::padded_string json(size_t(std::max<qint64>(stateFile.size(), 0)));
    if (json.size() > 0 && !json.data())
        damaged(QStringLiteral("too large to be read"));
    // A short read is treated like damaged content.
    if (stateFile.read(json.data(), qint64(json.size())) != qint64(json.size()))
        damaged(stateFile.errorString());
    stateFile.close();

    WorkInProgress work;
    qsizetype complexes = 0;
    try {
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(json);
        if (document.type().value() != json_type::object)
            throw Unreadable{};
        std::optional<int> format;
        bool hasList = false, hasComposition = false;
        for (simdjson::ondemand::field field : document.get_object()) {
            const std::string_view key = field.unescaped_key().value();
            value member = field.value();
            if (key == "format") {
                if (member.type().value() == json_type::number) {
                    const double number = member.get_double().value();
                    // Only formats 1 to kFormat are accepted; any other value or type leaves
                    // format unset, and the whole file is refused below.
                    if (number >= 1 && number <= kFormat)
                        format = int(number);
                }
            } else if (key == "list") {
                if (member.type().value() != json_type::array)
                    throw Unreadable{};
                hasList = true;
                // Past the bound the complexes are only counted, never read.
                for (value row : member.get_array()) {
                    // complexes counts every entry, but only the first kMaxRows are parsed, so
                    // entries past the bound are not even checked.
                    if (complexes++ < ComplexList::kMaxRows)
                        work.list.push_back(complexFromCells(row));
                }
            } else if (key == "listFile") {
                work.listFile = text(member);
            } else if (key == "listModified") {
                // Anything other than a true boolean reads as false.
                work.listModified =
                    member.type().value() == json_type::boolean && member.get_bool().value();
            } else if (key == "complexName") {
                work.complexName = text(member);
            } else if (key == "composition") {
                if (member.type().value() != json_type::array)
                    throw Unreadable{};
                hasComposition = true;
                for (value item : member.get_array()) {
                    // The composition has a hard cap: unlike the list, more than kRows items makes
                    // the whole file unreadable.
                    if (work.composition.size() >= size_t(Composition::kRows))
                        throw Unreadable{
                            QStringLiteral("a program of the composition cannot be read")};
                    work.composition.push_back(compositionItem(item));
                }
            } else if (key == "programEditor") {
                work.programEditor = programFrom(member);
            }
        }
        // "format", "list" and "composition" are the only keys the file must have.
        if (!format || !hasList || !hasComposition)
            throw Unreadable{};
    } catch (const Unreadable& e) {
        // Both kinds of failure go through damaged, which sets the file aside and throws
        // ComplexError with the reason.
        damaged(e.why.isEmpty() ? QStringLiteral("unknown content") : e.why);
    } catch (const simdjson::simdjson_error& e) {
        damaged(QString::fromUtf8(e.what()));
    }

    // With a bound of 100 and 105 complexes in the file, the notice says 100 came back and 5 were
    // left out.
    if (complexes > ComplexList::kMaxRows) {
        // The whole of it stays where the user can find it; the next save keeps what came back.
        const QString aside = link::freeEntryName(path() + QStringLiteral(".set-aside-") +
                                                  today.toString(QStringLiteral("yyyy-MM-dd")));
        // When the rename fails the file stays at path(), and the next save replaces it, losing
        // the extra complexes; the notice tells the user so.
        const bool moved = link::renameEntry(path(), aside);
        work.notice =
            (moved ? QCoreApplication::translate(
                         "AutosaveStore",
                         "The work of the last session held %1 complexes; a list takes at most "
                         "%2, so only the first %2 came back and the other %3 were left out. The "
                         "whole of it was set aside as %4.")
                   : QCoreApplication::translate(
                         "AutosaveStore",
                         "The work of the last session held %1 complexes; a list takes at most "
                         "%2, so only the first %2 came back and the other %3 were left out. "
                         "%4 could not be set aside and will be replaced."))
                .arg(complexes)
                .arg(ComplexList::kMaxRows)
                .arg(complexes - ComplexList::kMaxRows)
                .arg(QDir::toNativeSeparators(moved ? aside : path()));
    }
    return work;
}

AutosaveWriter::AutosaveWriter(AutosaveStore store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

// stopping_ is set under the lock so that run can't miss it between checking and waiting. The join
// waits for any pending write to finish.
AutosaveWriter::~AutosaveWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

// Only the latest state is kept: a submit made before the thread picks up the previous one
// replaces it. The thread is started on the first submit, under the lock, so only one is ever
// started.
void AutosaveWriter::submit(WorkInProgress work) {
    {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(work);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

// Returns at once when nothing was submitted; otherwise it waits until the thread has taken and
// written everything handed over.
void AutosaveWriter::flush() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_ && !writing_; });
}

void AutosaveWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // What was handed over last is written before the end.
        if (!pending_)
            return;
        // The work is taken and writing_ is set under one lock, so flush can never see both empty
        // in the middle of a write. The lock is released during the save so submit isn't blocked.
        const WorkInProgress work = *std::exchange(pending_, std::nullopt);
        writing_ = true;
        lock.unlock();
        QString error;
        try {
            store_.save(work);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (!error.isEmpty())
            Q_EMIT failed(error);
        lock.lock();
        writing_ = false;
        // done_ is notified only when nothing new arrived during the write; otherwise the loop
        // writes that state first.
        if (!pending_)
            done_.notify_all();
    }
}

} // namespace zorvane
