/*
 * Carries what is already shown over into a new listing of the same folder. One function collects
 * the texts that still hold, another the items under passing names, and the last puts the rows of
 * those items, as shown before, in place of the ones just listed. Changed names are compared
 * folded, as host names, while passing items are matched by their exact parsing names.
 */
#include "browser/LiveRows.h"

#include "browser/IdLists.h"
#include "browser/ItemOrder.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/linux/CopyNames.h"
#include "platform/linux/FolderIndex.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <unordered_set>

namespace {

std::string_view NameOf(const std::string& parsingName) {
    // The view points into the argument, so it must not outlive that string.
    return std::string_view(parsingName).substr(static_cast<size_t>(FindLastSeparator(parsingName)));
}

// A name as the kernel reports it, folded: the name a program used may differ in case from the one a
// file system that ignores case shows.
std::string FoldedHostName(std::string_view ansiName) {
    const std::optional<std::string> host = platform::AnsiToHost(ansiName);
    // A name that has no host form is folded as it stands and so still takes part in the
    // comparison.
    return platform::host::FoldName(host ? *host : ansiName);
}

} // namespace

KnownVideoTexts ReusableVideoTexts(const std::vector<ListRow>& shown, const FolderChangeSet& changes) {
    KnownVideoTexts known;
    if (changes.all) {
        return known;
    }
    std::unordered_set<std::string> changed;
    for (const std::string& name : changes.names) {
        changed.insert(platform::host::FoldName(name));
    }
    for (const ListRow& row : shown) {
        if (HasMp4Extension(row.data.parsingName) == 1 &&
            !changed.contains(FoldedHostName(NameOf(row.data.parsingName)))) {
            known.emplace(row.data.parsingName, row.text);
        }
    }
    return known;
}

std::set<std::string> OwnRenamedItems(const std::vector<JournalEntry>& renames) {
    std::set<std::string> items;
    for (const JournalEntry& entry : renames) {
        for (const std::string* path : {&entry.hostPath, &entry.titlePath}) {
            if (std::optional<std::string> location = platform::FromHostPath(*path)) {
                items.insert(std::move(*location));
            }
        }
    }
    return items;
}

void KeepOwnPassingStates(std::vector<ListRow>& fresh, const std::vector<ListRow>& shown,
                          const std::set<std::string>& renamedItems, IMalloc* malloc) {
    const auto passing = [&](const ListRow& row) {
        return renamedItems.contains(row.data.parsingName) ||
               platform::host::IsOwnTemporaryName(NameOf(row.data.parsingName));
    };
    // Passing rows leave the new listing first; otherwise an item shown before would appear twice
    // once its old row is put back. One that was not shown before gets no row.
    std::erase_if(fresh, passing);
    for (const ListRow& row : shown) {
        if (!passing(row)) {
            continue;
        }
        ListRow kept{row.text, row.image,
                     ListItemData(row.data.parsingName, CopyIdList(malloc, row.data.childIdList),
                                  row.data.flags, malloc)};
        // The binary search relies on `fresh` being in list order. A row goes in after those with
        // an equal text, so the order holds for the next search.
        const auto at = std::upper_bound(
            fresh.begin(), fresh.end(), kept.text,
            [](const std::string& text, const ListRow& other) { return ItemTextLess(text, other.text); });
        fresh.insert(at, std::move(kept));
    }
}
