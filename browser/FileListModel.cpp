#include "browser/FileListModel.h"

#include "platform/CodePage.h"
#include "platform/qt/SystemImageList.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <utility>

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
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

int FileListModel::Icon(size_t row) const {
    int& image = m_rows[row].image;
    if (image == kIconNotLookedUp) {
        image = m_iconLookUp ? m_iconLookUp(m_rows[row]) : 0;
    }
    return image;
}

void FileListModel::LookUpIcons(int count) {
    const size_t rows = std::min(m_rows.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t row = 0; row < rows; ++row) {
        Icon(row);
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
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
    beginResetModel();
    m_rows = std::move(rows);
    m_dropHilited.assign(m_rows.size(), false);
    endResetModel();
}

void FileListModel::Clear() {
    ResetRows({});
}

const ListRow* FileListModel::Row(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

void FileListModel::SetImageList(const platform::SystemImageList* images) {
    if (images == m_images) {
        return;
    }
    m_images = images;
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
