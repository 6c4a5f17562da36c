/*
 * Builds the Open With dialog and turns its selection into a choice. AddGroup fills one list in
 * two passes, recommended applications first, and stores with each row the application's index in
 * the caller's vector; headings carry no index. Choice reads that index back, and both the OK
 * button and the double click depend on a row having one.
 */
#include "platform/qt/OpenWithDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Resources in a static library are linked only when something refers to them.
static void InitAppIconResources() {
    // The macro declares a function of the global namespace, so this call has to stay in a
    // function outside any namespace.
    Q_INIT_RESOURCE(icons);
}

namespace platform {
namespace {

constexpr int kAppIndexRole = Qt::UserRole;

// Takes an absolute path to an image or the name of a theme icon; an empty, unreadable or unknown
// one gives the fallback. That is looked up once, on the first call.
QIcon AppIcon(const std::string& icon) {
    static const QIcon fallback = QIcon::fromTheme(QStringLiteral("application-x-executable"),
                                                   QIcon(QStringLiteral(":/kolva/icons/file.png")));
    const QString name = QString::fromStdString(icon);
    if (name.isEmpty()) {
        return fallback;
    }
    if (name.startsWith(QLatin1Char('/'))) {
        const QIcon image(name);
        // An icon made from a path is not null even if the file cannot be read, so its sizes are
        // checked instead.
        return image.availableSizes().isEmpty() ? fallback : image;
    }
    return QIcon::fromTheme(name, fallback);
}

} // namespace

OpenWithDialog::OpenWithDialog(const QString& fileName, const std::vector<AppEntry>& apps, QWidget* parent)
    : QDialog(parent) {
    InitAppIconResources();
    setWindowTitle(QStringLiteral("ファイルを開くプログラムの選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("このファイルを開くときに使うプログラムを選んでください。"), this));
    m_fileLabel = new QLabel(QStringLiteral("ファイル: ") + fileName, this);
    // Keeps a file name with markup characters in it from being shown as rich text.
    m_fileLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_fileLabel);

    m_appList = new QListWidget(this);
    m_appList->setIconSize(QSize(24, 24));
    m_appList->setSelectionMode(QAbstractItemView::SingleSelection);
    AddGroup(QStringLiteral("おすすめのプログラム:"), apps, true);
    AddGroup(QStringLiteral("その他のプログラム:"), apps, false);
    layout->addWidget(m_appList, 1);

    m_alwaysUse =
        new QCheckBox(QStringLiteral("この種類のファイルを開くときは、選択したプログラムをいつも使う"), this);
    layout->addWidget(m_alwaysUse);
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the groups are filled: AddGroup may select a row, and UpdateOkButton
    // needs the check box and the button, which do not exist at that point.
    connect(m_appList, &QListWidget::itemSelectionChanged, this, &OpenWithDialog::UpdateOkButton);
    connect(m_appList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A heading has no index, so a double click on it must not close the dialog.
        if (item->data(kAppIndexRole).isValid()) {
            accept();
        }
    });
    resize(440, 460);
    // The selection made while filling the list sent no signal here, so the button's first state
    // is set by hand.
    UpdateOkButton();
}

void OpenWithDialog::AddGroup(const QString& heading, const std::vector<AppEntry>& apps, bool recommended) {
    bool headed = false;
    for (size_t index = 0; index < apps.size(); ++index) {
        const AppEntry& app = apps[index];
        if (app.recommended != recommended) {
            continue;
        }
        // The heading is added with the first match, so a group without applications shows none.
        if (!headed) {
            auto* title = new QListWidgetItem(heading, m_appList);
            title->setFlags(Qt::NoItemFlags);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            headed = true;
        }
        auto* item = new QListWidgetItem(AppIcon(app.icon), QString::fromStdString(app.name), m_appList);
        // The index counts through the whole vector, not the group: if only the second of three
        // applications is recommended, the rows hold 1, 0, 2.
        item->setData(kAppIndexRole, static_cast<qulonglong>(index));
        // The desktop's own pick for the type is the likely answer.
        if (recommended && m_appList->selectedItems().isEmpty()) {
            m_appList->setCurrentItem(item);
        }
    }
}

std::optional<OpenWithChoice> OpenWithDialog::Choice() const {
    const QList<QListWidgetItem*> selected = m_appList->selectedItems();
    // No row is selected at first when nothing is recommended, which leaves OK disabled.
    if (selected.isEmpty() || !selected.front()->data(kAppIndexRole).isValid()) {
        return std::nullopt;
    }
    return OpenWithChoice{static_cast<size_t>(selected.front()->data(kAppIndexRole).toULongLong()),
                          m_alwaysUse->isChecked()};
}

void OpenWithDialog::UpdateOkButton() {
    m_okButton->setEnabled(Choice().has_value());
}

} // namespace platform
