/*
 * Holds the rows a view shows, answers the view's queries about them, and keeps a drop mark per
 * row in a vector parallel to the rows. New contents come in as a full reset or as a difference
 * against the present rows, and both are first put in the installed row order. Icon numbers are
 * looked up on first demand and kept in the row. Changes to the rows are announced through Qt's
 * reset, insert, remove and layout signals, so that views can follow, and an edited name goes to a
 * callback instead of being stored.
 */
#include "browser/FileListModel.h"

#include "platform/CodePage.h"
#include "platform/qt/SystemImageList.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat, so a valid parent has no children.
int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // Row() also turns away the -1 of an invalid index, so the cases below can use the row number
    // unchecked.
    const ListRow* row = Row(index.row());
    if (row == nullptr || index.column() != 0) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        // The texts were made from representable names, so the conversion cannot fail in practice.
        const std::optional<std::u16string> wide = platform::AnsiToWide(row->text);
        return wide ? QString::fromStdU16String(*wide) : QString::fromLatin1(row->text);
    }
    case Qt::DecorationRole: {
        if (m_images == nullptr) {
            return {};
        }
        return QVariant(m_images->Icon(Icon(static_cast<size_t>(index.row()))));
    }
    case Qt::EditRole: {
        // The editor starts from the parsing name, not from the label, which may differ from it; a
        // name that cannot be converted gives an empty editor.
        const std::string& name = row->data.parsingName;
        const std::optional<std::u16string> wide =
            platform::AnsiToWide(std::string_view(name).substr(static_cast<size_t>(FindLastSeparator(name))));
        return wide ? QString::fromStdU16String(*wide) : QString();
    }
    case kDropHilitedRole:
        return IsDropHilited(index.row());
    case kIsFolderRole:
        return (row->data.flags & LIDF_FOLDER) != 0;
    default:
        return {};
    }
}

// The caller must pass a row in range. The answer is written into the row even though the method
// is const, so drawing the row again does not repeat the look-up.
int FileListModel::Icon(size_t row) const {
    int& image = m_rows[row].image;
    if (image == kIconNotLookedUp) {
        image = m_iconLookUp ? m_iconLookUp(m_rows[row]) : 0;
    }
    return image;
}

void FileListModel::LookUpIcons(int count) {
    // A negative count becomes 0 before the cast, which would otherwise make it huge: with 5 rows,
    // a count of 20 looks up 5 icons and -1 none.
    const size_t rows = std::min(m_rows.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t row = 0; row < rows; ++row) {
        Icon(row);
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the empty area around the items, which must accept drops too.
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    // Editable for the view's sake; the list itself decides which item may be renamed, and begins it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEditable;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || Row(index.row()) == nullptr || !m_renamer) {
        return false;
    }
    return m_renamer(index.row(), value.toString());
}

void FileListModel::ResetRows(std::vector<ListRow> rows) {
    PutInRowOrder(rows);
    beginResetModel();
    m_rows = std::move(rows);
    m_dropHilited.assign(m_rows.size(), false);
    endResetModel();
}

