#pragma once

#include "browser/ListItemData.h"

#include <QAbstractListModel>
#include <functional>
#include <vector>

namespace platform {
class SystemImageList;
}

/// The rows of the file list: text and icon shown, the item's record behind them. Rows arrive in one
/// batch, already in ascending order of text ignoring case, and leave together; a row's record is
/// freed when the row goes.
class FileListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    /// A row drawn as the target of a drop (true) looks selected while the cursor is on it.
    static constexpr int kDropHilitedRole = Qt::UserRole + 1;
    /// True for a folder: its whole name is selected when its rename begins, a file's without the
    /// extension.
    static constexpr int kIsFolderRole = Qt::UserRole + 2;

    explicit FileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Qt::EditRole: the name a rename begins from, the item's own name (a video shown under its
    /// title is renamed by its file name). Setting it hands the new name to the renamer.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    /// Replaces every row (the old records are freed).
    void ResetRows(std::vector<ListRow> rows);
    /// Brings the rows to a new listing of the same location, in the same order, by removing the rows
    /// that are not in it and inserting those that are new: a row that shows the same item with the same
    /// text stays, with its icon, selection and the view's place. Nothing is reset.
    void UpdateRows(std::vector<ListRow> rows);
    /// Removes every row.
    void Clear();
    /// The row at an index; nullptr outside the list.
    const ListRow* Row(int row) const;
    /// Every row, in list order.
    const std::vector<ListRow>& Rows() const { return m_rows; }
    /// Where the icons come from; nullptr shows no icons.
    void SetImageList(const platform::SystemImageList* images);
    /// How a row's icon is looked up, the first time the row is drawn.
    void SetIconLookUp(std::function<int(const ListRow&)> lookUp) { m_iconLookUp = std::move(lookUp); }
    /// What is done with a name typed in a row's editor; without one, nothing is renamed.
    void SetRenamer(std::function<bool(int row, const QString& name)> renamer) {
        m_renamer = std::move(renamer);
    }
    /// Looks up the icons of the first `count` rows now, before they are drawn.
    void LookUpIcons(int count);
    /// Draws a row as the target of a drop, or as it was; a new listing clears every row's mark.
    void SetDropHilited(int row, bool hilited);
    bool IsDropHilited(int row) const;

    /// Row numbers of a batch of rows in the order they are to be shown.
    using RowOrder = std::function<std::vector<size_t>(const std::vector<ListRow>&)>;
    /// Shows the rows in another order than the listing's (the details view's sorting): the rows on
    /// show are put in it now, their selection and the current row moving with them, and every later
    /// batch arrives in it. Without one (the start), rows keep the listing's order.
    void SetRowOrder(RowOrder rowOrder);

private:
    int Icon(size_t row) const;
    void PutInRowOrder(std::vector<ListRow>& rows) const;

    // Icons are looked up as rows are drawn, which data() does.
    mutable std::vector<ListRow> m_rows;
    std::vector<bool> m_dropHilited;
    const platform::SystemImageList* m_images = nullptr;
    std::function<int(const ListRow&)> m_iconLookUp;
    std::function<bool(int, const QString&)> m_renamer;
    RowOrder m_rowOrder;
};
