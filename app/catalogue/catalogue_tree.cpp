/*
 * Turns one library of the catalogue into category nodes with their program nodes, looking up
 * captions through GetLibItem. It also builds each program's node record text from the category
 * caption, the program caption and the program id, adding the description for user programs.
 */
#include "app/catalogue/catalogue_tree.h"

#include "app/texts/text_catalogue.h"

namespace zorvane {

QString programCaption(const Catalogue& cat, const ProgramRecord& record) {
    return GetLibItem(cat, record.user ? record.name : record.libId2);
}

NodeRecord makeNodeRecord(const QString& categoryCaption, const QString& caption,
                          const QString& programId, const ProgramRecord& record) {
    const QLatin1Char sep(';');
    // For example, category "A", caption "B" and id "12" give "A;B;12". A user program also gets
    // ";" and its description appended.
    QString text = categoryCaption + sep + caption + sep + programId;
    if (record.user)
        text += sep + record.description;
    return {text, programId};
}

std::vector<CategoryNode> libraryTree(const Catalogue& cat, qsizetype libraryIndex) {
    std::vector<CategoryNode> tree;
    // A position outside the program list, or a library that has no groups, gives an empty tree.
    if (libraryIndex < 0 || libraryIndex >= cat.programs.size())
        return tree;
    const LibraryGroups* library = cat.groups.find(cat.programs.at(libraryIndex).first);
    if (!library)
        return tree;
    tree.reserve(static_cast<size_t>(library->size()));
    for (const auto& [categoryKey, programs] : *library) {
        CategoryNode node{GetLibItem(cat, categoryKey), {}};
        node.programs.reserve(static_cast<size_t>(programs.size()));
        for (const auto& [programId, record] : programs) {
            const QString caption = programCaption(cat, record);
            node.programs.push_back(
                {caption, makeNodeRecord(node.caption, caption, programId, record)});
        }
        tree.push_back(std::move(node));
    }
    return tree;
}

} // namespace zorvane
