#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

/// The progress of a copy or delete: the file being worked on, a bar by bytes, the time left and
/// キャンセル. It appears only when the work lasts longer than about a second, so that a short copy
/// does not flash a window; Esc and the close box cancel as the button does.
class CFileProgressDlg : public QDialog {
    Q_OBJECT
public:
    /// `totalBytes` 0 when unknown: the bar then only shows that work goes on.
    CFileProgressDlg(QWidget* parent, unsigned wFunc, uint64_t totalBytes);

    void SetProgress(const QString& name, uint64_t doneBytes);
    bool CancelRequested() const { return m_cancelled; }

    /// How long after the start the dialog appears.
    static constexpr int kShowDelayMs = 1000;

protected:
    void reject() override;

private:
    void ShowWhenDue();

    QLabel* m_name = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_timeLeft = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_elapsed;
    uint64_t m_totalBytes = 0;
    bool m_cancelled = false;
};

/// "残り約 N 秒" / "残り約 N 分" from the rate so far; "残り時間を計算しています..." until there is one.
QString TimeLeftText(int64_t elapsedMs, uint64_t doneBytes, uint64_t totalBytes);
