#include "browser/LiveFolder.h"

#include <QSocketNotifier>
#include <algorithm>
#include <utility>

namespace {

// Changes of one moment (a file made, written, renamed into place) come as several notices.
constexpr qint64 kSettleMs = 50;
// Updates take at most a tenth of the time.
constexpr qint64 kSpacingPerCost = 10;

} // namespace

LiveFolder::LiveFolder(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LiveFolder::HandOn);
    // The kernel flags the mount table (POLLPRI) at every mount and unmount.
    if (m_mounts.Descriptor() >= 0) {
        m_mountNotifier = new QSocketNotifier(m_mounts.Descriptor(), QSocketNotifier::Exception, this);
        connect(m_mountNotifier, &QSocketNotifier::activated, this, &LiveFolder::DrivesChanged);
    }
}

LiveFolder::~LiveFolder() = default;

void LiveFolder::Follow(const std::string& hostFolder) {
    if (hostFolder.empty()) {
        m_changes.Stop();
        return;
    }
    m_changes.Follow(hostFolder);
    // One descriptor serves every folder followed: it is made with the first watch and kept.
    if (m_folderNotifier == nullptr && m_changes.Descriptor() >= 0) {
        m_folderNotifier = new QSocketNotifier(m_changes.Descriptor(), QSocketNotifier::Read, this);
        connect(m_folderNotifier, &QSocketNotifier::activated, this, &LiveFolder::OnNotices);
    }
}

void LiveFolder::DrivesChanged() {
    m_drives = true;
    Schedule();
}

void LiveFolder::OnNotices() {
    if (m_changes.TakeNotices()) {
        Schedule();
    }
}

void LiveFolder::Flush() {
    m_changes.TakeNotices();
    m_timer.stop();
    HandOn();
}

void LiveFolder::Schedule() {
    if (m_timer.isActive()) {
        return;
    }
    qint64 wait = kSettleMs;
    if (m_sinceLast.isValid()) {
        wait = std::max(wait, kSpacingPerCost * m_lastCostMs - m_sinceLast.elapsed());
    }
    m_timer.start(static_cast<int>(wait));
}

void LiveFolder::HandOn() {
    const FolderChangeSet changes = m_changes.TakeChanges();
    const bool drives = std::exchange(m_drives, false);
    if (changes.Empty() && !drives) {
        return;
    }
    QElapsedTimer cost;
    cost.start();
    m_handler(changes, drives);
    m_lastCostMs = cost.elapsed();
    m_sinceLast.start();
}
