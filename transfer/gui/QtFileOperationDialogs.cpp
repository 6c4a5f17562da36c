// The dialogs as the window shows them, in Japanese, owned by the operation's window.
#include "transfer/gui/FileOperationDialogs.h"
#include "transfer/gui/FileProgressDlg.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// A QPointer, so a window destroyed during the operation reads as null and later dialogs simply
// have no parent.
QPointer<QWidget> g_dialogOwner;
unsigned g_dialogOperation = platform::FO_COPY;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows widgets, so its methods must run on the GUI thread; a worker's calls are brought over by
// WorkerUi. The progress dialog is the only state kept between calls.
class QtFileOperationDialogs final : public platform::IFileOperationUi {
public:
    bool Ask(platform::Question kind, std::string_view text) override {
        QMessageBox box(DialogParent());
        box.setWindowTitle(QStringLiteral("ファイルの削除の確認"));
        box.setIcon(kind == platform::Question::ConfirmNuke ? QMessageBox::Warning : QMessageBox::Question);
        box.setTextFormat(Qt::PlainText);
        box.setText(FromUtf8(text));
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("yes"));
        no->setObjectName(QStringLiteral("no"));
        // Enter confirms, while Escape or closing the box counts as "いいえ" and gives false.
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    platform::ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
        QMessageBox box(DialogParent());
        // Any operation other than delete and move gets the copy title.
        box.setWindowTitle(DialogOperation() == platform::FO_DELETE ? QStringLiteral("ファイルの削除エラー")
                           : DialogOperation() == platform::FO_MOVE
                               ? QStringLiteral("ファイルの移動エラー")
                               : QStringLiteral("ファイルのコピー エラー"));
        box.setIcon(QMessageBox::Critical);
        box.setTextFormat(Qt::PlainText);
        box.setText(FromUtf8(message));
        // Stays null when a retry is not possible; Skip then becomes the default button.
        QPushButton* retry = nullptr;
        if (canRetry) {
            retry = box.addButton(QStringLiteral("再試行"), QMessageBox::AcceptRole);
            retry->setObjectName(QStringLiteral("retry"));
        }
        QPushButton* skip = box.addButton(QStringLiteral("スキップ"), QMessageBox::ActionRole);
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        skip->setObjectName(QStringLiteral("skip"));
        cancel->setObjectName(QStringLiteral("cancel"));
        box.setDefaultButton(retry != nullptr ? retry : skip);
        box.setEscapeButton(cancel);
        box.exec();
        // The null check matters: clickedButton() may be null too, and would then equal a `retry`
        // that was never added.
        if (retry != nullptr && box.clickedButton() == retry) {
            return platform::ErrorAnswer::Retry;
        }
        // Whatever is not Retry or Skip, Escape included, cancels.
        return box.clickedButton() == skip ? platform::ErrorAnswer::Skip : platform::ErrorAnswer::Cancel;
    }

    void BeginProgress(unsigned wFunc, uint64_t totalBytes) override {
        // Closes a dialog left from an earlier Begin, which would otherwise stay on screen with
        // nothing pointing to it.
        EndProgress();
        m_progress = new CFileProgressDlg(DialogOwner(), wFunc, totalBytes);
    }

    void UpdateProgress(std::string_view name, uint64_t doneBytes) override {
        if (m_progress) {
            m_progress->SetProgress(FromUtf8(name), doneBytes);
        }
    }

    // Deleting clears the QPointer, so a second call deletes null and does nothing, and updates
    // that come late are dropped.
    void EndProgress() override { delete m_progress.data(); }

    bool CancelRequested() override { return m_progress && m_progress->CancelRequested(); }

private:
    // A question during the work belongs to the progress dialog on screen, else to the window.
    QWidget* DialogParent() const {
        // A progress dialog that exists but is not visible is passed over, so the question is
        // attached to the window instead.
        if (m_progress && m_progress->isVisible()) {
            return m_progress;
        }
        return DialogOwner();
    }

    // Parented to the window, which deletes it should it go first.
    QPointer<CFileProgressDlg> m_progress;
};

} // namespace

// Built at the first call and shared by all later operations; what differs between them comes from
// the owner and operation set by ScopedDialogOwner.
template <> platform::IFileOperationUi& platform::ServiceDefault<platform::IFileOperationUi>::Instance() {
    static QtFileOperationDialogs dialogs;
    return dialogs;
}

// The previous values are saved before the body overwrites them, so scopes may nest as long as
// they end in reverse order.
ScopedDialogOwner::ScopedDialogOwner(QWidget* owner, unsigned wFunc)
    : m_previousOwner(g_dialogOwner), m_previousFunc(g_dialogOperation) {
    g_dialogOwner = owner;
    g_dialogOperation = wFunc;
}

// Puts back the outer scope's owner and operation, or the initial null and FO_COPY after the
// outermost.
ScopedDialogOwner::~ScopedDialogOwner() {
    g_dialogOwner = m_previousOwner;
    g_dialogOperation = m_previousFunc;
}

QWidget* DialogOwner() {
    return g_dialogOwner;
}

unsigned DialogOperation() {
    return g_dialogOperation;
}
