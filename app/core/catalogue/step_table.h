#pragma once

#include "app/core/catalogue/id_index.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace zorvane {

class StepTable;

// One program's frequency steps in order, as its catalogue holds them. A duration that is not
// a whole number is kept as such, for the timing to refuse. Valid while the table is unchanged.
class Steps {
public:
    qsizetype size() const { return count_; }
    bool empty() const { return count_ == 0; }
    QString value(qsizetype i) const;
    QByteArrayView valueUtf8(qsizetype i) const;
    qint32 duration(qsizetype i) const;
    bool durationOk(qsizetype i) const;

private:
    friend class StepTable;
    Steps(const StepTable& table, qint32 first, qint32 count)
        : table_(&table), first_(first), count_(count) {}
    const StepTable* table_;
    qint32 first_;
    qint32 count_;
};

// A step as it is put into the table.
struct NewStep {
    QString value;
    qint32 duration = 0;
    bool durationOk = true;
};

// The frequency steps of every program, in one store: each step keeps where its frequency, as
// written, ends in one shared text and its duration in seconds; each program the range of its
// steps. Ids that are numbers, nearly all of them, are looked up as numbers.
class StepTable {
public:
    class Builder;

    std::optional<Steps> find(QStringView programId) const;
    bool contains(QStringView programId) const { return slots_.find(programId) >= 0; }
    qsizetype programCount() const { return qsizetype(programs_.size()); }
    qsizetype stepCount() const { return qsizetype(steps_.size()); }
    bool isEmpty() const { return programs_.empty(); }
    // The ids of the programs with steps, in the order they were added.
    QStringList programIds() const;

    // Gives the program these steps in place of any it had.
    void setProgram(const QString& programId, const std::vector<NewStep>& steps);

private:
    friend class Steps;
    struct Step {
        qint32 valueEnd; // in values_; the value begins where the one before ends
        qint32 duration;
    };
    struct Range {
        qint32 first;
        qint32 count;
    };
    // The position of this program in programs_, added when new.
    template <typename Id> qint32 slotFor(const Id& programId);
    void appendStep(QByteArrayView utf8Value, qint32 duration, bool durationOk);

    std::string values_; // every frequency as written, UTF-8, back to back
    std::vector<Step> steps_;
    std::vector<qint32> notWholeNumbers_; // steps whose duration is no whole number, ascending
    std::vector<Range> programs_;
    IdIndex slots_; // program id -> position in programs_
};

// Builds a table from steps that come program after program or mixed: each program's steps
// keep the order they came in, programs the order of their first step. Steps that come program
// after program, as the catalogue's do, are stored where they stay.
class StepTable::Builder {
public:
    // Steps added go after those the table already has.
    explicit Builder(StepTable start = {});
    // Room for this many more steps and bytes of frequencies, so that adding them moves
    // nothing.
    void reserve(qsizetype steps, qsizetype valueBytes);
    void add(qint64 programId, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    void add(QStringView programId, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    // The duration as text, read as a whole number.
    void add(QStringView programId, QByteArrayView utf8Value, QByteArrayView durationText);
    StepTable finish();

private:
    void addToSlot(qint32 slot, QByteArrayView utf8Value, qint32 duration, bool durationOk);
    void mix();
    StepTable table_;
    // Once a program's steps are interrupted by another's: the program of every step so far.
    std::vector<qint32> stepSlots_;
    bool mixed_ = false;
    qint32 lastSlot_ = -1;
    qint64 lastNumber_ = 0;
};

} // namespace zorvane