// Matches old and new rows by parsing name. A row stays only if its text and flags are also
// unchanged, and it then keeps its old record with the icon already found; a changed row is
// removed and inserted anew.
void FileListModel::UpdateRows(std::vector<ListRow> rows) {
    PutInRowOrder(rows);
    constexpr size_t kNone = static_cast<size_t>(-1);
    // The keys are views into the names in rows, so rows must stay untouched until the matching is
    // done. Of duplicate names the first is kept here; the later ones count as new rows.
    std::unordered_map<std::string_view, size_t> fresh;
    fresh.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        fresh.emplace(rows[row].data.parsingName, row);
    }
    // Which row each one stays as. Rows keep their order among themselves; one that would have to move
    // past another (its text compares equal to a neighbour's and the folder gave them in another order)
    // goes and comes back.
    std::vector<size_t> stays(m_rows.size(), kNone);
    // The lowest new position still open to a staying row. Old A B C against new B A C: A stays as
    // 1, B at 0 lies behind it and goes, C stays as 2; B is then inserted at 0.
    size_t next = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const ListRow& old = m_rows[row];
        const auto found = fresh.find(old.data.parsingName);
        if (found != fresh.end() && found->second >= next && rows[found->second].text == old.text &&
            rows[found->second].data.flags == old.data.flags) {
            stays[row] = found->second;
            next = found->second + 1;
        }
    }
    // Runs of rows that go, from the end so that the rows before keep their numbers.
    bool removedAny = false;
    for (size_t end = m_rows.size(); end > 0;) {
        if (stays[end - 1] != kNone) {
            --end;
            continue;
        }
        size_t begin = end - 1;
        while (begin > 0 && stays[begin - 1] == kNone) {
            --begin;
        }
        removedAny = true;
        beginRemoveRows(QModelIndex(), static_cast<int>(begin), static_cast<int>(end - 1));
        const auto first = static_cast<std::ptrdiff_t>(begin);
        const auto last = static_cast<std::ptrdiff_t>(end);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last);
        m_dropHilited.erase(m_dropHilited.begin() + first, m_dropHilited.begin() + last);
        // Shrinks in step with the rows, so that no kNone is left to serve as an index into kept
        // below.
        stays.erase(stays.begin() + first, stays.begin() + last);
        endRemoveRows();
        end = begin;
    }
    std::vector<bool> kept(rows.size(), false);
    for (const size_t row : stays) {
        kept[row] = true;
    }
    // Runs of new rows, each where it falls among the rows that stay.
    bool insertedAny = false;
    // Position in m_rows, where everything before it is already final. Old A C against new A B C D
    // inserts B at 1, passes C, then inserts D at 3.
    size_t at = 0;
    for (size_t row = 0; row < rows.size();) {
        if (kept[row]) {
            ++at;
            ++row;
            continue;
        }
        size_t end = row;
        while (end < rows.size() && !kept[end]) {
            ++end;
        }
        const auto count = static_cast<std::ptrdiff_t>(end - row);
        insertedAny = true;
        beginInsertRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at + (end - row) - 1));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(row)),
                      std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
        m_dropHilited.insert(m_dropHilited.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<size_t>(count), false);
        endInsertRows();
        at += end - row;
        row = end;
    }
    // The drop target knows its row by number, which may now be another's: the mark goes, and the
    // next move of the cursor puts it on the row under it.
    for (size_t row = 0; (removedAny || insertedAny) && row < m_dropHilited.size(); ++row) {
        if (m_dropHilited[row]) {
            SetDropHilited(static_cast<int>(row), false);
        }
    }
}

void FileListModel::Clear() {
    ResetRows({});
}

// The pointer goes into m_rows, so it must not be kept across a change of the rows.
const ListRow* FileListModel::Row(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

void FileListModel::SetImageList(const platform::SystemImageList* images) {
    if (images == m_images) {
        return;
    }
    m_images = images;
    // The icon numbers in the rows stay; only the list they index changes. An empty model has no
    // last row to name in the signal.
    if (!m_rows.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {Qt::DecorationRole});
    }
}

void FileListModel::SetDropHilited(int row, bool hilited) {
    if (Row(row) == nullptr || m_dropHilited[static_cast<size_t>(row)] == hilited) {
        return;
    }
    m_dropHilited[static_cast<size_t>(row)] = hilited;
    emit dataChanged(index(row), index(row), {kDropHilitedRole});
}

bool FileListModel::IsDropHilited(int row) const {
    return Row(row) != nullptr && m_dropHilited[static_cast<size_t>(row)];
}

void FileListModel::PutInRowOrder(std::vector<ListRow>& rows) const {
    if (!m_rowOrder || rows.size() < 2) {
        return;
    }
    // order[n] is the present index of the row that goes to place n: {2, 0, 1} puts the third row
    // first. It must name each index exactly once, as a repeated one would yield a row already
    // moved from.
    const std::vector<size_t> order = m_rowOrder(rows);
    std::vector<ListRow> ordered;
    ordered.reserve(rows.size());
    for (const size_t row : order) {
        ordered.push_back(std::move(rows[row]));
    }
    rows = std::move(ordered);
}

// Sorts in place instead of resetting, so selection and current item follow their rows. An empty
// order leaves the rows as they are.
void FileListModel::SetRowOrder(RowOrder rowOrder) {
    m_rowOrder = std::move(rowOrder);
    if (!m_rowOrder || m_rows.size() < 2) {
        return;
    }
    const std::vector<size_t> order = m_rowOrder(m_rows);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(m_rows.size());
    std::vector<ListRow> rows;
    std::vector<bool> hilited;
    rows.reserve(m_rows.size());
    hilited.reserve(m_rows.size());
    for (size_t at = 0; at < order.size(); ++at) {
        // The inverse of order, from old row to new: order {2, 0, 1} gives newRow {1, 2, 0}.
        newRow[order[at]] = static_cast<int>(at);
        rows.push_back(std::move(m_rows[order[at]]));
        hilited.push_back(m_dropHilited[order[at]]);
    }
    m_rows = std::move(rows);
    m_dropHilited = std::move(hilited);
    // Read only after layoutAboutToBeChanged, since views may create persistent indexes in answer
    // to it. These still carry the old row numbers, which newRow translates.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        to.push_back(index.isValid() ? this->index(newRow[static_cast<size_t>(index.row())]) : index);
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
