#pragma once

// The main window as the benchmarks meet it: offscreen, offline, with no gateway, on a
// workspace and a program folder of its own that hold a given database.

#include "app/gui/main_window.h"
#include "app/gui/widgets/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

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
