/*
 * Builds the SQL script that creates the catalogue's eight tables where they are missing, and runs
 * it on a connection. The script opens a transaction, creates each table only if it is absent, and
 * commits, so an existing table keeps its columns and rows. createMissingTables runs it as one
 * batch and undoes a transaction that a failing statement left open.
 */
#include "app/core/store/schema.h"

#include "app/core/store/database.h"

#include <QStringList>

namespace zorvane {

QString schemaScript() {
    // Built once, on the first call. Each statement gets a semicolon, COMMIT included, so the
    // result is one batch that the database runs in order.
    static const QStringList statements = {
        QStringLiteral("BEGIN TRANSACTION"),
        QStringLiteral("CREATE table IF NOT EXISTS `versions` (  `id`\tINTEGER NOT NULL PRIMARY "
                       "KEY AUTOINCREMENT UNIQUE,  `name`\tTEXT NOT NULL,  `version`\tTEXT NOT "
                       "NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"progs\" (  `id`\tINTEGER NOT NULL,  "
                       "`lib_id`\tINTEGER NOT NULL,  PRIMARY KEY(`id`))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"my_groups\" (  `id`\tINTEGER NOT NULL,  "
                       "`prog_id`\tINTEGER,  `name`\tTEXT,  `name1`\tTEXT,  `description`\tTEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"my_frequences\" (  `id`\tINTEGER NOT NULL "
                       "PRIMARY KEY AUTOINCREMENT UNIQUE,  `my_group_id`\tINTEGER NOT NULL,  "
                       "`value`\tINTEGER NOT NULL,  `duration`\tINTEGER NOT NULL,  "
                       "`order_id`\tINTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"libraries\" (  `id`\tINTEGER NOT NULL,  "
                       "`value`\tTEXT NOT NULL,  `lang_id`\tINTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"languages\" (  `id`\tINTEGER NOT NULL,  "
                       "`value`\tTEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"groups\" (  `prog_id`\tINTEGER NOT NULL,  "
                       "`id`\tINTEGER NOT NULL,  `lib_id1`\tINTEGER NOT NULL,  `lib_id2`\tINTEGER "
                       "NOT NULL,  `lib_id3`\tINTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"frequences\" (  `id`\tINTEGER NOT NULL,  "
                       "`value`\tTEXT,  `group_id`\tINTEGER,  `duration`\tINTEGER,  "
                       "`order_id`\tINTEGER,  PRIMARY KEY(`id`))"),
        QStringLiteral("COMMIT"),
    };
    QString script;
    for (const QString& s : statements)
        script += s + QLatin1Char(';');
    return script;
}

void createMissingTables(Database& db) {
    try {
        db.exec(schemaScript());
    } catch (const DatabaseError&) {
        // A statement that fails after BEGIN leaves the transaction open; rolling it back undoes
        // the tables this run created and takes the connection out of the transaction before the
        // error goes on.
        if (db.inTransaction())
            db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace zorvane
