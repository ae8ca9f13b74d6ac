#include "app/core/single_instance.h"
#include "app/gui/main_window.h"
#include "link/termination_signals.h"
#include "link/workspace.h"
#include "zorvane_version.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZORVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    // From here on SIGTERM and SIGINT wait for the event loop, which closes the main window as
    // the user would (and with it the gateway).
    zorvane::link::TerminationSignals signals;

    // A second start for the same workspace brings the running window to the front instead.
    zorvane::SingleInstance instance(zorvane::link::workspaceFolder());
    if (instance.raiseRunning())
        return 0;

    QCommandLineParser arguments;
    arguments.addHelpOption();
    const QCommandLineOption demo(
        QStringLiteral("demo-device"),
        QStringLiteral("Use a built-in demo device instead of a real one; "
                       "it keeps what is written to it between runs."));
    arguments.addOption(demo);
    arguments.process(app);

    zorvane::MainWindow::Options options = zorvane::MainWindow::defaultOptions();
    options.demoDevice = arguments.isSet(demo);
    zorvane::MainWindow window(options);
    if (!window.created())
        return 1;
    instance.serve();
    QObject::connect(&instance, &zorvane::SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });

    QObject::connect(&signals, &zorvane::link::TerminationSignals::terminationRequested, &window,
                     &QWidget::close);

    // Qt's own quit on the last window is a posted event, which an event loop entered later
    // (a service request of the start-up, say) would discard: quit at once instead.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    window.show();
    return app.exec();
}
