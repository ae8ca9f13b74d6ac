/*
 * Holds the rows of a composition being built in a column-major grid of QVariant cells and
 * recomputes the total running time after each edit. Each editing method updates the cells it
 * touches and rewrites the duration texts where times change. It then returns or reports the sum
 * of every row's program time plus pause, computed by the timing functions without a divisor.
 * pauseForAllRows is set when the first program is added, so the next pause chosen applies to all
 * rows.
 */
#include "app/core/complex/composition.h"

#include "app/core/complex/complex_timing.h"
#include "app/core/texts/text_catalogue.h"

#include <utility>

namespace zorvane {

// The store holds kColumns × kRows cells whether they are used or not; cell(col, row) indexes col
// * kRows + row.
Composition::Composition(const Catalogue& cat)
    : cat_(cat), store_(size_t(kColumns) * size_t(kRows)) {}

qint64 Composition::rowDuration(int row) const {
    return rowSeconds(cat_, id(row), pause(row), 1);
}

bool Composition::append(const QString& name, const QString& programId, qint64* total) {
    const int n = rows_;
    if (n >= kRows)
        return false;
    if (n == 0)
        pauseForAllRows = true;
    // The total is recomputed from every existing row rather than kept, so it reflects their
    // current pauses. The new row adds only its program time, because its pause starts at 0.
    qint64 sum = 0;
    for (int b = 0; b < n; ++b)
        sum += rowDuration(b);
    const qint64 duration = programSeconds(cat_, programId);
    sum += duration;
    rows_ = n + 1;
    cell(0, n) = n + 1;
    cell(1, n) = name;
    cell(2, n) = durationText(cat_, duration);
    cell(3, n) = 0;
    cell(4, n) = programId;
    *total = sum;
    return true;
}

qint64 Composition::choosePause(int row, int item) {
    // at() throws std::out_of_range for an item outside 0 to 8; item 4, for instance, sets 5
    // minutes and so adds 300 s to the row.
    const int minutes = kPauseItems.at(size_t(item));
    cell(3, row) = minutes;
    qint64 total = 0;
    for (int b = 0; b < rows_; ++b) {
        // With the flag set, every row takes the chosen minutes; the flag is cleared after this
        // one choice either way.
        if (pauseForAllRows)
            cell(3, b) = minutes;
        const qint64 duration = rowDuration(b);
        cell(2, b) = durationText(cat_, duration);
        total += duration;
    }
    pauseForAllRows = false;
    return total;
}

void Composition::swapRows(int a, int b) {
    // Column 0 is left out so that the position numbers stay in place while the contents move.
    for (int col = 1; col < kGridColumns; ++col)
        std::swap(cell(col, a), cell(col, b));
}

bool Composition::moveUp(int row) {
    if (rows_ == 0 || row <= 0 || row >= rows_)
        return false;
    swapRows(row - 1, row);
    return true;
}

bool Composition::moveDown(int row) {
    if (rows_ == 0 || row < 0 || row >= rows_ - 1)
        return false;
    swapRows(row, row + 1);
    return true;
}

qint64 Composition::remove(int row) {
    if (rows_ == 0 || row < 0 || row >= rows_)
        return 0;
    // Rows below move up one over columns 1 to 4. The old last row stays in the store past the new
    // count, and the numbers in column 0 stay as they were.
    for (int i = row; i < rows_ - 1; ++i)
        for (int col = 1; col < kGridColumns; ++col)
            cell(col, i) = cell(col, i + 1);
    --rows_;
    qint64 total = 0;
    for (int b = 0; b < rows_; ++b)
        total += programSeconds(cat_, id(b)) + qint64(pause(b)) * 60;
    return total;
}

qint64 Composition::load(const std::vector<Item>& items) {
    // With more than kRows items nothing is changed.
    if (items.size() > size_t(kRows))
        throw ComplexError("the composition holds at most 201 programs");
    rows_ = 0;
    qint64 total = 0;
    for (const Item& item : items) {
        const qint64 duration = programSeconds(cat_, item.id) + qint64(item.pause) * 60;
        total += duration;
        const int n = rows_++;
        cell(0, n) = QString::number(n + 1);
        cell(1, n) = item.name;
        cell(2, n) = durationText(cat_, duration);
        cell(3, n) = item.pause;
        cell(4, n) = item.id;
    }
    return total;
}

qint64 Composition::relabel() {
    qint64 total = 0;
    for (int b = 0; b < rows_; ++b) {
        const qint64 duration = rowDuration(b);
        // Only ids with a catalogue name are renamed; other rows keep the name they were added
        // with.
        if (cat_.programNames.contains(id(b)))
            cell(1, b) = programName(cat_, id(b));
        cell(2, b) = durationText(cat_, duration);
        total += duration;
    }
    return total;
}

QStringList Composition::ids() const {
    QStringList out;
    for (int b = 0; b < rows_; ++b)
        out << id(b);
    return out;
}

QStringList Composition::pauses() const {
    QStringList out;
    for (int b = 0; b < rows_; ++b)
        out << QString::number(pause(b));
    return out;
}

QString programName(const Catalogue& cat, const QString& id) {
    const std::optional<QString> name = cat.programNames.find(id);
    return name ? uiText(cat, *name) : id;
}

} // namespace zorvane
