#include "gateway/service/gateway_service.h"
#include "gateway/service/window_lifeline.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/termination_signals.h"
#include "link/workspace.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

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

        // Started by hand, or by the window once it has prepared the folder: checked here either
        // way, since the folder may have changed since.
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

        // Started by a window: it ends with the window's process, however that ends. A request
        // under way (a device write) still runs to its end first: the gateway's waits for the
        // device do not end on an exit, and the loop returns only once they are done.
        const QStringList arguments = QCoreApplication::arguments();
        std::unique_ptr<gateway::WindowLifeline> lifeline;
        if (const qsizetype at = arguments.indexOf(QLatin1String(link::kWindowLifelineOption));
            at >= 0) {
            bool ok = false;
            const int descriptor = arguments.value(at + 1).toInt(&ok);
            lifeline = std::make_unique<gateway::WindowLifeline>(ok ? descriptor : -1);
            QObject::connect(lifeline.get(), &gateway::WindowLifeline::gone, &app, [&service] {
                service.log(QStringLiteral("the window that started the gateway is gone"));
                QCoreApplication::exit(0);
            });
        }
        const int code = QCoreApplication::exec();
        service.log(QStringLiteral("stopped"));
        return code;
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
