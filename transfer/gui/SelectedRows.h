#pragma once

#include <QItemSelectionModel>
#include <algorithm>
#include <vector>

/// The rows of the selected items in the order of the list, whatever the order of selecting.
inline std::vector<int> SelectedRows(const QItemSelectionModel& selection) {
    std::vector<int> rows;
    for (const QModelIndex& index : selection.selectedIndexes()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
