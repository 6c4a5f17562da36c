#pragma once

#include "app/WorkerThread.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CFileListCtrl;
class QLabel;
class QStatusBar;

/// The panes at the right of the status bar, beside its messages: how many items the folder on show
/// holds or how many are selected, the size of their files, and the free space of the drive. Sizes
/// and free space are read on a worker thread when the rows change; sums over the rows are kept as
/// running totals by row, so a change of the selection costs a few additions per selected range and
/// never a walk of thousands of rows.
class CStatusPanes : public QObject {
    Q_OBJECT
public:
    CStatusPanes(QStatusBar* statusBar, CFileListCtrl* list);
    ~CStatusPanes() override;

    QString CountText() const;
    /// Empty until the sizes of a new location are read, and where there is nothing to add up.
    QString SizeText() const;
    /// Empty where the folder on show is on no drive, or the drive does not answer.
    QString FreeText() const;
    /// True once the sizes and free space of the rows on show are read and shown.
    bool IsCurrent() const { return !m_reading && !m_rowsTimer.isActive() && !m_updateTimer.isActive(); }

private:
    using KnownSizes = std::unordered_map<std::string, uint64_t>;

    void OnRowsChanged();
    void ReadRows();
    void OnRead(uint64_t generation, KnownSizes sizes, std::optional<uint64_t> freeBytes);
    /// The running totals by row from the sizes known; rows not read yet count as nothing.
    void SumRows();
    void UpdateTexts();
    /// The location on show as a file-system path, empty for a virtual folder.
    std::string FileSystemLocation() const;

    QStatusBar* m_statusBar;
    CFileListCtrl* m_list;
    QLabel* m_countPane;
    QLabel* m_sizePane;
    QLabel* m_freePane;
    QTimer m_rowsTimer;   ///< gathers the runs of rows an update inserts and removes into one read
    QTimer m_updateTimer; ///< gathers the selection's many small changes into one update
    uint64_t m_generation = 0;
    bool m_reading = false;
    KnownSizes m_known;                  ///< file sizes by item, of the last read
    std::string m_knownLocation;         ///< where the last read was made
    std::string m_location;              ///< where the rows on show are; empty for a virtual folder
    std::vector<uint64_t> m_bytesBefore; ///< bytes of the files above each row, and of all at the end
    std::vector<int> m_filesBefore;      ///< files of known size above each row, and all at the end
    std::optional<uint64_t> m_freeBytes;
    CWorkerThread m_worker; ///< last: its job ends before anything it reports to goes
};
