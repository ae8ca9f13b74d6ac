#pragma once

#include "app/core/complex/complex_timing.h"
#include "app/core/texts/bounded_message.h"

#include <optional>
#include <utility>
#include <vector>

namespace zorvane {

// The complexes the user works with: the only store of the list's cells. Column 0 is the
// position number, always the row's place counted from 1.
class ComplexList {
public:
    // Adding the composition stops here; files and the device go further.
    static constexpr int kAddLimit = 50;
    // A list from a file or from the work in progress holds at most this many: room to keep
    // and trim lists larger than a device holds (255), but never millions of rows that would
    // freeze the window.
    static constexpr int kMaxRows = 1000;
    static constexpr int kColumns = 7;

    explicit ComplexList(const Catalogue& cat) : cat_(cat) {}

    const Catalogue& catalogue() const { return cat_; }
    int rowCount() const { return int(rows_.size()); }
    const ComplexRow& row(int i) const { return rows_.at(size_t(i)); }
    const std::vector<ComplexRow>& rows() const { return rows_; }
    ComplexRow& row(int i) { return rows_.at(size_t(i)); }
    QString cell(int col, int row) const;

    void append(ComplexRow row) { rows_.push_back(std::move(row)); }
    void removeAt(int i);
    void swap(int a, int b);
    void clear() { rows_.clear(); }
    // The rows, handed over whole; the list is left empty.
    std::vector<ComplexRow> takeRows() { return std::exchange(rows_, {}); }

    qint64 seconds(int i) const { return complexSeconds(cat_, row(i)); }
    qint64 totalDuration() const;

    // Why complex i cannot go to the device (an unknown program, a divisor that is no positive
    // whole number); empty when it can.
    QStringList problems(int i) const { return complexProblems(cat_, row(i), i + 1); }
    bool writable(int i) const { return problems(i).isEmpty(); }

private:
    const Catalogue& cat_;
    std::vector<ComplexRow> rows_;
};

// One message that tells which complexes of the list cannot go to the device and why; nothing
// when all can.
std::optional<UserMessage> listProblemsMessage(const ComplexList& list);

// A complex's name in the device's alphabet: Latin and Cyrillic letters (not the capitals
// U+0400 to U+040F), digits and spaces stay; other letters are written with those the device
// has (ü as "ue", ß as "ss", é as "e", ł as "l", Ё as "Е", ...); whatever has no such spelling
// is dropped.
QString adaptComplexName(QStringView text);

} // namespace zorvane
