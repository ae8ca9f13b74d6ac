#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zorvane {

// One Zorvane per workspace (one gateway and one exchange file serve one window): the running
// one serves a user-only local socket "zorvane.socket" in the workspace; a later start finds
// it, asks it to come to the front, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString workspace, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a Zorvane of this user already serves the workspace; it has been asked to
    // come to the front.
    bool raiseRunning();
    // Serves the socket for later starts; a file left by a killed Zorvane is replaced.
    bool serve();

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void raiseRequested();

private:
    QString path_;
    QLocalServer* server_;
};

} // namespace zorvane
