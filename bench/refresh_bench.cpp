// Full refresh of the five data sets of the large catalogue from the reference service on
// loopback, against its floor: fetching the replies, parsing them, and inserting every row as
// the bytes it came in with one prepared statement per table inside one transaction. That is
// the cheapest way: each byte is fetched, parsed and written once, and nothing else is done.

#include "bench_support.h"

#include "app/core/store/database.h"
#include "app/core/store/schema.h"
#include "app/core/sync/catalogue_sync.h"
#include "app/core/sync/service_client.h"
#include "app/core/texts/stored_text.h"

#include <QTemporaryDir>

#include <simdjson.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Walks a whole reply, reading every scalar; collects the rows each table would get.
void walk(simdjson::ondemand::value value, std::vector<std::string>& path,
          std::map<std::string, std::vector<Row>>& rows, const std::string& dataSet) {
    // Only objects yield rows; a value of any other kind at this level adds nothing. Each object
    // that holds scalars becomes one row under its data set, and objects nested in it become rows
    // of their own.
    if (value.type() == simdjson::ondemand::json_type::object) {
        Row scalars;
        for (simdjson::ondemand::field field : value.get_object()) {
            // The key stays on the path while its child is read, so a nested object's row begins
            // with every key that leads to it.
            path.emplace_back(field.unescaped_key().value());
            simdjson::ondemand::value child = field.value();
            if (child.type() == simdjson::ondemand::json_type::object) {
                walk(child, path, rows, dataSet);
            } else if (child.type() == simdjson::ondemand::json_type::string) {
                scalars.emplace_back(child.get_string().value());
            } else {
                // Numbers, booleans and nulls are kept as their JSON text, unconverted, so they
                // reach the database as the bytes the reply sent.
                scalars.emplace_back(child.raw_json_token());
            }
            path.pop_back();
        }
        if (!scalars.empty()) {
            // The first path entry is "data", the member parseAll starts from, so it is dropped.
            // For example, {"data":{"7":{"id":"7","value":"Deutsch"}}} gives the row
            // ["7","7","Deutsch"]: the key, then the members in reply order.
            Row row(path.begin() + 1, path.end()); // the keys leading here, then the members
            row.insert(row.end(), scalars.begin(), scalars.end());
            rows[dataSet].push_back(std::move(row));
        }
    }
}

// Parses a reply and touches every scalar, keeping nothing: the least any reader must do.
size_t touch(simdjson::ondemand::value value) {
    // The returned count is only checked to be nonzero, which makes every scalar really read
    // rather than skipped by the lazy parser.
    size_t n = 0;
    if (value.type() == simdjson::ondemand::json_type::object) {
        for (simdjson::ondemand::field field : value.get_object()) {
            n += field.unescaped_key().value().size();
            n += touch(field.value());
        }
    } else if (value.type() == simdjson::ondemand::json_type::string) {
        n += value.get_string().value().size();
    } else {
        n += value.raw_json_token().size();
    }
    return n;
}

size_t parseOnly(const std::map<std::string, QByteArray>& bodies) {
    // One parser serves every reply in turn; each document is read to its end before the next
    // iterate reuses it.
    simdjson::ondemand::parser parser;
    size_t n = 0;
    for (const auto& [name, body] : bodies) {
        // simdjson needs padding past the end of its input, so each body is copied into a padded
        // buffer first.
        const simdjson::padded_string json(body.constData(), size_t(body.size()));
        simdjson::ondemand::document doc = parser.iterate(json);
        for (simdjson::ondemand::field field : doc.get_object())
            n += touch(field.value());
    }
    return n;
}

std::map<std::string, std::vector<Row>> parseAll(const std::map<std::string, QByteArray>& bodies) {
    std::map<std::string, std::vector<Row>> rows;
    simdjson::ondemand::parser parser;
    for (const auto& [name, body] : bodies) {
        const simdjson::padded_string json(body.constData(), size_t(body.size()));
        simdjson::ondemand::document doc = parser.iterate(json);
        std::vector<std::string> path;
        for (simdjson::ondemand::field field : doc.get_object()) {
            // Only the "data" member becomes rows; other top-level members are passed over.
            if (field.unescaped_key().value() == "data") {
                path.emplace_back("data");
                // The rows are filed under the reply's name, which must match a key of the
                // statement map in insertAll or they are never inserted.
                walk(field.value(), path, rows, name);
                path.pop_back();
            }
        }
    }
    return rows;
}

