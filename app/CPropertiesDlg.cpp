/*
 * Builds a read-only property dialog for one subject and fills it as facts come in. The
 * constructor adds the rows that suit the subject's kind, hidden until they have text, then posts
 * a job to m_worker. ReadPropertiesFacts runs there, and its reports are queued back to the
 * dialog's thread, where ShowFacts writes them into the rows. Row pointers that the kind does not
 * use stay null, which SetRow accepts, and a non-null m_contents doubles as the sign that a count
 * is going on.
 */
#include "app/CPropertiesDlg.h"

#include "app/SizeTexts.h"
#include "browser/CFileListCtrl.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

// The worker job is handed this request, made on the dialog's thread, instead of reaching into
// m_subject.
FactsRequest RequestOf(const PropertiesSubject& subject) {
    return FactsRequest{subject.kind, subject.items, subject.video};
}

} // namespace

QString ModifiedText(int64_t secondsSinceEpoch) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
    const QDate date = time.date();
    // Month, day and hour carry no leading zero, minutes and seconds do: 2024年5月3日、9:05:07.
    return QStringLiteral("%1年%2月%3日、%4")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.time().toString(QStringLiteral("H:mm:ss")));
}

CPropertiesDlg::CPropertiesDlg(QWidget* parent, PropertiesSubject subject, FolderCounter counter)
    : QDialog(parent), m_subject(std::move(subject)) {
    setObjectName(QStringLiteral("propertiesDlg"));
    // The dialog deletes itself when closed, so it must be created with new, and a caller's
    // pointer to it is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1のプロパティ").arg(m_subject.name));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* top = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    m_grid->setColumnStretch(1, 1);
    top->addLayout(m_grid);

    auto* icon = new QLabel(this);
    icon->setPixmap(m_subject.icon.pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    m_nameField = new QLineEdit(m_subject.name, this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setReadOnly(true);
    // A name too long for the field shows its beginning rather than its end.
    m_nameField->setCursorPosition(0);
    m_grid->addWidget(icon, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_nameField, 0, 1);
    AddSeparator();

    const SubjectKind kind = m_subject.kind;
    m_type = AddRow(QStringLiteral("種類:"), "type");
    SetRow(m_type, m_subject.type);
    if (kind == SubjectKind::Drive) {
        m_fileSystem = AddRow(QStringLiteral("ファイル システム:"), "fileSystem");
        AddSeparator();
        m_used = AddRow(QStringLiteral("使用領域:"), "used");
        m_free = AddRow(QStringLiteral("空き領域:"), "free");
        AddSeparator();
        m_capacity = AddRow(QStringLiteral("容量:"), "capacity");
        m_usage = new QProgressBar(this);
        m_usage->setObjectName(QStringLiteral("usageBar"));
        // The bar counts in thousandths of the capacity; ShowFacts scales its value to match.
        m_usage->setRange(0, 1000);
        m_usage->setTextVisible(false);
        m_usage->setVisible(false);
        m_grid->addWidget(m_usage, m_grid->rowCount(), 0, 1, 2);
    } else if (kind != SubjectKind::Virtual) {
        m_location = AddRow(QStringLiteral("場所:"), "location");
        SetRow(m_location, m_subject.location);
        m_size = AddRow(QStringLiteral("サイズ:"), "size");
        // Anything but a single file gets a contents row and a placeholder size until the first
        // total arrives. From here on, m_contents being set means that a count is under way.
        if (kind != SubjectKind::File) {
            m_contents = AddRow(QStringLiteral("内容:"), "contents");
            SetRow(m_size, QStringLiteral("計算しています..."));
        }
        if (m_subject.video) {
            AddSeparator();
            m_title = AddRow(QStringLiteral("タイトル:"), "title");
            m_diskName = AddRow(QStringLiteral("ディスク上の名前:"), "diskName");
        }
        // Several items have no single time of change to show.
        if (kind != SubjectKind::Several) {
            AddSeparator();
            m_modified = AddRow(QStringLiteral("更新日時:"), "modified");
        }
    }
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setVisible(false);
    if (m_contents != nullptr) {
        m_note->setText(QStringLiteral("計算しています..."));
        m_note->setVisible(true);
    }
    top->addWidget(m_note);
    top->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
    setMinimumWidth(360);

    // A virtual subject has nothing to read from the disk: its type is already shown, so no job is
    // posted.
    if (kind == SubjectKind::Virtual) {
        m_finished = true;
        return;
    }
    // An empty counter means the real one; a caller can pass its own to replace the walk over the
    // disk.
    if (!counter) {
        counter = [](std::string_view location, const std::atomic<bool>& stop,
                     const std::function<void(const platform::FolderTotals&)>& progress) {
            return platform::CountFolder(location, stop, progress);
        };
    }
    m_worker.Post(
        [this, request = RequestOf(m_subject), counter = std::move(counter)](const std::atomic<bool>& stop) {
            // The inner callback runs on the worker, which must not touch widgets, so it queues
            // ShowFacts to the dialog's thread. The facts are captured by value because the queued
            // call runs after the callback has returned. Qt drops calls still queued for a dialog
            // that has been destroyed.
            ReadPropertiesFacts(request, counter, stop, [this](const PropertiesFacts& facts) {
                QMetaObject::invokeMethod(
                    this, [this, facts] { ShowFacts(facts); }, Qt::QueuedConnection);
            });
        });
}

CPropertiesDlg::~CPropertiesDlg() = default;

// OK and the title bar's close button both lead here, through accept() and reject(), so cancelling
// in this one place covers both.
void CPropertiesDlg::done(int result) {
    // A count still running is of no use to anyone once the dialog is closed.
    m_worker.Cancel();
    QDialog::done(result);
}

QLabel* CPropertiesDlg::AddRow(const QString& key, const char* name) {
    // rowCount() is one past the last row in use, so rows and separators appear in the order they
    // are added, below the icon and name in row 0.
    const int row = m_grid->rowCount();
    auto* keyLabel = new QLabel(key, this);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // File names and titles may contain text that looks like markup; plain text shows it as it is.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    // SetRow finds the key label through this link, to show and hide it together with its value.
    keyLabel->setBuddy(value);
    m_grid->addWidget(keyLabel, row, 0, Qt::AlignLeft | Qt::AlignTop);
    m_grid->addWidget(value, row, 1);
    keyLabel->setVisible(false);
    value->setVisible(false);
    return value;
}

void CPropertiesDlg::AddSeparator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_grid->addWidget(line, m_grid->rowCount(), 0, 1, 2);
}

// Null stands for a row that this kind of subject lacks and is ignored. Empty text hides the value
// and its key, and a later non-empty text brings both back.
void CPropertiesDlg::SetRow(QLabel* value, const QString& text) {
    if (value == nullptr) {
        return;
    }
    value->setText(text);
    const bool shown = !text.isEmpty();
    value->setVisible(shown);
    // The key label is the one whose buddy this is.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == value) {
            label->setVisible(shown);
        }
    }
}

