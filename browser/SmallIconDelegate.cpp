/*
 * Draws the rows of the list and details views and places the rename editor over the name.
 * Painting goes cell by cell: the name cell gets the icon, the selection panel and the text, and
 * the other visible columns get plain text. Texts of those columns come from a cache that is
 * filled when a row is first asked for and emptied when rows are reset, inserted or removed.
 * Whether a header is set decides between one cell and columns, for the size, the painting and the
 * editor alike.
 */
#include "browser/SmallIconDelegate.h"

#include "browser/FileListModel.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kSmallIcon = 16;
constexpr int kIconTextGap = 4;
constexpr int kCellPadding = 3;

QString FromAnsi(const std::string& text) {
    // Bytes that do not convert from the code page are shown as Latin-1 rather than as nothing.
    const std::optional<std::u16string> wide = platform::AnsiToWide(text);
    return wide ? QString::fromStdU16String(*wide) : QString::fromLatin1(text);
}

} // namespace

SmallIconDelegate::SmallIconDelegate(FileListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {
    // What is read of a file holds until the rows change: a new listing, or a live update of the folder.
    auto forget = [this] { m_details.clear(); };
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::rowsInserted, this, forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
}

// Returns null for a row the model does not have. The pointer leads into the cache: further
// insertions leave it valid, but the next change of rows that empties the cache does not, so it
// must not be kept.
const ItemDetails* SmallIconDelegate::Details(int row) const {
    const ListRow* found = m_model->Row(row);
    if (found == nullptr) {
        return nullptr;
    }
    auto known = m_details.find(found->data.parsingName);
    // Looked up before inserting, because the arguments of emplace are evaluated even when the key
    // is present, and the file would be read again at every paint.
    if (known == m_details.end()) {
        known = m_details.emplace(found->data.parsingName, ReadItemDetails(found->data)).first;
    }
    return &known->second;
}

QString SmallIconDelegate::ColumnText(int row, DetailsColumn column) const {
    const ListRow* found = m_model->Row(row);
    if (found == nullptr) {
        return {};
    }
    if (column == DetailsColumn::Name) {
        return m_model->index(row).data(Qt::DisplayRole).toString();
    }
    // Not null here: the same row was found above.
    const ItemDetails* details = Details(row);
    switch (column) {
    case DetailsColumn::Size:
        return details->size ? QString::fromStdString(FormatItemSize(*details->size)) : QString();
    case DetailsColumn::Type:
        return FromAnsi(details->typeName);
    case DetailsColumn::Modified:
        return details->modified ? QString::fromStdString(FormatItemTime(*details->modified)) : QString();
    // Answered before the switch; listed so that the switch names this value too.
    case DetailsColumn::Name:
        break;
    }
    return {};
}

QSize SmallIconDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Measured from the text alone: asking for the icon would look up the icons of every row.
    const int height = std::max(kSmallIcon, option.fontMetrics.height()) + 2;
    // In the details view a row is as wide as all the columns together, whatever its text.
    if (m_header != nullptr) {
        return {m_header->length(), height};
    }
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // A text 100 pixels wide gives 3 + 16 + 4 + 100 + 6 = 129.
    return {kCellPadding + kSmallIcon + kIconTextGap + text + 2 * kCellPadding, height};
}

