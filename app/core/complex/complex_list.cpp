#include "app/core/complex/complex_list.h"

#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <utility>

namespace zorvane {

QString ComplexList::cell(int col, int i) const {
    const ComplexRow& r = row(i);
    switch (col) {
    case 0:
        return QString::number(i + 1);
    case 1:
        return r.name;
    case 2:
        return r.count;
    case 3:
        return r.time;
    case 4:
        return r.divisor;
    case 5:
        return r.ids;
    case 6:
        return r.pauses;
    default:
        return {};
    }
}

void ComplexList::removeAt(int i) {
    rows_.erase(rows_.begin() + i);
}

void ComplexList::swap(int a, int b) {
    std::swap(rows_.at(size_t(a)), rows_.at(size_t(b)));
}

qint64 ComplexList::totalDuration() const {
    qint64 total = 0;
    for (int i = 0; i < rowCount(); ++i)
        total += seconds(i);
    return total;
}

std::optional<UserMessage> listProblemsMessage(const ComplexList& list) {
    QStringList problems;
    int complexes = 0;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QStringList found = list.problems(i);
        problems << found;
        complexes += found.isEmpty() ? 0 : 1;
    }
    if (problems.isEmpty())
        return std::nullopt;
    return boundedMessage(
        QCoreApplication::translate("ComplexList",
                                    "The list holds %1 complexes; %2 problems were found in %3 "
                                    "of them.")
            .arg(list.rowCount())
            .arg(problems.size())
            .arg(complexes),
        problems);
}

QString filterComplexName(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u' ' || (c >= 0x0410 && c <= 0x046A))
            out += ch;
    }
    return out;
}

} // namespace zorvane
