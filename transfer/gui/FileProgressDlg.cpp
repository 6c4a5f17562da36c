#include "transfer/gui/FileProgressDlg.h"

#include "app/DialogUnits.h"
#include "platform/FileOperation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTemplatePointSize = 9;
constexpr int kBarSteps = 1000;
constexpr int kRetryShowMs = 200;
// A rate needs a little history before it means anything.
constexpr int64_t kMinimumEstimateMs = 500;
constexpr int kWidth = 380;

} // namespace

CFileProgressDlg::CFileProgressDlg(QWidget* parent, unsigned wFunc, uint64_t totalBytes)
    : QDialog(parent), m_totalBytes(totalBytes) {
    setWindowTitle(wFunc == platform::FO_DELETE ? QStringLiteral("削除しています...")
                   : wFunc == platform::FO_MOVE ? QStringLiteral("移動しています...")
                                                : QStringLiteral("コピーしています..."));
    setWindowModality(Qt::ApplicationModal);
    setFont(DialogFont(kTemplatePointSize));

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, totalBytes > 0 ? kBarSteps : 0);
    m_timeLeft = new QLabel(TimeLeftText(0, 0, totalBytes), this);
    m_timeLeft->setObjectName(QStringLiteral("timeLeft"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &CFileProgressDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_bar);
    layout->addWidget(m_timeLeft);
    layout->addLayout(buttons);
    setFixedWidth(kWidth);

    m_elapsed.start();
    QTimer::singleShot(kShowDelayMs, this, &CFileProgressDlg::ShowWhenDue);
}

void CFileProgressDlg::SetProgress(const QString& name, uint64_t doneBytes) {
    // The label has its final width only once the dialog is laid out; the dialog's own is fixed.
    const QMargins margins = layout()->contentsMargins();
    const int room = kWidth - margins.left() - margins.right();
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    m_name->setToolTip(name);
    if (m_totalBytes > 0) {
        const double share =
            static_cast<double>(std::min(doneBytes, m_totalBytes)) / static_cast<double>(m_totalBytes);
        m_bar->setValue(static_cast<int>(share * kBarSteps));
    }
    m_timeLeft->setText(TimeLeftText(m_elapsed.elapsed(), doneBytes, m_totalBytes));
}

void CFileProgressDlg::reject() {
    // The dialog stays until the work has stopped; it only asks for the stop.
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

// A question or error on screen keeps the progress behind it, not over it. The window that owns the
// progress is modal itself (the main window runs as a dialog) and keeps nothing back.
void CFileProgressDlg::ShowWhenDue() {
    if (isVisible()) {
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    bool owner = false;
    for (const QWidget* up = parentWidget(); up != nullptr && !owner; up = up->parentWidget()) {
        owner = up == modal;
    }
    if (modal != nullptr && modal != this && !owner) {
        QTimer::singleShot(kRetryShowMs, this, &CFileProgressDlg::ShowWhenDue);
        return;
    }
    show();
}

QString TimeLeftText(int64_t elapsedMs, uint64_t doneBytes, uint64_t totalBytes) {
    if (totalBytes == 0 || doneBytes == 0 || elapsedMs < kMinimumEstimateMs) {
        return QStringLiteral("残り時間を計算しています...");
    }
    const uint64_t left = totalBytes - std::min(doneBytes, totalBytes);
    const double seconds =
        static_cast<double>(elapsedMs) / 1000.0 * static_cast<double>(left) / static_cast<double>(doneBytes);
    if (seconds < 60.0) {
        return QStringLiteral("残り約 %1 秒").arg(static_cast<qint64>(std::max(1.0, std::ceil(seconds))));
    }
    return QStringLiteral("残り約 %1 分").arg(static_cast<qint64>(std::ceil(seconds / 60.0)));
}