void insertAll(const QString& file, const std::map<std::string, std::vector<Row>>& rows) {
    zorvane::Database db(file);
    zorvane::Transaction tx(db);
    const std::map<std::string, QString> statements = {
        {"languages", "insert into languages (id, value) values (?, ?)"},
        {"libraries", "insert into libraries (lang_id, id, value) values (?, ?, ?)"},
        {"progs", "insert into progs (id, lib_id) values (?, ?)"},
        {"frequences",
         "insert into frequences (group_id, id, value, duration, order_id) values (?, ?, ?, ?, ?)"},
        {"groups", "insert into groups (prog_id, lib_id1, id, lib_id2, lib_id3) values (?, ?, ?, "
                   "?, ?)"},
    };
    // Each statement is prepared even for a table with no rows, and then the table is skipped.
    for (const auto& [name, sql] : statements) {
        zorvane::Statement insert = db.prepare(sql);
        const auto it = rows.find(name);
        if (it == rows.end())
            continue;
        // Values go in as the bytes the replies hold; only the texts are encoded for storage.
        const auto bytes = [](const std::string& value) {
            return QByteArrayView(value.data(), qsizetype(value.size()));
        };
        for (const Row& row : it->second) {
            // A languages row is [key, id, value]: the leading key is not stored, and only the
            // text column goes through encodeStoredTextBytes.
            if (name == "languages") {
                const QByteArray text =
                    zorvane::encodeStoredTextBytes(QString::fromStdString(row[2]));
                insert.bindUtf8(1, bytes(row[1]));
                insert.bindUtf8(2, text);
                insert.execute();
            } else if (name == "libraries") {
                const QByteArray text =
                    zorvane::encodeStoredTextBytes(QString::fromStdString(row[2]));
                // A libraries row is stored from its first three entries, the path key in first
                // place.
                insert.bindUtf8(1, bytes(row[0]));
                insert.bindUtf8(2, bytes(row[1]));
                insert.bindUtf8(3, text);
                insert.execute();
            } else {
                // A progs row skips its leading key and stores the next two entries; frequences
                // and groups store their first five entries as they stand.
                const int columns = name == "progs" ? 2 : 5;
                for (int i = 0; i < columns; ++i)
                    insert.bindUtf8(i + 1, bytes(row[size_t(name == "progs" ? i + 1 : i)]));
                insert.execute();
            }
        }
    }
    // Every table is written inside this one transaction, so the timed work includes a single
    // commit.
    tx.commit();
}

QString freshDatabase(const QTemporaryDir& dir, int n) {
    // The number n makes each timed run start from a new, empty database file with the full
    // schema, not one already filled by the run before.
    const QString file = dir.path() + QStringLiteral("/db%1.sqlite").arg(n);
    zorvane::Database db(file);
    zorvane::createMissingTables(db);
    return file;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::LargeCatalogue large = bench::largeCatalogue();

    QProcess service;
    // Port 0 lets the service pick a free port; it reports the address it chose in a line on its
    // standard output.
    service.start(bench::kBuild + QStringLiteral("/catalogue-service"),
                  {large.folder, QStringLiteral("--port"), QStringLiteral("0")});
    service.waitForStarted();
    while (!service.canReadLine() && service.waitForReadyRead(5000)) {
    }
    // The address is taken as the last space-separated word of the first line the service prints.
    const QString url = QString::fromUtf8(service.readLine()).trimmed().section(' ', -1);
    // From here on the service's standard error is discarded, so nothing it writes there shows up
    // in the bench's output.
    service.setStandardErrorFile(QProcess::nullDevice());

    // The replies as the program receives them, for the floor.
    std::map<std::string, QByteArray> bodies;
    {
        zorvane::ServiceClient client(url);
        const std::map<std::string, QString> paths = {{"languages", "languages"},
                                                      {"libraries", "libraries"},
                                                      {"progs", "progs"},
                                                      {"frequences", "frequencesordergroup"},
                                                      {"groups", "groupsorderprogram"}};
        // A failed fetch leaves an empty body here, and the floor's parse then runs on it.
        for (const auto& [name, path] : paths)
            bodies[name] = client.get(path).body.value_or(QByteArray());
    }

    // The service's own time: from each request to the last byte of its reply, as the program
    // fetches them. No refresh can take less.
    const double fetchMs = bench::medianMs(3, [&] {
        zorvane::ServiceClient client(url);
        // The timed fetch also asks for "versions", as the refresh does, although the floor never
        // parses that reply.
        for (const char* path : {"versions", "languages", "libraries", "progs",
                                 "frequencesordergroup", "groupsorderprogram"})
            if (!client.get(QLatin1String(path)).body)
                std::abort();
    });
    const double parseMs = bench::medianMs(3, [&] {
        if (parseOnly(bodies) == 0)
            std::abort();
    });
    const std::map<std::string, std::vector<Row>> rows = parseAll(bodies);
    QTemporaryDir dir;
    int n = 0;
    QString file;
    // The second lambda makes a fresh database for each run, so every timed insert fills empty
    // tables.
    const double insertMs = bench::medianMs(
        3, [&] { insertAll(file, rows); }, [&] { file = freshDatabase(dir, n++); });

    int messages = 0;
    // The refresh runs on a fresh database too, but through the program's own sync: it reads the
    // versions, loads, and then every data set must read as up to date, or the bench aborts.
    const double refreshMs = bench::medianMs(
        3,
        [&] {
            zorvane::Database db(file);
            zorvane::Catalogue catalogue;
            zorvane::ServiceClient client(url);
            zorvane::CatalogueSync sync(
                db, catalogue, dir.path() + QStringLiteral("/"),
                [&](const QString& path) { return client.get(path); },
                [&](const zorvane::UserMessage&) { ++messages; });
            sync.readVersions();
            sync.load(0, false);
            for (const char* name : {"languages", "libraries", "progs", "frequences", "groups"})
                if (!sync.versionUpToDate(QLatin1String(name)))
                    std::abort();
        },
        [&] { file = freshDatabase(dir, n++); });

    std::printf("floor parts: fetch replies %.1f ms, parse replies %.1f ms, insert rows %.1f ms\n",
                fetchMs, parseMs, insertMs);
    // The floor is the sum of the three measured parts, and 1.5 is the highest allowed ratio of
    // the refresh to that floor.
    bench::report("full refresh, large catalogue", refreshMs, fetchMs + parseMs + insertMs, 1.5);
    service.kill();
    service.waitForFinished();
    return messages == 0 ? 0 : 1;
}
