#include "app/core/device/device_comparison.h"

#include "app/core/complex/complex_list.h"
#include "app/core/device/device_texts.h"
#include "link/code_page.h"
#include "link/device_records.h"
#include "link/exchange_file.h"

#include <algorithm>

namespace zorvane {

namespace {

using Verdict = ComplexComparison::Verdict;

// What a read gives back for `complexText` once written: the record the gateway writes for it,
// read by the gateway's record reader, and taken from the exchange file as the read dialog takes
// it (one character per byte).
QString readBackOf(const QString& complexText) {
    const QByteArray record = link::encodeRecord(link::exchangeText(complexText).toUtf8());
    link::RecordParser parser;
    parser.feed(record.constData(), record.size());
    return parser.texts().isEmpty() ? QString() : link::fromAnsi(parser.texts().constFirst());
}

// A program's fields in a device text: label, "id;pause", steps (pause included).
constexpr int kFirstProgramField = 4;
constexpr int kFieldsPerProgram = 3;
QString programField(const QString& text, int program, int which) {
    return deviceField(text, kFirstProgramField + program * kFieldsPerProgram + which);
}

// A program's steps without the pause the device text appends to them.
QString stepsWithoutPause(QString steps, const QString& pause) {
    bool ok = false;
    const qint64 minutes = pause.toLongLong(&ok);
    if (ok && minutes != 0) {
        const QString tail = QStringLiteral("0/%1;").arg(minutes * 60);
        if (steps.endsWith(tail))
            steps.chop(tail.size());
    }
    return steps;
}

// Fills in what differs between a list complex's read-back text and a device record.
void compareTexts(const QString& listText, const QString& deviceText, ComplexComparison& out) {
    if (listText == deviceText) {
        out.verdict = Verdict::Same;
        return;
    }
    out.verdict = Verdict::Different;
    ComplexRow listRow = complexFromDevice(listText);
    ComplexRow deviceRow;
    try {
        deviceRow = complexFromDevice(deviceText);
    } catch (const ComplexError&) {
        out.unreadable = true;
        return;
    }
    out.nameDiffers = deviceField(listText, 1) != deviceField(deviceText, 1);
    out.listDivisor = listRow.divisor;
    out.deviceDivisor = deviceRow.divisor;
    out.divisorDiffers = listRow.divisor != deviceRow.divisor;
    const QStringList listIds = listRow.idList();
    const QStringList deviceIds = deviceRow.idList();
    const QStringList listPauses = listRow.pauseList();
    const QStringList devicePauses = deviceRow.pauseList();
    out.listPrograms = int(listIds.size());
    out.devicePrograms = int(deviceIds.size());
    for (int p = 0; p < std::min(out.listPrograms, out.devicePrograms); ++p) {
        const QString& listPause = listPauses.at(p);
        const QString& devicePause = devicePauses.at(p);
        if (listPause != devicePause)
            out.pausesDiffering << p + 1;
        const bool otherProgram = listIds.at(p) != deviceIds.at(p) ||
                                  programField(listText, p, 0) != programField(deviceText, p, 0);
        const bool otherSteps = !out.divisorDiffers &&
                                stepsWithoutPause(programField(listText, p, 2), listPause) !=
                                    stepsWithoutPause(programField(deviceText, p, 2), devicePause);
        if (otherProgram || otherSteps)
            out.programsDiffering << p + 1;
    }
    out.otherDiffers = !out.nameDiffers && !out.divisorDiffers &&
                       out.listPrograms == out.devicePrograms && out.programsDiffering.isEmpty() &&
                       out.pausesDiffering.isEmpty();
}

struct ListComplex {
    int row;
    QString text; // as a read would give it back once written
};

// The pairs of an alignment of `a` and `b` by their keys: each element of either side once, in
// order, paired or alone, with the least number of unequal pairs and lone elements; a pair is
// preferred on a tie, so sides of equal length without equal keys pair place by place.
std::vector<std::pair<int, int>> align(const QStringList& a, const QStringList& b) {
    const auto n = size_t(a.size());
    const auto m = size_t(b.size());
    // cost[i][j]: the least cost of aligning a[i..] with b[j..].
    std::vector<int> cost((n + 1) * (m + 1));
    const auto at = [m, &cost](size_t i, size_t j) -> int& { return cost[i * (m + 1) + j]; };
    const auto pairCost = [&](size_t i, size_t j) {
        return a.at(qsizetype(i)) == b.at(qsizetype(j)) ? 0 : 1;
    };
    for (size_t i = n + 1; i-- > 0;)
        for (size_t j = m + 1; j-- > 0;) {
            if (i == n || j == m)
                at(i, j) = int((n - i) + (m - j));
            else
                at(i, j) = std::min(
                    {pairCost(i, j) + at(i + 1, j + 1), 1 + at(i + 1, j), 1 + at(i, j + 1)});
        }
    std::vector<std::pair<int, int>> steps;
    size_t i = 0;
    size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && at(i, j) == pairCost(i, j) + at(i + 1, j + 1)) {
            steps.emplace_back(int(i++), int(j++));
        } else if (i < n && (j == m || at(i, j) == 1 + at(i + 1, j))) {
            steps.emplace_back(int(i++), -1);
        } else {
            steps.emplace_back(-1, int(j++));
        }
    }
    return steps;
}

} // namespace

