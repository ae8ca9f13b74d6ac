#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace zorvane {

class TMwork;

// The new-version prompt: offers the download page when the service announces another
// application version.
class TUpdateForm : public QDialog {
    Q_OBJECT
public:
    TUpdateForm(QWidget* parent, const TMwork* main);

    void setDownloadUrl(const QUrl& url) { downloadUrl_ = url; }

    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;

Q_SIGNALS:
    // The user chose to download: the page was handed to the desktop.
    void downloadChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Button1Click();
    void Button2Click();

    const TMwork* main_;
    QUrl downloadUrl_;
};

} // namespace zorvane
