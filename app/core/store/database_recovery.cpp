#include "app/core/store/database_recovery.h"

#include "app/core/store/schema.h"
#include "app/core/store/workspace_setup.h"
#include "link/workspace_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zorvane {

namespace {

struct TableColumns {
    const char* table;
    std::array<const char*, 5> columns; // nullptr where a table has fewer
};

// Every column the program reads or writes, per table.
const TableColumns kTables[] = {
    {"versions", {"name", "version"}},
    {"languages", {"id", "value"}},
    {"libraries", {"id", "lang_id", "value"}},
    {"progs", {"id", "lib_id"}},
    {"groups", {"id", "prog_id", "lib_id1", "lib_id2", "lib_id3"}},
    {"frequences", {"id", "value", "group_id", "duration", "order_id"}},
    {"my_groups", {"id", "prog_id", "name", "name1", "description"}},
    {"my_frequences", {"id", "my_group_id", "value", "duration", "order_id"}},
};

QStringList columnsOf(Database& db, const char* table) {
    QStringList columns;
    Statement info = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (info.step())
        columns << info.text(1).toLower();
    return columns;
}

struct UserRows {
    std::vector<QStringList> programs; // id, prog_id, name, name1, description
    std::vector<QStringList> steps;    // my_group_id, value, duration, order_id
};

// The named columns of a table, in rowid order, as many rows as can be read before the file
// fails. A column the table lacks reads as empty; the first one (the program) must be there.
std::vector<QStringList> readRows(Database& db, const char* table, const QStringList& wanted) {
    std::vector<QStringList> rows;
    try {
        const QStringList present = columnsOf(db, table);
        if (!present.contains(wanted.first()))
            return rows;
        QStringList select;
        for (const QString& column : wanted)
            select << (present.contains(column) ? QLatin1Char('"') + column + QLatin1Char('"')
                                                : QStringLiteral("''"));
        Statement st = db.prepare(QStringLiteral("select %1 from \"%2\" order by rowid")
                                      .arg(select.join(QLatin1Char(',')), QLatin1String(table)));
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < wanted.size(); ++c)
                row << st.text(c);
            rows.push_back(std::move(row));
        }
    } catch (const DatabaseError&) {
        // The damage ends the reading: the rows read before it are what can be saved.
        return rows;
    }
    return rows;
}

UserRows readUserRows(const QString& file) {
    try {
        Database db(file);
        UserRows rows;
        rows.programs =
            readRows(db, "my_groups", {"id", "prog_id", "name", "name1", "description"});
        rows.steps =
            readRows(db, "my_frequences", {"my_group_id", "value", "duration", "order_id"});
        return rows;
    } catch (const DatabaseError&) {
        // A file that does not even open has no rows to save.
        return {};
    }
}

bool holdsTables(Database& db) {
    Statement tables =
        db.prepare(QStringLiteral("select 1 from sqlite_master where type = 'table' limit 1"));
    return tables.step();
}

} // namespace

QString missingColumns(Database& db) {
    for (const TableColumns& t : kTables) {
        const QStringList present = columnsOf(db, t.table);
        for (const char* column : t.columns)
            if (column && !present.contains(QLatin1String(column)))
                return QStringLiteral("table %1 has no column %2")
                    .arg(QLatin1String(t.table), QLatin1String(column));
    }
    return {};
}

QString integrityProblems(const QString& file) {
    try {
        Database db(file, true);
        Statement check = db.prepare(QStringLiteral("PRAGMA quick_check"));
        QStringList problems;
        while (check.step())
            problems << check.text(0);
        return problems == QStringList{QStringLiteral("ok")} ? QString()
                                                             : problems.join(QStringLiteral("; "));
    } catch (const DatabaseError& e) {
        return isDamagedDatabaseError(e) ? QString::fromUtf8(e.what()) : QString();
    }
}

namespace {

// The file as the check saw it, with the day and the machine's start.
QByteArray integrityStamp(const QString& file, const QDate& today) {
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    const QByteArray bootId = boot.open(QIODevice::ReadOnly) ? boot.readAll().trimmed() : "";
    const QFileInfo info(file);
    return today.toString(Qt::ISODate).toLatin1() + '\n' + bootId + '\n' +
           QByteArray::number(info.size()) + '\n' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
}

QString stampFile(const QString& file) {
    return file + QStringLiteral(".checked");
}

} // namespace

