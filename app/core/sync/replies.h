#pragma once

#include "app/core/catalogue/catalogue.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace zorvane {

// Readers of the catalogue service's replies. Each takes the whole body and returns the
// "data" payload when the reply is usable: a JSON object whose first "success" is true (or a
// number other than 0) and whose first "data" is an object of the expected shape. Members are
// taken in document order, duplicates included; scalars are kept as their text (a number as
// written). Anything else (not JSON, a string "success", false, a missing member or a value of
// the wrong kind in an entry) gives nothing, so the caller falls back to its local tables.

struct LanguageEntry {
    QString key;
    Language language;
    bool hidden = false;
};

// A step's fields as the service sent them, for the table.
struct StepRow {
    QString stepId;
    QString value;
    QString duration;
    QString orderId;
};

struct StepsData {
    StepTable steps;
    std::vector<StepRow> rows; // in the order of the steps, program after program
};

struct ProgramRow {
    QString library;
    QString category;
    QString program;
    QString nameId;
    QString extraId;
};

struct ProgramsData {
    OrderedMap<OrderedMap<ProgramList>> programs; // library id -> category -> programs
    std::vector<ProgramRow> rows;
};

std::optional<OrderedMap<QString>> parseVersionsReply(const QByteArray& body);
std::optional<std::vector<LanguageEntry>> parseLanguagesReply(const QByteArray& body);
// The readers below also hand each row to a sink as soon as it is read, so that the caller can
// store it at once; the views a sink gets are valid only during its call.
using TextSink =
    std::function<void(const QString& languageId, const QString& id, const QString& text)>;
std::optional<OrderedMap<TextTable>> parseTextsReply(const QByteArray& body,
                                                     const TextSink& sink = {});
std::optional<OrderedMap<Library>> parseLibrariesReply(const QByteArray& body);

struct StepView {
    QByteArrayView programId;
    QByteArrayView stepId;
    QByteArrayView value;
    QByteArrayView duration;
    QByteArrayView orderId;
};
using StepSink = std::function<void(const StepView& step)>;
std::optional<StepTable> parseStepsReply(const QByteArray& body, const StepSink& sink);
std::optional<StepsData> parseStepsReply(const QByteArray& body);

using GroupSink = std::function<void(const ProgramRow& row)>;
std::optional<ProgramsData> parseProgramsReply(const QByteArray& body, const GroupSink& sink = {});

} // namespace zorvane
