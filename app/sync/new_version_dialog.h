#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace zorvane {

class MainWindow;

// The new-version prompt: offers the download page when the service announces another
// application version.
class NewVersionDialog : public QDialog {
    Q_OBJECT
public:
    NewVersionDialog(QWidget* parent, const MainWindow* main);

    void setDownloadUrl(const QUrl& url) { downloadUrl_ = url; }

    QLabel* messageLabel;
    QPushButton* downloadButton;
    QPushButton* cancelButton;

Q_SIGNALS:
    // The user chose to download: the page was handed to the desktop.
    void downloadChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void relabel();
    void download();
    void cancel();

    const MainWindow* main_;
    QUrl downloadUrl_;
};

} // namespace zorvane
