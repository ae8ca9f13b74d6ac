#include "gateway/service/gateway_service.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/termination_signals.h"
#include "link/workspace.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include <unistd.h>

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

        // The main program starts the gateway before it prepares the workspace folder.
        const QString workspace = link::workspaceFolder();
        QString detail;
        switch (const link::WorkspaceStatus status = link::prepareWorkspaceFolder(
                    workspace, link::workspaceParentsMayBeCreated(), &detail)) {
        case link::WorkspaceStatus::Ready:
            break;
        case link::WorkspaceStatus::Link:
        case link::WorkspaceStatus::OpenToOthers:
            return fail(link::workspaceRefusedText(status, workspace, detail));
        case link::WorkspaceStatus::NotCreated:
            return fail(QStringLiteral("cannot create the workspace folder %1").arg(workspace));
        case link::WorkspaceStatus::OtherOwner:
            return fail(
                QStringLiteral("the workspace folder %1 belongs to another user").arg(workspace));
        }

        // Whatever another user left at our names is set aside before anything is opened.
        const QList<link::RefusedEntry> refused = link::setAsideUnsafeEntries(workspace);

        // "--demo-device": the built-in demo device instead of real ones.
        const bool demo = QCoreApplication::arguments().contains(QStringLiteral("--demo-device"));
        gateway::GatewayService service(workspace,
                                        gateway::createDeviceController(workspace, demo));
        // The UDP link first: once the local channel answers, whatever could be served is.
        QString udpError;
        const bool udp = service.bindLink(link::linkPort(), &udpError);
        QString error;
        if (!service.servePresence(&error))
            return fail(error);
        service.log(link::kGatewayStartedLine +
                    QStringLiteral(", process %1%2")
                        .arg(::getpid())
                        .arg(demo ? QStringLiteral(", demo device") : QString()));
        if (!udp)
            service.log(udpError);
        for (const link::RefusedEntry& entry : refused)
            service.log(QStringLiteral("set aside %1 (%2)%3")
                            .arg(entry.name, entry.what,
                                 entry.setAsideAs.isEmpty()
                                     ? QStringLiteral(", which could not be moved")
                                     : QStringLiteral(" as ") + entry.setAsideAs));
        QObject::connect(&service, &gateway::GatewayService::closeRequested, &app,
                         [] { QCoreApplication::exit(0); });
        const int code = QCoreApplication::exec();
        service.log(QStringLiteral("stopped"));
        return code;
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
