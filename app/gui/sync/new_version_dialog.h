#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace zorvane {

struct Catalogue;

// The new-version prompt: offers the download page when the service announces another
// application version.
class NewVersionDialog : public QDialog {
    Q_OBJECT
public:
    // Texts come from the catalogue; a dialog without a parent is centred over `anchor`.
    NewVersionDialog(const Catalogue& catalogue, QWidget* anchor, QWidget* parent = nullptr);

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

    const Catalogue& cat_;
    QWidget* anchor_;
    QUrl downloadUrl_;
};

} // namespace zorvane
