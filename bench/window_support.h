#pragma once

// The main window as the benchmarks meet it: offscreen, offline, with no gateway, on a
// workspace and a program folder of its own that hold a given database.

#include "app/core/complex/complex_file.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

// The list a user might have saved: `complexes` complexes of ten catalogue programs each, with
// pauses and divisors, written as the save writes it.
inline QByteArray savedListFile(const zorvane::Catalogue& cat, int complexes) {
    constexpr int kProgramsEach = 10;
    zorvane::ComplexList list(cat);
    const QStringList programs = cat.steps.programIds();
    qsizetype next = 0;
    for (int c = 0; c < complexes; ++c) {
        QStringList ids, pauses;
        for (int p = 0; p < kProgramsEach; ++p) {
            ids << programs.at(next++ % programs.size());
            pauses << QString::number(p % 4);
        }
        zorvane::ComplexRow row{QStringLiteral("Complex %1").arg(c + 1),
                                QString::number(kProgramsEach),
                                {},
                                QString::number(c % 3 + 1),
                                ids.join(u';'),
                                pauses.join(u';')};
        row.time = zorvane::durationText(cat, zorvane::complexSeconds(cat, row));
        list.append(row);
    }
    return zorvane::complexFileContent(list);
}

// Before the application object exists.
inline void prepareWindowEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZORVANE_SERVICE_URL", "http://127.0.0.1:9"); // offline
    qputenv("ZORVANE_LINK_PORT", "1"); // no gateway is started: the program folder has none
}

// A message box would stop the run: its text goes to stderr instead.
inline void printMessages() {
    zorvane::ui::setMessageHook(
        [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
}

class WindowFolders {
public:
    explicit WindowFolders(const QString& database) {
        QFile::copy(database, program_.path() + QStringLiteral("/system.dll"));
        qputenv("temp", workspace_.path().toUtf8());
    }
    zorvane::MainWindow::Options options() const {
        return {program_.path(), workspace_.path() + QStringLiteral("/zorvane5/")};
    }
    QString scratch() const { return workspace_.path(); }

private:
    QTemporaryDir workspace_;
    QTemporaryDir program_;
};

inline void showAndLoad(zorvane::MainWindow& window) {
    window.show();
    while (!window.formShown())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace bench
