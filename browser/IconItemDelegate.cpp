/*
 * Draws icon-view items and places the line editor used to rename them. Painting fills a copy of
 * the style option from the model, wraps the text with WrapItemText and hands the lines to
 * PaintLabel, which takes its rectangle from LabelRect. The expanded label goes the same way
 * without a line limit, after wiping the short one. The editor's position is worked out from the
 * same padding, icon height and gap, so a change to the label's layout must be carried over to
 * updateEditorGeometry.
 */
#include "browser/IconItemDelegate.h"

#include "browser/FileListModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr int kMaxTextLines = 2;
constexpr int kIconTextGap = 3;
constexpr int kTextPadding = 2;

} // namespace

QStringList WrapItemText(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(text);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignHCenter);
    layout.setTextOption(option);
    layout.setFont(font);
    layout.beginLayout();
    int start = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        // An invalid line means that the text is used up.
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the line's start and length are read, since it decides
        // where the line breaks.
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just what the layout would put
        // on it. With a limit of 2, the second line runs from the end of the first to the end of
        // the name and gets an ellipsis only if that is too wide.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(start), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

IconItemDelegate::IconItemDelegate(QSize cellSize, QObject* parent)
    : QStyledItemDelegate(parent), m_cellSize(cellSize) {}

QSize IconItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every cell has the same size, so the view never measures texts of thousands of items.
    return m_cellSize;
}

void IconItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Changing the state here, before anything is drawn, lets both the icon mode and the label
    // colours follow it.
    if (index.data(FileListModel::kDropHilitedRole).toBool()) {
        // The target of a drop is drawn as a selected item of the active window, as the system does.
        opt.state |= QStyle::State_Selected | QStyle::State_Active;
    }
    const QRect cell = option.rect;
    const QSize iconSize = opt.decorationSize;
    // Centred across the cell: a 32-pixel icon in a 100-pixel cell begins 34 pixels from its left
    // edge.
    const QRect iconRect(cell.left() + (cell.width() - iconSize.width()) / 2, cell.top() + kTextPadding,
                         iconSize.width(), iconSize.height());
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    // Disabled takes precedence over selected.
    const QIcon::Mode mode = !(opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : selected                           ? QIcon::Selected
                                                                  : QIcon::Normal;
    opt.icon.paint(painter, iconRect, Qt::AlignCenter, mode);
    PaintLabel(painter, opt,
               WrapItemText(opt.text, opt.font, cell.width() - 2 * kTextPadding, kMaxTextLines));
}

QWidget* IconItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("renameEditor"));
    editor->setAlignment(Qt::AlignHCenter);
    editor->setFrame(true);
    return editor;
}

void IconItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return;
    }
    // Set once, when the editor opens: data that changes meanwhile does not overwrite what is typed.
    if (line->property("kolvaFilled").toBool()) {
        return;
    }
    line->setProperty("kolvaFilled", true);
    // Null, not empty, means that no text was set, so an empty replacement is still honoured. It
    // is cleared straight after and serves one editor only.
    const QString name = m_nextEditorText.isNull() ? index.data(Qt::EditRole).toString() : m_nextEditorText;
    m_nextEditorText = QString();
    line->setText(name);
}

void IconItemDelegate::SelectNameStem(QLineEdit& editor, const QModelIndex& index) {
    // As the desktop does: a file's name without its extension is selected, so typing keeps the type.
    const QString name = editor.text();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool folder = index.data(FileListModel::kIsFolderRole).toBool();
    // "M4V00001.MP4" gets its first 8 characters selected. A name whose only dot comes first, such
    // as ".profile", is selected whole, as it has no stem before the dot.
    editor.setSelection(0, !folder && dot > 0 ? dot : name.size());
}

void IconItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    // Where the label is drawn: below the icon, as wide as the cell or the name needs, centred on it.
    const QRect cell = option.rect;
    const QFontMetrics metrics(option.font);
    const auto* line = qobject_cast<QLineEdit*>(editor);
    // The view places the editor before it sets its text: the name it will show decides the width.
    const QString text =
        line != nullptr && !line->text().isEmpty() ? line->text() : index.data(Qt::EditRole).toString();
    const int textWidth = metrics.horizontalAdvance(text) + 4 * metrics.averageCharWidth();
    const int available = editor->parentWidget() != nullptr ? editor->parentWidget()->width() : cell.width();
    // At least as wide as the cell, wider if the text needs it, but not beyond the parent unless
    // the cell itself is. A 100-pixel cell with 180 pixels of text in a 150-pixel parent gives
    // 150.
    const int width = std::min(std::max(cell.width(), textWidth), std::max(cell.width(), available));
    // The same sum as in LabelRect, less two pixels.
    const int top = cell.top() + kTextPadding + option.decorationSize.height() + kIconTextGap - 2;
    int left = cell.left() + (cell.width() - width) / 2;
    // The right edge is pulled in first and the left edge last, so the start of the name stays
    // visible if both cannot fit.
    left = std::max(0, std::min(left, available - width));
    editor->setGeometry(left, top, width, editor->sizeHint().height());
}

void IconItemDelegate::PaintExpandedLabel(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int textWidth = opt.rect.width() - 2 * kTextPadding;
    // The cut label drawn with the cell goes first; the whole one takes its place.
    const QRect cut = LabelRect(opt, WrapItemText(opt.text, opt.font, textWidth, kMaxTextLines));
    // An unselected label is painted without a background, so the old text would show through the
    // new one if it were not wiped.
    painter->fillRect(cut, opt.palette.brush(QPalette::Base));
    PaintLabel(painter, opt, WrapItemText(opt.text, opt.font, textWidth, 0));
}

// Encloses the widest line and all line heights, plus padding. In a 100-pixel cell starting at 0,
// a widest line of 60 gives a left edge of 18 and a width of 64.
QRect IconItemDelegate::LabelRect(const QStyleOptionViewItem& opt, const QStringList& lines) const {
    const QRect cell = opt.rect;
    const QFontMetrics metrics(opt.font);
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int top = cell.top() + kTextPadding + opt.decorationSize.height() + kIconTextGap;
    return QRect(cell.left() + (cell.width() - widest) / 2 - kTextPadding, top, widest + 2 * kTextPadding,
                 metrics.height() * static_cast<int>(lines.size()) + kTextPadding);
}

void IconItemDelegate::PaintLabel(QPainter* painter, const QStyleOptionViewItem& opt,
                                  const QStringList& lines) const {
    const QRect cell = opt.rect;
    const QRect textRect = LabelRect(opt, lines);
    const int lineHeight = QFontMetrics(opt.font).height();
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    // A selection in a window that is not active takes its colours from the inactive group.
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    // The view uses one painter for many items, so the font and pen set here must not carry over
    // to the next.
    painter->save();
    painter->setFont(opt.font);
    if (selected) {
        painter->fillRect(textRect, opt.palette.brush(group, QPalette::Highlight));
        painter->setPen(opt.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(opt.palette.color(group, QPalette::Text));
    }
    // Half of the vertical padding goes above the lines, the other half remains below.
    int y = textRect.top() + kTextPadding / 2;
    for (const QString& line : lines) {
        // Centring each line in the full cell agrees with LabelRect, which is centred on the cell
        // too.
        painter->drawText(QRect(cell.left(), y, cell.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                          line);
        y += lineHeight;
    }
    if (opt.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // The qualified assignment copies only the base part that both option types share; the
        // rectangle is then narrowed to the label.
        focus.QStyleOption::operator=(opt);
        focus.rect = textRect;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}
