#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvane {

struct Catalogue;
class ComplexList;

// One complex of the list set against one record of the device, or one side alone.
struct ComplexComparison {
    enum class Verdict { Same, Different, OnlyInList, OnlyOnDevice };
    Verdict verdict = Verdict::Same;
    // Places from 0; -1 on the side that lacks the complex.
    int listRow = -1;
    int deviceRecord = -1;
    // The names as the user reads them: the list's as typed, the device's decoded.
    QString listName;
    QString deviceName;

    // What differs, for Different.
    bool nameDiffers = false;
    bool divisorDiffers = false;
    QString listDivisor;
    QString deviceDivisor;
    int listPrograms = 0;
    int devicePrograms = 0;
    // Places (from 1) of the programs both sides have that are another program, or whose
    // steps differ; with the divisors equal only, since a divisor changes every step.
    QList<int> programsDiffering;
    // Places (from 1) of the programs both sides have whose pause differs.
    QList<int> pausesDiffering;
    // The device's record does not read as a complex.
    bool unreadable = false;
    // The texts differ in none of the ways above (the programs' count field, for one).
    bool otherDiffers = false;
    // For OnlyInList: the list's complex cannot go to the device (unknown program, divisor that
    // is no positive whole number), so it has no place there.
    bool unwritable = false;
};

// The list against what the device holds, in the order of both.
struct DeviceComparison {
    std::vector<ComplexComparison> complexes;

    int count(ComplexComparison::Verdict verdict) const;
    // The device holds the list as a write would leave it.
    bool same() const;
};

// Sets the list's complexes, as a write would store them on the device, against the complex
// texts a read of the device gave back (`deviceTexts`: as DeviceReadDialog takes them from the
// exchange file). A list complex and a device record are the same when the record is exactly
// what writing the complex would leave there: the complex text goes through the record encoding
// and the record reading of the gateway, so whatever the device alphabet drops or the code page
// changes is dropped and changed alike.
//
// Complexes are matched in order, as the device holds the list in order: the least number of
// complexes counted as changed, added or removed, a change preferred on a tie. Names only decide
// where a complex was added or removed; two lists of the same length without a common name are
// matched place by place. The list's complexes that cannot be written take no device place and
// show as only in the list, as do those whose numbers are no numbers (the write would fail on
// them).
DeviceComparison compareWithDevice(const Catalogue& cat, const ComplexList& list,
                                   const QStringList& deviceTexts);

// The comparison in words.
class ComparisonWords {
    Q_DECLARE_TR_FUNCTIONS(ComparisonWords)
public:
    static QString verdict(ComplexComparison::Verdict verdict);
    // What differs in a complex ("programs: 2 of 5 differ (2, 4); pause (3)"); for a complex
    // only in the list, why when it cannot be written; empty otherwise.
    static QString differences(const ComplexComparison& complex);
    // The counts in one line ("3 the same, 1 different, 1 only on the device").
    static QString summary(const DeviceComparison& comparison);
};

} // namespace zorvane
