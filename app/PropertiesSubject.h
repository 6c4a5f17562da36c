#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class CFileListCtrl;

/// What the properties describe: one file, folder, drive or virtual folder, or several items.
enum class SubjectKind { File, Folder, Drive, Virtual, Several };

/// What the properties dialog knows without reading anything: the names, the type and where the item
/// is. Sizes, times, titles and a drive's space are read on a worker thread (PropertiesFacts).
struct PropertiesSubject {
    SubjectKind kind = SubjectKind::Virtual;
    QString name; ///< as the list shows it: a video's title, a drive's label and letter
    QString type; ///< the type's name: "MP4 ファイル", "ファイル フォルダー", "リムーバブル ディスク", ...
    QString location; ///< the folder that holds it; empty for a drive or a virtual folder
    QIcon icon;
    /// The location strings to read: a file's or folder's path, a drive's root, or the file-system
    /// items of a selection of several.
    std::vector<std::string> items;
    uint64_t files = 0;   ///< Several: how many files are selected
    uint64_t folders = 0; ///< Several: how many folders are selected
    bool video = false;   ///< File: an MP4, which may carry a title
};

/// The subject of the properties: the list's selection, or the folder on show when nothing is selected.
PropertiesSubject SubjectOfList(const CFileListCtrl& list);

/// The type's name of a file as the shell names types it has no description of: its extension in
/// capitals and "ファイル" ("MP4 ファイル"), "ファイル" alone for a name without one.
QString FileTypeName(const QString& fileName);
