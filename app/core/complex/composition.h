#pragma once

#include "app/core/catalogue/catalogue.h"

#include <QVariant>

#include <array>
#include <vector>

namespace zorvane {

// The composition being built: its store (columns 0 to 4 used: position, shown name,
// duration text, pause in minutes, program id) and how many of its rows are in use. Rows past
// the count may keep stale values; they are never shown or read.
class Composition {
public:
    static constexpr int kColumns = 21;
    static constexpr int kRows = 201;
    static constexpr int kGridColumns = 5;
    // The pauses the grid offers, in minutes.
    static constexpr std::array<int, 9> kPauseItems{0, 1, 2, 3, 5, 10, 15, 20, 30};

    explicit Composition(const Catalogue& cat);

    int rowCount() const { return rows_; }
    QVariant& cell(int col, int row) { return store_[size_t(col) * kRows + size_t(row)]; }
    const QVariant& cell(int col, int row) const {
        return store_[size_t(col) * kRows + size_t(row)];
    }

    // While set, the next pause chosen in any row is given to every row.
    bool pauseForAllRows = false;

    QString id(int row) const { return cell(4, row).toString(); }
    qint32 pause(int row) const { return cell(3, row).toInt(); }
    // The program's full time plus the row's pause.
    qint64 rowDuration(int row) const;

    // Appends a program as the tree shows it and returns the new total; false, with nothing
    // changed, when the store is full.
    bool append(const QString& name, const QString& id, qint64* total);
    // The user chose pause item `item` in `row`; returns the total.
    qint64 choosePause(int row, int item);
    // Swap a row with its neighbour, the position numbers staying in place; false when there is
    // nothing to move.
    bool moveUp(int row);
    bool moveDown(int row);
    // Removes a row and returns the total of the rest.
    qint64 remove(int row);

    struct Item {
        QString name;
        QString id;
        qint32 pause = 0;
    };
    // Replaces the whole composition, numbered by text, and returns its total.
    qint64 load(const std::vector<Item>& items);
    // Names looked up again and durations written again in the current language; returns the
    // total.
    qint64 relabel();

    QStringList ids() const;
    QStringList pauses() const;

private:
    void swapRows(int a, int b);

    const Catalogue& cat_;
    std::vector<QVariant> store_;
    int rows_ = 0;
};

// The shown name of a program by its id: its name looked up as a text identifier (a user
// program's name comes back as typed); the id itself when unknown.
QString programName(const Catalogue& cat, const QString& id);

} // namespace zorvane
