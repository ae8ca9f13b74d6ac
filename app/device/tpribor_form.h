#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zorvane {

class TMwork;

// The device write dialog: prepares the device texts, has the gateway load the device, checks
// the exchange file and lists the written complexes. The whole sequence runs as soon as the
// dialog is shown.
class TPriborForm : public QDialog {
    Q_OBJECT
public:
    explicit TPriborForm(TMwork* parent);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QPlainTextEdit* Memo2;
    QProgressBar* ProgressBar2;

    // The device texts, two per complex (complex text, then frequency text), and the names.
    QStringList ProgsList;
    QStringList ProgsListName;

    void FormShow();
    void Button1Click();
    bool running() const { return running_; }

    static bool DeleteAll(const QString& filename);
    // True when line `line` (from 0) of the file equals `data`; the file's encoding comes from
    // its byte-order mark. Throws when the file cannot be read or has no such line.
    static bool Compare(const QString& filename, const QString& data, int line);
    static QString ReplaceNull(const QString& Input);
    static QString ConvertStr(const QString& str);

Q_SIGNALS:
    // The write sequence has ended, whatever its outcome.
    void sequenceEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runSequence();
    QString t(const char* id) const;

    TMwork& form_;
    quint8 Retry = 0;
    bool canceled = false;
    bool running_ = false;
};

} // namespace zorvane
