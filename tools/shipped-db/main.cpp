// Builds the database that ships with Zorvane from a catalogue folder (the service's payload
// files), through the same load that the program runs against the catalogue service, and
// records each data set's version as the reference service computes it.

#include "app/core/store/database.h"
#include "app/core/store/schema.h"
#include "app/core/sync/catalogue_sync.h"
#include "tools/common/catalogue_version.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace zorvane;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-shipped-db <catalogue-folder> <output-file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString output = QString::fromLocal8Bit(argv[2]);

    // Request path -> payload file, and the versions the service would announce.
    const std::map<QString, QString> files = {
        {QStringLiteral("languages"), QStringLiteral("languages")},
        {QStringLiteral("libraries"), QStringLiteral("libraries")},
        {QStringLiteral("progs"), QStringLiteral("progs")},
        {QStringLiteral("frequencesordergroup"), QStringLiteral("frequences")},
        {QStringLiteral("groupsorderprogram"), QStringLiteral("groups")},
    };
    std::map<QString, QByteArray> payloads;
    QJsonObject versions;
    for (const auto& [path, name] : files) {
        QFile file(folder + name + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "make-shipped-db: cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        payloads[path] = file.readAll();
        const QByteArray& bytes = payloads[path];
        versions[name] = QString::fromStdString(
            catalogueVersion(std::string_view(bytes.constData(), size_t(bytes.size()))));
    }
    versions[QStringLiteral("main")] = kApplicationVersion;
    payloads[QStringLiteral("versions")] = QJsonDocument(versions).toJson(QJsonDocument::Compact);

    QFile::remove(output);
    // The load looks for a remembered language in its workspace: give it an empty one.
    const QTemporaryDir workspace;
    int failures = 0;
    try {
        Database db(output);
        createMissingTables(db);
        Catalogue catalogue;
        CatalogueSync sync(
            db, catalogue, workspace.path() + QLatin1Char('/'),
            [&](const QString& path) -> std::optional<QByteArray> {
                const auto it = payloads.find(path);
                if (it == payloads.end())
                    return std::nullopt;
                return QByteArrayLiteral("{\"success\":true,\"data\":") + it->second + '}';
            },
            [&](const UserMessage& message) {
                std::fprintf(stderr, "make-shipped-db: %s\n", qPrintable(message.text));
                ++failures;
            });
        sync.readVersions();
        sync.load(0, false);
        for (const auto& [path, name] : files) {
            if (!sync.versionUpToDate(name)) {
                std::fprintf(stderr, "make-shipped-db: %s was not stored\n", qPrintable(name));
                ++failures;
            }
        }
        db.exec(QStringLiteral("VACUUM"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-shipped-db: %s\n", e.what());
        ++failures;
    }
    if (failures) {
        QFile::remove(output);
        return 1;
    }
    return 0;
}
