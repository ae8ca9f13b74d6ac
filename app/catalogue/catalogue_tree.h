#pragma once

#include "app/catalogue.h"

#include <QHash>
#include <QPair>

#include <vector>

namespace zorvane {

// A program node's key: (position of its category node, position under that node).
using NodeKey = QPair<int, int>;

// What the tree keeps for each program node. The program id is kept on its own, so a caption
// or description holding ";" or quotes can never be read as another program's id.
struct NodeRecord {
    QString text; // category caption ";" program caption ";" id [";" description]
    QString programId;
};

struct ProgramNode {
    QString caption;
    NodeRecord record;
};

struct CategoryNode {
    QString caption;
    std::vector<ProgramNode> programs;
};

using GroupsIds = QHash<NodeKey, NodeRecord>;

QString programCaption(const Catalogue& cat, const ProgramRecord& record);
NodeRecord makeNodeRecord(const QString& categoryCaption, const QString& programCaption,
                          const QString& programId, const ProgramRecord& record);

// The categories and programs of the library at this position of the library list; empty
// when the library has no programs.
std::vector<CategoryNode> libraryTree(const Catalogue& cat, qsizetype libraryIndex);

} // namespace zorvane