bool integrityCheckDue(const QString& file, const QDate& today) {
    QFile stamp;
    if (!link::openForReading(stamp, stampFile(file)))
        return true;
    return stamp.read(4096) != integrityStamp(file, today);
}

void recordIntegrityChecked(const QString& file, const QDate& today) {
    // A stamp that cannot be written only means the next start checks again.
    link::replaceFile(stampFile(file), integrityStamp(file, today));
}

bool isDamagedDatabaseError(const DatabaseError& error) {
    return error.primaryCode() == SQLITE_NOTADB || error.primaryCode() == SQLITE_CORRUPT;
}

QString setDamagedFileAside(const QString& file, const QDate& today) {
    const QString setAsideAs = link::freeEntryName(file + QStringLiteral(".damaged-") +
                                                   today.toString(QStringLiteral("yyyy-MM-dd")));
    if (!link::renameEntry(file, setAsideAs)) {
        const int why = errno;
        throw DatabaseError(
            QCoreApplication::translate("DatabaseRecovery",
                                        "the damaged database could not be moved aside as %1: %2")
                .arg(setAsideAs, QString::fromLocal8Bit(std::strerror(why)))
                .toStdString());
    }
    // A journal left beside the file belongs to it; beside the new file it would be played
    // back into it. Beside the file set aside, it is played back there when that is read.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (link::entryExists(file + QLatin1String(suffix)))
            link::renameEntry(file + QLatin1String(suffix), setAsideAs + QLatin1String(suffix));
    return setAsideAs;
}

DatabaseRecovery replaceDamagedDatabase(const QString& file, const QString& shipped,
                                        const QDate& today) {
    DatabaseRecovery out;
    out.setAsideAs = setDamagedFileAside(file, today);
    const UserRows user = readUserRows(out.setAsideAs);
    QString copyError;
    if (!ensureDatabaseCopy(shipped, file, &copyError))
        throw DatabaseError(
            QCoreApplication::translate("DatabaseRecovery",
                                        "the shipped database %1 could not be copied: %2")
                .arg(shipped, copyError)
                .toStdString());

    Database db(file);
    createMissingTables(db);
    Transaction tx(db);
    Statement program = db.prepare(
        QStringLiteral("insert into my_groups values (:id,:prog_id,:name,:name1,:description)"));
    for (const QStringList& row : user.programs) {
        program.bindAll(row);
        program.execute();
    }
    Statement step = db.prepare(QStringLiteral(
        "insert into my_frequences values (null,:my_group_id,:value,:duration,:order_id)"));
    for (const QStringList& row : user.steps) {
        step.bindAll(row);
        step.execute();
    }
    tx.commit();
    out.userPrograms = int(user.programs.size());
    return out;
}

OpenedDatabase openWorkspaceDatabase(const QString& file, const QString& shipped,
                                     const QDate& today) {
    OpenedDatabase out;
    QString damage;
    try {
        out.db = Database(file);
        // SQLite takes an empty file for a new database; given the tables, it would stay a
        // catalogue without a language for good.
        if (!holdsTables(out.db)) {
            damage =
                QFileInfo(file).size() == 0
                    ? QCoreApplication::translate("DatabaseRecovery", "the file is empty")
                    : QCoreApplication::translate("DatabaseRecovery", "the file holds no table");
        } else {
            createMissingTables(out.db);
            damage = missingColumns(out.db);
        }
    } catch (const DatabaseError& e) {
        if (!isDamagedDatabaseError(e))
            throw;
        damage = QString::fromUtf8(e.what());
    }
    if (!damage.isEmpty())
        out.recovery = reopenReplaced(out.db, file, shipped, today, damage);
    return out;
}

DatabaseRecovery reopenReplaced(Database& db, const QString& file, const QString& shipped,
                                const QDate& today, const QString& damage) {
    db = Database();
    DatabaseRecovery recovery = replaceDamagedDatabase(file, shipped, today);
    recovery.damage = damage;
    db = Database(file);
    createMissingTables(db);
    return recovery;
}

} // namespace zorvane
