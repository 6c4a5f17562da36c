#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QLineEdit;

/// The lines an item's text takes in a cell `width` pixels wide: wrapped at word boundaries (anywhere
/// when a word is too long); with `maxLines` > 0 the last line is elided when more would follow, with 0
/// every line is kept.
QStringList WrapItemText(const QString& text, const QFont& font, int width, int maxLines);

/// Paints an item of the large-icon view: the icon centred at the top of its cell and the text below
/// it, wrapped onto at most two lines (anywhere, when a name has no spaces) and elided only after that,
/// so that names like "MP_ROOT" or "M4V00001.MP4" show whole.
class IconItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    IconItemDelegate(QSize cellSize, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The editor of a rename: one line in place of the label, the name without its extension selected.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    /// The next editor begins with this text instead of the item's name (a rename the user is asked
    /// to correct).
    void SetNextEditorText(const QString& text) { m_nextEditorText = text; }
    /// Selects the part of the name typing replaces: a file's name without its extension, a folder's
    /// whole name. The view selects all of an editor's text once it has set it, so the list calls this
    /// after the editor has opened.
    static void SelectNameStem(QLineEdit& editor, const QModelIndex& index);

    /// The whole text of the focused item, on as many lines as it needs, over whatever lies below its
    /// cell: the view paints it last, so that a long name or title can be read in full.
    void PaintExpandedLabel(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const;

private:
    void PaintLabel(QPainter* painter, const QStyleOptionViewItem& opt, const QStringList& lines) const;
    QRect LabelRect(const QStyleOptionViewItem& opt, const QStringList& lines) const;

    QSize m_cellSize;
    mutable QString m_nextEditorText;
};
