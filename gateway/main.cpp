#include "gateway/gateway_service.h"
#include "link/link_protocol.h"
#include "link/termination_signals.h"
#include "link/workspace.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "Gateway: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    using namespace zorvane;

    try {
        link::TerminationSignals termination;
        QObject::connect(&termination, &link::TerminationSignals::terminationRequested, &app,
                         [] { QCoreApplication::exit(0); });

        // The main program starts the gateway before it creates the workspace folder.
        const QString workspace = link::workspaceFolder();
        if (!QDir().mkpath(workspace))
            return fail(QStringLiteral("cannot create the workspace folder %1").arg(workspace));

        gateway::GatewayService hidGateway(workspace);
        QString error;
        if (!hidGateway.bindLink(link::linkPort(), &error))
            return fail(error);
        if (!hidGateway.servePresence(&error))
            return fail(error);
        QObject::connect(&hidGateway, &gateway::GatewayService::closeRequested, &app,
                         [] { QCoreApplication::exit(0); });
        return QCoreApplication::exec();
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
