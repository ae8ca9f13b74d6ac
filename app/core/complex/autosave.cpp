#include "app/core/complex/autosave.h"

#include "link/workspace_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zorvane {

namespace {

constexpr int kFormat = 1;

// A complex is the array of its six cells, in the order of the list's columns.
QJsonArray complexCells(const ComplexRow& row) {
    return {row.name, row.count, row.time, row.divisor, row.ids, row.pauses};
}

std::optional<ComplexRow> complexFromCells(const QJsonValue& value) {
    const QJsonArray cells = value.toArray();
    if (cells.size() != 6)
        return std::nullopt;
    for (const QJsonValue& cell : cells)
        if (!cell.isString())
            return std::nullopt;
    return ComplexRow{cells[0].toString(), cells[1].toString(), cells[2].toString(),
                      cells[3].toString(), cells[4].toString(), cells[5].toString()};
}

} // namespace

AutosaveStore::AutosaveStore(QString workspace) : workspace_(std::move(workspace)) {}

QString AutosaveStore::path() const {
    return workspace_ + QStringLiteral("autosave.json");
}

void AutosaveStore::setAside() const {
    if (link::entryExists(path()))
        link::renameEntry(path(), path() + QStringLiteral(".damaged"));
}

void AutosaveStore::save(const WorkInProgress& work) const {
    QJsonArray list;
    for (const ComplexRow& row : work.list)
        list.append(complexCells(row));
    QJsonArray composition;
    for (const Composition::Item& item : work.composition)
        composition.append(
            QJsonObject{{QStringLiteral("id"), item.id}, {QStringLiteral("pause"), item.pause}});
    const QJsonObject state{{QStringLiteral("format"), kFormat},
                            {QStringLiteral("list"), list},
                            {QStringLiteral("listFile"), work.listFile},
                            {QStringLiteral("complexName"), work.complexName},
                            {QStringLiteral("composition"), composition}};
    const QByteArray bytes = QJsonDocument(state).toJson(QJsonDocument::Compact);
    QString error;
    if (!link::replaceFile(path(), bytes, &error))
        throw ComplexError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(path(), error).toStdString());
}

std::optional<WorkInProgress> AutosaveStore::load() const {
    if (!link::entryExists(path()))
        return std::nullopt;
    const auto damaged = [&](const QString& why) {
        setAside();
        throw ComplexError(why.toStdString());
    };
    QFile stateFile;
    QString openError;
    if (!link::openForReading(stateFile, path(), &openError))
        damaged(openError);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stateFile.readAll(), &error);
    stateFile.close();
    const QJsonObject state = document.object();
    if (error.error != QJsonParseError::NoError)
        damaged(error.errorString());
    if (!document.isObject() || state.value(QStringLiteral("format")).toInt() != kFormat ||
        !state.value(QStringLiteral("list")).isArray() ||
        !state.value(QStringLiteral("composition")).isArray())
        damaged(QStringLiteral("unknown content"));
    WorkInProgress work;
    work.listFile = state.value(QStringLiteral("listFile")).toString();
    work.complexName = state.value(QStringLiteral("complexName")).toString();
    for (const QJsonValue& value : state.value(QStringLiteral("list")).toArray()) {
        std::optional<ComplexRow> row = complexFromCells(value);
        if (!row)
            damaged(QStringLiteral("a complex of the list cannot be read"));
        work.list.push_back(std::move(*row));
    }
    for (const QJsonValue& value : state.value(QStringLiteral("composition")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = item.value(QStringLiteral("id")).toString();
        const QJsonValue pause = item.value(QStringLiteral("pause"));
        if (id.isEmpty() || !pause.isDouble() ||
            work.composition.size() >= size_t(Composition::kRows))
            damaged(QStringLiteral("a program of the composition cannot be read"));
        work.composition.push_back({QString(), id, pause.toInt()});
    }
    return work;
}

} // namespace zorvane
