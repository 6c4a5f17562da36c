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
    /// released first, or is not down at all. A key pressed meanwhile (other than Shift, Ctrl, Alt and
    /// the like) does what it does to the files as they are, and no drag follows; so does a press of
    /// another button. Meanwhile a move selects nothing in the list.
    bool OnBeginDrag(CFileListCtrl* pWnd, QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Wait { Waiting, Begin, NoDrag };
    void End(Wait outcome);

    QEventLoop* m_wait = nullptr;
    QObject* m_viewport = nullptr;
    QPoint m_press;
    Wait m_outcome = Wait::NoDrag;
};
