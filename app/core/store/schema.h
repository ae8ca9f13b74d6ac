#pragma once

#include <QString>

namespace zorvane {

class Database;

// The script that adds whatever table is missing; existing tables are left as they are.
QString schemaScript();

// Runs the schema script as one batch. An error propagates; an open transaction is undone.
void createMissingTables(Database& db);

} // namespace zorvane
