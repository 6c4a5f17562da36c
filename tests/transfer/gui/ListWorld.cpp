/*
 * Sets up the temporary machine and gives the tests their helpers for finding rows and points and
 * for building drag data. The environment, folders and volumes are in place before the list is
 * created, and tests call Show before they ask for rows or positions.
 */
#include "tests/transfer/gui/ListWorld.h"

#include "platform/UriList.h"
#include "transfer/HeldRenames.h"

#include <QTest>

namespace transfertest {

ListWorld::ListWorld()
    : m_home("HOME", (m_temp.Path() / "home").string()),
      m_config("XDG_CONFIG_HOME", (m_temp.Path() / "config").string()),
      m_data("XDG_DATA_HOME", (m_temp.Path() / "data").string()),
      m_state("XDG_STATE_HOME", (m_temp.Path() / "state").string()) {
    m_temp.MakeDir("home/Desktop");
    m_temp.MakeDir("disk");
    m_temp.MakeDir("stick/PSP/GAME");
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    m_volumes.Add('C', platform::DRIVE_FIXED, Disk("").string());
    m_volumes.Add('P', platform::DRIVE_REMOVABLE, Stick("").string());
    m_list = std::make_unique<CFileListCtrl>();
    m_list->resize(480, 360);
    m_list->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
}

ListWorld::~ListWorld() {
    // Runs while the temporary folder and the volumes still exist, since members are destroyed
    // only after this body.
    RestoreAllRenames();
    m_list.reset();
}

void ListWorld::Show(const std::string& location) {
    ASSERT_EQ(m_list->NavigateTo(location), 0) << location;
    // Qt may put off the layout; doing it now lets Center and Empty measure the new rows at once.
    m_list->doItemsLayout();
}

int ListWorld::Row(const std::string& text) const {
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->Model()->index(row).data().toString().toStdString() == text) {
            return row;
        }
    }
    return -1;
}

QPoint ListWorld::Center(int row) const {
    return m_list->visualRect(m_list->Model()->index(row)).center();
}

QPoint ListWorld::Empty() const {
    const QPoint corner = m_list->viewport()->rect().bottomRight() - QPoint(4, 4);
    // A listing long enough to reach the corner fails here instead of giving a point on an item.
    EXPECT_EQ(m_list->HitTest(corner), -1);
    return corner;
}

void ListWorld::Select(const std::vector<int>& rows) {
    m_list->selectionModel()->clearSelection();
    for (int row : rows) {
        m_list->selectionModel()->select(m_list->Model()->index(row), QItemSelectionModel::Select);
    }
}

std::unique_ptr<QMimeData> ListWorld::Files(const std::vector<fs::path>& paths) {
    std::string text;
    for (const fs::path& path : paths) {
        // The text/uri-list format ends every line with CRLF.
        text += platform::HostPathToFileUri(path.string()) + "\r\n";
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(text));
    return data;
}

} // namespace transfertest
