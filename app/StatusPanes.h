#pragma once

#include "app/WorkerThread.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CFileListCtrl;
class QLabel;
class QStatusBar;

/// The panes at the right of the status bar, beside its messages: how many items the folder on show
/// holds or how many are selected, the size of their files, and the free space of the drive. Sizes
/// and free space are read on a worker thread once per listing; a change of the selection only adds up
/// what is known, so it stays cheap on folders of thousands of items.
class CStatusPanes : public QObject {
    Q_OBJECT
public:
    CStatusPanes(QStatusBar* statusBar, CFileListCtrl* list);
    ~CStatusPanes() override;

    QString CountText() const;
    /// Empty while the sizes are being read, and where there is nothing to add up.
    QString SizeText() const;
    /// Empty where the folder on show is on no drive, or the drive does not answer.
    QString FreeText() const;
    /// True once the sizes and free space of the listing on show are read and shown.
    bool IsCurrent() const { return m_sizesKnown && !m_updateTimer.isActive(); }

private:
    void OnRowsChanged();
    void OnCounted(uint64_t generation, std::vector<std::optional<uint64_t>> sizes,
                   std::optional<uint64_t> freeBytes);
    void UpdateTexts();
    /// The location on show as a file-system path, empty for a virtual folder.
    std::string FileSystemLocation() const;

    QStatusBar* m_statusBar;
    CFileListCtrl* m_list;
    QLabel* m_countPane;
    QLabel* m_sizePane;
    QLabel* m_freePane;
    QTimer m_updateTimer; ///< gathers the selection's many small changes into one update
    uint64_t m_generation = 0;
    std::vector<std::optional<uint64_t>> m_sizes; ///< per row; a file's size, nullopt for anything else
    bool m_sizesKnown = false;
    bool m_onFileSystem = false;
    std::optional<uint64_t> m_freeBytes;
    CWorkerThread m_worker; ///< last: its job ends before anything it reports to goes
};
