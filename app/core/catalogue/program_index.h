#pragma once

#include "app/core/catalogue/catalogue.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <vector>

namespace zorvane {

// A program node's key: (position of its category node, position under that node).
using NodeKey = QPair<int, int>;

// What the tree keeps for each program node. The program id is kept on its own, and so is
// where the description starts, so a caption or description holding ";" or quotes can never
// be read as another program's id or as the description.
struct NodeRecord {
    QString text; // category caption ";" program caption ";" id [";" description]
    QString programId;
    qsizetype descriptionAt = -1; // where the description starts in text; -1: it has none
};

using TreeNodes = QHash<NodeKey, NodeRecord>;

// The fields of a record text: they end at ";" and at line breaks, empty ones are dropped, and
// a double quote opens a stretch, up to the next one, in which neither ends a field (the quotes
// stay in the field).
QStringList recordFields(QStringView text);

// Names compared by the search: lower case by Unicode rules, nothing trimmed.
QString foldedName(QStringView name);

// Every library of the catalogue as the tree shows it: categories and programs in catalogue
// order, with their captions looked up once and each program's name also folded for the
// search. A library is put together when it is first asked for; the search asks for all. Made
// for one state of the catalogue, which it reads while it lives; make it anew when the
// catalogue or its language changes.
class ProgramIndex {
public:
    struct Program {
        QString id;
        QString caption;
        QString folded;
        bool user = false;
        QString description;
        qint32 ordinal = 0; // position among all programs of the index, in catalogue order
    };
    struct Category {
        QString caption;
        std::vector<Program> programs;
    };
    struct Library {
        QString id;
        std::vector<Category> categories;
    };
    // A program found by one of its frequency steps.
    struct StepMatch {
        qint32 ordinal;
        qint32 step;
    };
    // The matches of one category, in catalogue order.
    struct Match {
        const Category* category;
        std::vector<const Program*> programs;
        // With a search by frequency, one per program: the step that matched, -1 for a
        // program found by its name only. Empty otherwise.
        std::vector<qint32> steps;
    };

    explicit ProgramIndex(const Catalogue& cat);
    explicit ProgramIndex(Catalogue&&) = delete; // it reads the catalogue while it lives

    const std::vector<Library>& libraries() const;
    // The library with this id (the first, as lookups go), or null.
    const Library* library(const QString& id) const;
    // Programs whose folded name contains the folded text, every library in order, grouped
    // under their categories; categories without a match are left out.
    std::vector<Match> search(QStringView text) const;
    // The same, also finding the programs of `byStep` (sorted by ordinal); an empty text finds
    // no names.
    std::vector<Match> search(QStringView text, const std::vector<StepMatch>& byStep) const;
    qint32 programCount() const { return programCount_; }

private:
    void build(size_t position) const;

    const Catalogue* cat_;
    // All libraries are there from the start, in catalogue order; their categories once built.
    mutable std::vector<Library> libraries_;
    mutable std::vector<bool> built_;
    std::vector<qint32> firstOrdinal_; // of each library
    QHash<QString, size_t> byId_;
    qint32 programCount_ = 0;
};

NodeRecord makeNodeRecord(const QString& categoryCaption, const ProgramIndex::Program& program);

// The details panel's four lines for a program node (each ended by CR LF), its frequencies in
// the current locale, or nothing when the program has no frequencies in the catalogue.
QString programDetails(const Catalogue& cat, const QString& caption, const NodeRecord& record);

} // namespace zorvane
