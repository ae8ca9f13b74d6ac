#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zorvane {

class MainWindow;

// The device write dialog: prepares the device texts, has the gateway load the device, checks
// the exchange file and lists the written complexes. The whole sequence runs as soon as the
// dialog is shown.
class DeviceWriteDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceWriteDialog(MainWindow* parent);

    QLabel* stageLabel;
    QLabel* progressLabel;
    QLabel* outcomeLabel;
    QPushButton* closeButton;
    QPlainTextEdit* writtenList;
    QProgressBar* progressBar;

    // The device texts, two per complex (complex text, then frequency text), and the names.
    QStringList deviceTexts;
    QStringList complexNames;

    void startSequence();
    void cancelOrClose();
    bool running() const { return running_; }

    static bool removeFile(const QString& filename);
    // True when line `line` (from 0) of the file equals `data`; the file's encoding comes from
    // its byte-order mark. Throws when the file cannot be read or has no such line.
    static bool exchangeLineEquals(const QString& filename, const QString& data, int line);
    static QString replaceNul(const QString& Input);
    static QString exchangeText(const QString& str);

Q_SIGNALS:
    // The write sequence has ended, whatever its outcome.
    void sequenceEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runSequence();
    QString t(const char* id) const;

    MainWindow& form_;
    quint8 attemptsLeft_ = 0;
    bool canceled_ = false;
    bool running_ = false;
};

} // namespace zorvane
