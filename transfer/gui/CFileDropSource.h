#pragma once

#include <QObject>
#include <QPoint>

class CFileListCtrl;
class QEventLoop;

/// Decides whether a press on the list becomes a drag: one lives for the length of one press.
class CFileDropSource final : public QObject {
public:
    CFileDropSource() = default;

    /// True once the cursor has moved far enough, or the button has been held long enough, with the
    /// left button still down (the platform's drag distance and drag time); false when the button is
    /// released first, or is not down at all. Meanwhile a move selects nothing in the list.
    bool OnBeginDrag(CFileListCtrl* pWnd, QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEventLoop* m_wait = nullptr;
    QPoint m_press;
    bool m_begin = false;
};
