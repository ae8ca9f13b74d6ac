/*
 * Encodes and parses the note lines a gateway sends before its reply. Each noteLine overload
 * writes one space-separated line that begins with its word. progressNote, holdsNote and
 * deviceNote read such a line back, and return nullopt when the word, the number of words or any
 * number does not fit. isNote checks only the shape every note shares, so a reader can pass over
 * notes before it hands a line to the parser for its word. Both directions use the same word
 * constants and stage table, so each written line parses back.
 */
#include "link/request_notes.h"

#include <QList>

#include <array>

namespace zorvane::link {

namespace {

constexpr char kProgress[] = "progress";
constexpr char kHolds[] = "holds";
constexpr char kUnchanged[] = "unchanged";
constexpr char kDevice[] = "device";

using Stage = TransferProgress::Stage;
// Used both ways: noteLine writes the name of the matching stage, and progressNote looks the
// second word up here. A stage left out of this table would be written as an empty word, and its
// line would not parse back.
constexpr std::array<std::pair<Stage, const char*>, 3> kStages{
    {{Stage::Writing, "write"}, {Stage::Checking, "check"}, {Stage::Reading, "read"}}};

// Accepts only text that toLongLong reads whole and that is not negative. For example "12" gives
// 12, while "-1", "x" and "" give nullopt.
std::optional<qint64> count(const QByteArray& word) {
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray noteLine(const TransferProgress& progress) {
    QByteArray stage;
    for (const auto& [s, name] : kStages)
        if (s == progress.stage)
            stage = name;
    // For example, stage Reading at 3 of 10 commands in complex 1 of 4 gives "progress read 3 10 1
    // 4".
    return QByteArray(kProgress) + ' ' + stage + ' ' + QByteArray::number(progress.done) + ' ' +
           QByteArray::number(progress.total) + ' ' + QByteArray::number(progress.complex) + ' ' +
           QByteArray::number(progress.complexes);
}

QByteArray noteLine(const DeviceHolds& holds) {
    // The unchanged form carries no numbers, and holdsNote turns it back into a default
    // DeviceHolds with changed false.
    if (!holds.changed)
        return QByteArray(kHolds) + ' ' + kUnchanged;
    return QByteArray(kHolds) + ' ' + QByteArray::number(holds.whole) + ' ' +
           QByteArray::number(holds.complexes);
}

QByteArray noteLine(const DeviceIdentity& device) {
    const auto word = [](const QString& text) {
        // Each text is cut to kMaxIdentityLength characters before it is encoded. Percent-encoding
        // turns a space into %20, so each text stays one word.
        return text.left(kMaxIdentityLength).toUtf8().toPercentEncoding();
    };
    return QByteArray(kDevice) + ' ' + word(device.name) + ' ' + word(device.serial);
}

bool isNote(QByteArrayView line) {
    qsizetype letters = 0;
    // Counts the small letters at the start of the line. "holds 2 5" stops at five letters
    // followed by a space, so it is a note. "OK" and "12" stop at zero letters. "holds" alone has
    // nothing after its letters, so it is not a note.
    while (letters < line.size() && line[letters] >= 'a' && line[letters] <= 'z')
        ++letters;
    return letters > 0 && letters < line.size() && line[letters] == ' ';
}

std::optional<TransferProgress> progressNote(QByteArrayView line) {
    // Splits at each single space. A doubled or trailing space adds a word (an empty one), so the
    // count check or count() rejects the line.
    const QList<QByteArray> words = line.toByteArray().split(' ');
    if (words.size() != 6 || words[0] != kProgress)
        return std::nullopt;
    TransferProgress progress;
    bool known = false;
    for (const auto& [s, name] : kStages)
        if (words[1] == name) {
            progress.stage = s;
            known = true;
        }
    std::array<std::optional<qint64>, 4> numbers{count(words[2]), count(words[3]), count(words[4]),
                                                 count(words[5])};
    for (const auto& n : numbers)
        if (!n)
            return std::nullopt;
    // Requires done ≤ total and complex ≤ complexes ≤ 65535, so the int casts below keep their
    // values. "progress write 5 3 0 1" is refused because 5 > 3.
    if (!known || *numbers[0] > *numbers[1] || *numbers[2] > *numbers[3] || *numbers[3] > 0xFFFF)
        return std::nullopt;
    progress.done = *numbers[0];
    progress.total = *numbers[1];
    progress.complex = int(*numbers[2]);
    progress.complexes = int(*numbers[3]);
    return progress;
}

std::optional<DeviceHolds> holdsNote(QByteArrayView line) {
    const QList<QByteArray> words = line.toByteArray().split(' ');
    // The unchanged form is tested first because its second word is not a number.
    if (words.size() == 2 && words[0] == kHolds && words[1] == kUnchanged)
        return DeviceHolds{};
    if (words.size() != 3 || words[0] != kHolds)
        return std::nullopt;
    const std::optional<qint64> whole = count(words[1]);
    const std::optional<qint64> complexes = count(words[2]);
    // whole must not exceed complexes, and complexes must not exceed 0xFFFF. "holds 3 2" therefore
    // gives nullopt.
    if (!whole || !complexes || *whole > *complexes || *complexes > 0xFFFF)
        return std::nullopt;
    return DeviceHolds{true, int(*whole), int(*complexes)};
}

std::optional<DeviceIdentity> deviceNote(QByteArrayView line) {
    const QList<QByteArray> words = line.toByteArray().split(' ');
    if (words.size() != 3 || words[0] != kDevice)
        return std::nullopt;
    const auto text = [](const QByteArray& word) {
        // The decoded text is cut again, so the length limit holds whichever side did the
        // encoding.
        return QString::fromUtf8(QByteArray::fromPercentEncoding(word)).left(kMaxIdentityLength);
    };
    return DeviceIdentity{text(words[1]), text(words[2])};
}

} // namespace zorvane::link
