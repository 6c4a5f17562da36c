#pragma once

#include "app/PropertiesFacts.h"
#include "app/PropertiesSubject.h"
#include "app/WorkerThread.h"

#include <QDialog>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;

/// The properties of the selection or of the folder on show: name, type, location, size, the time of
/// the last change; a video's title and its name on disk; a drive's file system and space. What must
/// be read from the disk is read on a worker thread while the dialog is open, a folder's total counted
/// there with the counts so far shown; closing the dialog stops it.
class CPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CPropertiesDlg(QWidget* parent, PropertiesSubject subject, FolderCounter counter);
    ~CPropertiesDlg() override;

    /// The text of a value by its row's name ("type", "location", "size", "contents", "title",
    /// "diskName", "modified", "fileSystem", "used", "free", "capacity"); empty for a row not shown.
    QString Value(const QString& row) const;
    /// The name at the top.
    QString Name() const;
    /// True once everything is read and shown.
    bool IsFinished() const { return m_finished; }

    void done(int result) override;

private:
    /// Adds a row, hidden until it has a value.
    QLabel* AddRow(const QString& key, const char* name);
    void AddSeparator();
    void ShowFacts(const PropertiesFacts& facts);
    void SetRow(QLabel* value, const QString& text);

    PropertiesSubject m_subject;
    QGridLayout* m_grid = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_location = nullptr;
    QLabel* m_fileSystem = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_contents = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_diskName = nullptr;
    QLabel* m_modified = nullptr;
    QLabel* m_used = nullptr;
    QLabel* m_free = nullptr;
    QLabel* m_capacity = nullptr;
    QProgressBar* m_usage = nullptr;
    QLabel* m_note = nullptr; ///< "計算しています..." while a folder is counted
    bool m_finished = false;
    CWorkerThread m_worker; ///< last: its job ends before anything it reports to goes
};

/// "2024年5月3日、13:45:12", in local time.
QString ModifiedText(int64_t secondsSinceEpoch);
