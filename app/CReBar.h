#pragma once

#include <QMargins>
#include <QWidget>
#include <vector>

/// The strip along the top of the main window that holds the toolbars as bands, one band per row, each
/// with a gripper at its left and an etched line between rows.
class CReBar : public QWidget {
    Q_OBJECT
public:
    explicit CReBar(QWidget* parent);

    /// Appends a band holding the child (which the rebar re-parents).
    void AddBar(QWidget* child);
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    /// The room a band leaves around its child: the gripper on the left, padding elsewhere.
    QMargins GetBandBorders(int index) const;
    /// The height the bands need at the current width, and that width.
    QSize CalcFixedLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int BandHeight(int index) const;

    std::vector<QWidget*> m_bands;
};
