// The dialog that lists the videos the console will not play, in Japanese, owned by the window.
#include "transfer/gui/ConvertQuestion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The length is passed along, so the conversion does not stop at a NUL byte within the text.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds a fresh modal dialog on each call and keeps nothing between calls, so one shared instance
// can serve every question. The widgets belong to the dialog on the stack and go with it when
// `Ask` returns.
class QtConvertQuestion final : public IConvertQuestionUi {
public:
    ConvertAnswer Ask(QWidget* owner, const std::vector<video::VideoToConvert>& videos) override {
        QDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("convertQuestion"));
        dialog.setWindowTitle(QStringLiteral("動画のコピー"));
        auto* layout = new QVBoxLayout(&dialog);

        // Made without a parent: `addLayout` below hands it to the outer layout, which then owns
        // it.
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(&dialog);
        const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        // One video gets a sentence without a number; with three, `%1` becomes 3.
        auto* text = new QLabel(
            videos.size() == 1
                ? QStringLiteral("次の動画は PSP で再生できません。変換してからコピーしますか?")
                : QStringLiteral("次の %1 個の動画は PSP で再生できません。変換してからコピーしますか?")
                      .arg(videos.size()),
            &dialog);
        text->setWordWrap(true);
        top->addWidget(text, 1);
        layout->addLayout(top);

        auto* list = new QTreeWidget(&dialog);
        list->setObjectName(QStringLiteral("videos"));
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("理由")});
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus); // Enter answers the default button
        list->setWordWrap(true);
        for (const video::VideoToConvert& video : videos) {
            QStringList reasons;
            for (const std::string& reason : video.reasons) {
                reasons << FromUtf8(reason);
            }
            // Passing `list` as the parent both appends the row and gives the tree its ownership.
            // Two reasons make one row with two lines in the second column.
            auto* item =
                new QTreeWidgetItem(list, {FromUtf8(video.name), reasons.join(QStringLiteral("\n"))});
            item->setToolTip(1, reasons.join(QStringLiteral("\n")));
        }
        list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        list->header()->setStretchLastSection(true);
        layout->addWidget(list);

        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* convert =
            buttons->addButton(QStringLiteral("変換してコピー"), QDialogButtonBox::AcceptRole);
        QPushButton* asIs =
            buttons->addButton(QStringLiteral("そのままコピー"), QDialogButtonBox::ActionRole);
        QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        convert->setObjectName(QStringLiteral("convert"));
        asIs->setObjectName(QStringLiteral("copyAsIs"));
        cancel->setObjectName(QStringLiteral("cancel"));
        convert->setDefault(true);
        layout->addWidget(buttons);

        // Starts as cancel, because Escape and the window's close button end the dialog without
        // running either of the handlers that set another answer.
        ConvertAnswer answer = ConvertAnswer::kCancel;
        QObject::connect(convert, &QPushButton::clicked, &dialog, [&] {
            answer = ConvertAnswer::kConvert;
            dialog.accept();
        });
        // Both copying choices accept the dialog, so the result of `exec` could not tell them
        // apart; `answer` does.
        QObject::connect(asIs, &QPushButton::clicked, &dialog, [&] {
            answer = ConvertAnswer::kCopyAsIs;
            dialog.accept();
        });
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        dialog.resize(560, 300);
        dialog.exec();
        return answer;
    }
};

} // namespace

// Supplies this dialog as the default for the question interface. The static is built on first use
// and lives until the program ends, so the returned reference stays valid between calls.
template <> IConvertQuestionUi& platform::ServiceDefault<IConvertQuestionUi>::Instance() {
    static QtConvertQuestion question;
    return question;
}