void SmallIconDelegate::PaintName(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index, const QRect& cell) const {
    QStyleOptionViewItem opt = option;
    // Fills the copy with the text, icon and font of the index; the option passed in lacks them.
    initStyleOption(&opt, index);
    const bool hilited = index.data(FileListModel::kDropHilitedRole).toBool();
    if (hilited) {
        // The target of a drop is drawn as a selected item of the active window, as in the other views.
        opt.state |= QStyle::State_Selected | QStyle::State_Active;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Centred in height: in a cell 20 pixels high the icon starts 2 pixels down.
    const QRect iconRect(cell.left() + kCellPadding, cell.top() + (cell.height() - kSmallIcon) / 2,
                         kSmallIcon, kSmallIcon);
    if (!opt.icon.isNull()) {
        // The icon is tinted only when the item is selected and has the focus, so being a drop
        // target does not tint it by itself.
        const QIcon::Mode mode = (opt.state & QStyle::State_Selected) && (opt.state & QStyle::State_HasFocus)
                                     ? QIcon::Selected
                                     : QIcon::Normal;
        opt.icon.paint(painter, iconRect, Qt::AlignCenter, mode);
    }
    // Only the name is marked as selected, as the system's list marks it.
    const int textLeft = iconRect.right() + 1 + kIconTextGap;
    // QRect::right() is the last pixel inside. In a cell from 0 to 119 the icon covers 3 to 18,
    // the text area starts at 23 and 93 pixels are available. A column too narrow for the icon
    // gives 0, not a negative width.
    const int available = std::max(0, cell.right() - textLeft - kCellPadding);
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, available);
    // The 4 extra pixels are the margin of the panel, 2 on each side, which drawText below takes
    // off again.
    QRect textRect(textLeft, cell.top(), std::min(available, opt.fontMetrics.horizontalAdvance(text)) + 4,
                   cell.height());
    QStyleOptionViewItem panel = opt;
    panel.rect = textRect;
    // The panel covers the text alone, so the style must not reckon with an icon in it.
    panel.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
    if ((opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_Selected)) {
        QStyleOptionFocusRect focus;
        // Copies only the common part of the option, such as state, rectangle and palette; the two
        // option types share no more than that base.
        focus.QStyleOption::operator=(panel);
        focus.backgroundColor = opt.palette.color(QPalette::Highlight);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    // The active group is used even in an inactive window, so the text keeps its colour there.
    painter->setPen(opt.palette.color(QPalette::Active, role));
    painter->setFont(opt.font);
    painter->drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void SmallIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (m_header == nullptr) {
        PaintName(painter, option, index, NameCell(option.rect));
        return;
    }
    const int left = option.rect.left();
    for (int column = 0; column < kDetailsColumnCount; ++column) {
        if (m_header->isSectionHidden(column)) {
            continue;
        }
        // Sections are asked for by logical index, so columns the user has moved are painted where
        // the header shows them. Positions count from the start of the header without its
        // scrolling, which the left edge of the item brings in.
        const QRect cell(left + m_header->sectionPosition(column), option.rect.top(),
                         m_header->sectionSize(column), option.rect.height());
        if (column == static_cast<int>(DetailsColumn::Name)) {
            PaintName(painter, option, index, cell);
            continue;
        }
        const QString text = ColumnText(index.row(), static_cast<DetailsColumn>(column));
        const Qt::Alignment alignment =
            column == static_cast<int>(DetailsColumn::Size) ? Qt::AlignRight : Qt::AlignLeft;
        // Inset by 5 pixels on both sides, so that right-aligned sizes do not touch the next
        // column.
        const QRect textRect = cell.adjusted(kCellPadding + 2, 0, -(kCellPadding + 2), 0);
        painter->save();
        // The ordinary text colour even in a selected row, since the selection panel lies under
        // the name only.
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(textRect, alignment | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
}

QRect SmallIconDelegate::NameCell(const QRect& item) const {
    if (m_header == nullptr) {
        return item;
    }
    const int name = static_cast<int>(DetailsColumn::Name);
    return {item.left() + m_header->sectionPosition(name), item.top(), m_header->sectionSize(name),
            item.height()};
}

QWidget* SmallIconDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("renameEditor"));
    editor->setFrame(true);
    return editor;
}

void SmallIconDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Filled once, when the editor opens: a live update meanwhile does not overwrite what is typed.
    if (line == nullptr || line->property("kolvaFilled").toBool()) {
        return;
    }
    // The mark is kept on the editor itself, so each new editor is filled afresh.
    line->setProperty("kolvaFilled", true);
    line->setText(index.data(Qt::EditRole).toString());
}

void SmallIconDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    const QRect cell = NameCell(option.rect);
    // Starts 21 pixels into the cell, 2 before the panel of the painted name.
    const int left = cell.left() + kCellPadding + kSmallIcon + kIconTextGap - 2;
    // Stays at least four average characters wide, even when the column is narrower.
    const int width = std::max(cell.right() - left, 4 * option.fontMetrics.averageCharWidth());
    const int height = std::max(cell.height(), editor->sizeHint().height());
    // An editor taller than the row sticks out evenly: 24 pixels over a row of 18 start 3 above
    // it.
    editor->setGeometry(left, cell.top() + (cell.height() - height) / 2, width, height);
}
