#include "app/core/single_instance.h"
#include "app/core/texts/ui_language.h"
#include "app/gui/main_window.h"
#include "link/termination_signals.h"
#include "link/workspace.h"
#include "zorvane_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// The name the program is started by (its launcher), not the path of the binary.
const QString kCommandName = QStringLiteral("zorvane");

// What a user or a shell gets for a command line that is not understood.
constexpr int kUsageExitCode = 2;

struct CommandLine {
    enum class Request { Run, Help, Version, Error };
    Request request = Request::Run;
    bool demoDevice = false;
    QString error;
};

// The option `name` as it was written on the line, with its dashes.
QString writtenOption(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        QString bare = option;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (option.startsWith(QLatin1Char('-')) && bare == name)
            return option;
    }
    return QStringLiteral("--") + name;
}

// Reads the options. Single-dash words are long options ("-help" is "--help"), so that a
// word is never taken apart into letters that happen to be options.
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption demo(QStringLiteral("demo-device"));
    parser.addOptions({help, version, demo});
    const bool understood = parser.parse(arguments);

    CommandLine line;
    // Help and version win over anything else on the line, as they end the program anyway.
    if (parser.isSet(help)) {
        line.request = CommandLine::Request::Help;
    } else if (parser.isSet(version)) {
        line.request = CommandLine::Request::Version;
    } else if (!parser.unknownOptionNames().isEmpty()) {
        line.request = CommandLine::Request::Error;
        line.error = QCoreApplication::translate("CommandLine", "unknown option '%1'")
                         .arg(writtenOption(arguments, parser.unknownOptionNames().constFirst()));
    } else if (!understood) {
        line.request = CommandLine::Request::Error;
        line.error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        line.request = CommandLine::Request::Error;
        line.error = QCoreApplication::translate("CommandLine", "unexpected argument '%1'")
                         .arg(parser.positionalArguments().constFirst());
    }
    line.demoDevice = parser.isSet(demo);
    return line;
}

QString versionText() {
    return QStringLiteral("Zorvane %1\n").arg(QStringLiteral(ZORVANE_VERSION));
}

// `text` broken into lines of at most `width` columns at spaces; each line after the first
// starts with `indent` spaces.
QString wrapped(const QString& text, int indent, int width) {
    QString result;
    int column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

QString helpText() {
    struct Option {
        const char* names;
        QString description;
    };
    const Option options[] = {
        {"    --demo-device",
         QCoreApplication::translate("CommandLine",
                                     "Use a built-in demo device instead of a real one; it keeps "
                                     "what is written to it between runs.")},
        {"-h, --help", QCoreApplication::translate("CommandLine", "Show this help and exit.")},
        {"-v, --version", QCoreApplication::translate("CommandLine", "Show the version and exit.")},
    };
    constexpr int kWidth = 79;
    constexpr int kNamesWidth = 17;
    QString text =
        QCoreApplication::translate("CommandLine", "Usage: %1 [options]").arg(kCommandName) +
        QLatin1Char('\n') +
        wrapped(QCoreApplication::translate(
                    "CommandLine",
                    "Zorvane %1: compose frequency programs from a multilingual "
                    "catalogue into complexes and load them into the therapy device.")
                    .arg(QStringLiteral(ZORVANE_VERSION)),
                0, kWidth) +
        QStringLiteral("\n\n") + QCoreApplication::translate("CommandLine", "Options:") +
        QLatin1Char('\n');
    for (const Option& option : options)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(option.names), -kNamesWidth)
                    .arg(wrapped(option.description, 2 + kNamesWidth + 2, kWidth));
    return text;
}

// Prints what help and version answer, or the error of a command line not understood.
int answer(const CommandLine& line) {
    switch (line.request) {
    case CommandLine::Request::Help:
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Error:
        std::fputs(
            QStringLiteral("%1: %2\n%3\n")
                .arg(kCommandName, line.error,
                     QCoreApplication::translate("CommandLine", "Try '%1 --help' for the options.")
                         .arg(kCommandName))
                .toLocal8Bit()
                .constData(),
            stderr);
        return kUsageExitCode;
    case CommandLine::Request::Run:
        break;
    }
    return 0;
}

bool answeredWithoutWindow(CommandLine::Request request) {
    return request == CommandLine::Request::Help || request == CommandLine::Request::Version;
}

} // namespace

int main(int argc, char* argv[]) {
    // Help and version need no display and no workspace, and are answered also while another
    // Zorvane runs: before any of that. The command line speaks the system's language, where the
    // program has a translation for it; the window later speaks the catalogue's.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        if (answeredWithoutWindow(parseCommandLine(arguments).request)) {
            QCoreApplication app(argc, argv);
            const auto translation = zorvane::UiLanguage::installOwnTranslation(QLocale::system());
            return answer(parseCommandLine(app.arguments()));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZORVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane")));

    // Qt has taken its own options (-platform, -style, ...) off the line by now.
    CommandLine commandLine;
    {
        const auto translation = zorvane::UiLanguage::installOwnTranslation(QLocale::system());
        commandLine = parseCommandLine(app.arguments());
        if (commandLine.request != CommandLine::Request::Run)
            return answer(commandLine);
    }

    // From here on SIGTERM and SIGINT wait for the event loop, which closes the main window as
    // the user would (and with it the gateway).
    zorvane::link::TerminationSignals signals;

    // A second start for the same workspace brings the running window to the front instead.
    zorvane::SingleInstance instance(zorvane::link::workspaceFolder());
    if (instance.raiseRunning())
        return 0;

    zorvane::MainWindow::Options options = zorvane::MainWindow::defaultOptions();
    options.demoDevice = commandLine.demoDevice;
    zorvane::MainWindow window(options);
    if (!window.created())
        return 1;
    instance.serve();
    QObject::connect(&instance, &zorvane::SingleInstance::raiseRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });

    QObject::connect(&signals, &zorvane::link::TerminationSignals::terminationRequested, &window,
                     &QWidget::close);

    // Qt's own quit on the last window is a posted event, which an event loop entered later
    // (a service request of the start-up, say) would discard: quit at once instead.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);

    window.show();
    return app.exec();
}