QString CPropertiesDlg::Value(const QString& row) const {
    const auto* value = findChild<QLabel*>(row);
    // isHidden() looks at the label's own flag, whereas isVisible() would also be false for a
    // filled row while the dialog itself is not on screen.
    return value != nullptr && !value->isHidden() ? value->text() : QString();
}

QString CPropertiesDlg::Name() const {
    return m_nameField->text();
}

// Runs once per report, on the dialog's thread. A fact that is not set leaves its row as it was,
// so partial reports can follow one another.
void CPropertiesDlg::ShowFacts(const PropertiesFacts& facts) {
    m_finished = facts.finished;
    if (facts.size) {
        SetRow(m_size, SizeWithBytesText(*facts.size));
    }
    // Zero files and folders are shown only at the end, when they mean an empty folder and not a
    // count that has yet to find something.
    if (m_contents != nullptr && (facts.files != 0 || facts.folders != 0 || facts.finished)) {
        SetRow(m_contents, FilesAndFoldersText(facts.files, facts.folders));
    }
    if (facts.modified) {
        SetRow(m_modified, ModifiedText(*facts.modified));
    }
    if (facts.title) {
        SetRow(m_title, LocationToQString(*facts.title));
        SetRow(m_diskName, LocationToQString(facts.diskName));
    }
    if (m_subject.kind == SubjectKind::Drive && facts.finished) {
        const QString unknown = QStringLiteral("不明");
        SetRow(m_fileSystem, facts.fileSystem.empty() ? unknown : QString::fromStdString(facts.fileSystem));
        if (facts.capacity && facts.freeBytes) {
            // The values are unsigned: more free space than capacity would wrap round to a huge
            // number, so it counts as nothing used.
            const uint64_t used =
                *facts.capacity >= *facts.freeBytes ? *facts.capacity - *facts.freeBytes : 0;
            SetRow(m_used, SizeWithBytesText(used));
            SetRow(m_free, SizeWithBytesText(*facts.freeBytes));
            SetRow(m_capacity, SizeWithBytesText(*facts.capacity));
            // With a capacity of 400 and 300 free, used is 100 and the bar stands at 100 * 1000 /
            // 400 = 250 of 1000. A capacity of 0 must not reach the division.
            m_usage->setValue(*facts.capacity == 0 ? 0 : static_cast<int>(used * 1000 / *facts.capacity));
            m_usage->setVisible(true);
        } else {
            // Without both sizes the used and free rows stay hidden, and the capacity row carries
            // the message.
            SetRow(m_capacity, QStringLiteral("ドライブの準備ができていません"));
        }
    }
    const bool counting = m_contents != nullptr;
    if (counting && !facts.finished) {
        m_note->setText(QStringLiteral("計算しています..."));
    } else if (counting && !facts.complete) {
        m_note->setText(
            QStringLiteral("読み取れないフォルダーがあったため、合計は実際より小さい可能性があります。"));
    } else {
        m_note->clear();
    }
    m_note->setVisible(!m_note->text().isEmpty());
}
