#pragma once

#include "browser/FolderChanges.h"
#include "platform/linux/MountTableSource.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

class QSocketNotifier;

/// Tells the list when the folder on show or the drives changed. The kernel's notices are taken in as
/// they come and handed on together a moment after the first, and never more often than a tenth of the
/// time goes to the updates: a copy of thousands of files into the folder is shown in a few steps.
class LiveFolder final : public QObject {
public:
    /// What changed in the folder followed; `drives` when drives may have come or gone.
    using Handler = std::function<void(const FolderChangeSet& changes, bool drives)>;

    LiveFolder(Handler handler, QObject* parent);
    ~LiveFolder() override;
    LiveFolder(const LiveFolder&) = delete;
    LiveFolder& operator=(const LiveFolder&) = delete;

    /// Follows a host folder from now on, nothing when empty; what was pending about the one before is
    /// dropped.
    void Follow(const std::string& hostFolder);
    const std::string& HostFolder() const { return m_changes.HostFolder(); }
    /// Whether the folder followed is still at its path.
    bool StillThere() const { return m_changes.StillThere(); }

    /// The drives may have come or gone: handed on with the next changes.
    void DrivesChanged();
    /// Takes in the notices queued and hands on what is pending now, without waiting.
    void Flush();

private:
    void OnNotices();
    void Schedule();
    void HandOn();

    Handler m_handler;
    FolderChanges m_changes;
    platform::host::ProcMountTableSource m_mounts;
    QSocketNotifier* m_folderNotifier = nullptr;
    QSocketNotifier* m_mountNotifier = nullptr;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_lastCostMs = 0;
    bool m_drives = false;
};
