#include "app/main_window.h"
#include "link/termination_signals.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    zorvane::MainWindow window;
    if (!window.created())
        return 1;

    // SIGTERM and SIGINT close the main window as the user would, which closes the gateway.
    zorvane::link::TerminationSignals signals;
    QObject::connect(&signals, &zorvane::link::TerminationSignals::terminationRequested, &window,
                     &QWidget::close);

    // Qt's own quit on the last window is a posted event, which an event loop entered later
    // (a service request of the start-up, say) would discard: quit at once instead.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    window.show();
    return app.exec();
}
