#include "app/catalogue/tform7.h"
#include "app/device/tpribor_form.h"
#include "app/device/tpribor_load_form.h"
#include "app/sync/tupdate_form.h"
#include "app/tmwork.h"
#include "link/termination_signals.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    zorvane::TMwork main;
    if (!main.created())
        return 1;
    zorvane::TUpdateForm updateForm(&main, &main);
    zorvane::TPriborForm priborForm(&main);
    zorvane::TPriborLoadForm priborLoadForm(&main);
    zorvane::TForm7 form7(&main);
    main.setDialogs(&updateForm, &priborForm, &priborLoadForm, &form7);

    // SIGTERM and SIGINT close the main window as the user would, which closes the gateway.
    zorvane::link::TerminationSignals signals;
    QObject::connect(&signals, &zorvane::link::TerminationSignals::terminationRequested, &main,
                     &QWidget::close);

    // Qt's own quit on the last window is a posted event, which an event loop entered later
    // (a service request of the start-up, say) would discard: quit at once instead.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    main.show();
    return app.exec();
}
