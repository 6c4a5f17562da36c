#pragma once

#include "app/FolderTreeModel.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QTreeView;
class QSocketNotifier;
namespace platform::host {
class ProcMountTableSource;
}

/// The folder tree at the left of the list, behind the Folders button: the desktop, My Computer with
/// its drives, the user's folders, each folder opened on demand. Choosing a folder asks the window to
/// go there (the navigator); the window tells the tree where it is (Follow), and the tree selects that
/// folder without asking to go there again. A sash on its right edge sets its width.
class FolderTreePane final : public QWidget {
    Q_OBJECT
public:
    /// Goes to a folder chosen in the tree, given its list (the location a navigation there makes
    /// current) and its parsing name; false when it could not be opened.
    using Navigator = std::function<bool(const std::string& idBytes, const std::string& parsingName)>;

    explicit FolderTreePane(QWidget* parent, FolderReads::Reader reader = ReadSubfolders);
    ~FolderTreePane() override;

    QTreeView* View() const { return m_view; }
    FolderTreeModel* Model() const { return m_model; }

    /// Selects the folder whose absolute list is `idBytes` (the location the list shows), opening the
    /// folders above it as their reads come in. A location the tree has no folder for leaves nothing
    /// selected.
    void Follow(const std::string& idBytes);
    /// Drives may have come or gone: My Computer is read again (the mount table is watched as well).
    void OnDeviceChange();
    /// True while the tree is still finding the location it was told to follow.
    bool IsFollowing() const { return m_following; }
    /// The width the user has given the tree (the window keeps the list at least as wide as it needs).
    int WantedWidth() const { return m_wantedWidth; }
    void SetNavigator(Navigator navigator) { m_navigator = std::move(navigator); }
    /// Goes to the folder shown at `index` as a click does. A folder that cannot be opened (gone
    /// meanwhile) has its parent read again, and the tree goes back to the location followed.
    void Choose(const QModelIndex& index);

signals:
    /// The sash was dragged: the window lays itself out again.
    void WidthChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowOn();
    void Select(FolderTreeModel::Node* node);
    void OnCurrentChanged(const QModelIndex& current);
    void OnExpanded(const QModelIndex& index);
    void ReadComputerAgain();

    FolderTreeModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    QWidget* m_sash = nullptr;
    int m_wantedWidth = 0;
    int m_sashGrab = -1; ///< where in the sash the mouse took it; -1 while not dragging

    std::string m_target;     ///< the location followed
    bool m_following = false; ///< a location is being followed down the tree
    bool m_selecting = false; ///< the tree itself moves its selection: no folder is chosen
    bool m_expanding = false; ///< the tree itself opens a folder on the way: not read again
    const FolderTreeModel::Node* m_readOnWay = nullptr; ///< read again while following, once
    QTimer m_chooseTimer; ///< a folder reached by the keys is chosen once they rest
    Navigator m_navigator;

    std::unique_ptr<platform::host::ProcMountTableSource> m_mounts;
    QSocketNotifier* m_mountNotifier = nullptr;
    QTimer m_drivesTimer;
    std::string m_computerBytes; ///< My Computer's list
};