int DeviceComparison::count(ComplexComparison::Verdict verdict) const {
    return int(
        std::count_if(complexes.begin(), complexes.end(),
                      [verdict](const ComplexComparison& c) { return c.verdict == verdict; }));
}

bool DeviceComparison::same() const {
    return count(Verdict::Same) == int(complexes.size());
}

DeviceComparison compareWithDevice(const Catalogue& cat, const ComplexList& list,
                                   const QStringList& deviceTexts) {
    // The list's complexes as the device would hold them, in the order a write stores them.
    const DeviceTexts texts(cat);
    std::vector<ListComplex> written;
    std::vector<bool> writable(size_t(list.rowCount()), false);
    QStringList listKeys;
    for (int r = 0; r < list.rowCount(); ++r) {
        if (!list.writable(r))
            continue;
        QString text;
        try {
            text = readBackOf(texts.complexText(list.row(r).name, list, r));
        } catch (const ComplexError&) {
            continue; // numbers that are no numbers: a write would fail on it
        }
        writable[size_t(r)] = true;
        listKeys << deviceField(text, 1);
        written.push_back({r, std::move(text)});
    }
    QStringList deviceKeys;
    for (const QString& text : deviceTexts)
        deviceKeys << deviceField(text, 1);

    DeviceComparison result;
    int nextListRow = 0;
    // The list's complexes that cannot be written, up to `row`, where the list has them.
    const auto unwritableUpTo = [&](int row) {
        for (; nextListRow < row; ++nextListRow) {
            if (writable[size_t(nextListRow)])
                continue;
            ComplexComparison c;
            c.verdict = Verdict::OnlyInList;
            c.listRow = nextListRow;
            c.listName = list.row(nextListRow).name;
            c.unwritable = true;
            result.complexes.push_back(std::move(c));
        }
    };
    for (const auto& [w, d] : align(listKeys, deviceKeys)) {
        ComplexComparison c;
        if (w >= 0) {
            const ListComplex& listComplex = written.at(size_t(w));
            unwritableUpTo(listComplex.row);
            nextListRow = listComplex.row + 1;
            c.listRow = listComplex.row;
            c.listName = list.row(listComplex.row).name;
            c.verdict = Verdict::OnlyInList;
        }
        if (d >= 0) {
            const QString& deviceText = deviceTexts.at(d);
            c.deviceRecord = d;
            c.deviceName = deviceComplexName(deviceText);
            c.verdict = Verdict::OnlyOnDevice;
        }
        if (w >= 0 && d >= 0)
            compareTexts(written.at(size_t(w)).text, deviceTexts.at(d), c);
        result.complexes.push_back(std::move(c));
    }
    unwritableUpTo(list.rowCount());
    return result;
}

QString ComparisonWords::verdict(ComplexComparison::Verdict verdict) {
    switch (verdict) {
    case Verdict::Same:
        return tr("Same");
    case Verdict::Different:
        return tr("Different");
    case Verdict::OnlyInList:
        return tr("Only in the list");
    case Verdict::OnlyOnDevice:
        return tr("Only on the device");
    }
    return {};
}

namespace {
QString places(const QList<int>& numbers) {
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out.join(QStringLiteral(", "));
}
} // namespace

QString ComparisonWords::differences(const ComplexComparison& c) {
    if (c.verdict == Verdict::OnlyInList && c.unwritable)
        return tr("cannot be written to the device");
    if (c.verdict != Verdict::Different)
        return {};
    if (c.unreadable)
        return tr("the device's record is not a complex");
    QStringList parts;
    if (c.nameDiffers)
        parts << tr("name");
    if (c.listPrograms != c.devicePrograms)
        parts << tr("programs: %1 in the list, %2 on the device")
                     .arg(c.listPrograms)
                     .arg(c.devicePrograms);
    if (!c.programsDiffering.isEmpty())
        parts << tr("programs: %1 of %2 differ (%3)")
                     .arg(c.programsDiffering.size())
                     .arg(std::min(c.listPrograms, c.devicePrograms))
                     .arg(places(c.programsDiffering));
    if (!c.pausesDiffering.isEmpty())
        parts << (c.pausesDiffering.size() == 1 ? tr("pause (%1)").arg(places(c.pausesDiffering))
                                                : tr("pauses (%1)").arg(places(c.pausesDiffering)));
    if (c.divisorDiffers)
        parts
            << tr("divisor: %1 in the list, %2 on the device").arg(c.listDivisor, c.deviceDivisor);
    if (c.otherDiffers)
        parts << tr("other details");
    return parts.join(QStringLiteral("; "));
}

QString ComparisonWords::summary(const DeviceComparison& comparison) {
    if (comparison.complexes.empty())
        return tr("Both the list and the device are empty.");
    QStringList parts;
    const auto add = [&](Verdict verdict, const QString& words) {
        if (const int n = comparison.count(verdict); n > 0)
            parts << words.arg(n);
    };
    add(Verdict::Same, tr("%1 the same"));
    add(Verdict::Different, tr("%1 different"));
    add(Verdict::OnlyInList, tr("%1 only in the list"));
    add(Verdict::OnlyOnDevice, tr("%1 only on the device"));
    return parts.join(QStringLiteral(", "));
}

} // namespace zorvane
