#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace zorvane {

// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the window's
// language: Qt's translations for a language code, installed on the application in place of the
// ones installed before.
class QtTexts {
public:
    QtTexts();
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // `language` is a code such as "de". Without a translation for it (English, or the system's
    // Qt translations are not installed) Qt speaks English. Returns whether one was installed.
    bool use(const QString& language);

    // Where Qt's translations are looked for: the folder Qt was built to read them from.
    static QString folder();

private:
    std::unique_ptr<QTranslator> translator_;
    QString language_;
};

} // namespace zorvane
