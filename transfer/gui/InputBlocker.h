#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

/// While a file operation runs, the window must not start another one, navigate away or close: as
/// long as it lives, user input goes only to the modal dialog on screen (none at all before the first
/// one appears), and the owner's close box is refused. The window still paints.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* owner);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
