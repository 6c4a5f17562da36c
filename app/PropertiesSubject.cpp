/*
 * Describes what the properties dialog is about from the file list alone, before any size or time
 * is read. With nothing selected the folder on show is the subject, with one row selected that
 * item is, and with more rows a summary of what they have in common. The first two cases meet in
 * SubjectOfItem, which settles the kind and fills items only for things with a file-system path. A
 * selection is summed up in SubjectOfList itself.
 */
#include "app/PropertiesSubject.h"

#include "app/SizeTexts.h"
#include "browser/CFileListCtrl.h"
#include "platform/Volumes.h"
#include "platform/qt/SystemImageList.h"
#include "psp/PathHelpers.h"

namespace {

const QString kFolderType = QStringLiteral("ファイル フォルダー");
const QString kVirtualType = QStringLiteral("システム フォルダー");

// The folder that holds a file-system path: "P:\A" for "P:\A\x", "P:\" for "P:\A".
std::string ParentOf(const std::string& path) {
    // The index is that of the first character after the last separator: 5 for "P:\A\x", so the
    // parent is the first 4 characters, "P:\A".
    const int after = FindLastSeparator(path);
    if (after <= 0) {
        return {};
    }
    std::string parent = path.substr(0, static_cast<size_t>(after) - 1);
    // "P:" without its backslash would not name the root, so the backslash cut off above is put
    // back.
    if (parent.size() == 2 && parent[1] == ':') {
        parent += '\\';
    }
    return parent;
}

QString LastName(const std::string& path) {
    return LocationToQString(path.substr(static_cast<size_t>(FindLastSeparator(path))));
}

// The order of the tests matters: a virtual item's name is not treated as a path, and a drive root
// gets its drive type's name even when it is flagged as a folder.
QString TypeOf(const std::string& parsingName, uint32_t flags) {
    if ((flags & LIDF_FILESYSTEM) == 0) {
        return kVirtualType;
    }
    if (IsDriveRoot(parsingName) == 1) {
        return LocationToQString(platform::GetDriveTypeName(parsingName));
    }
    return (flags & LIDF_FOLDER) != 0 ? kFolderType : FileTypeName(LastName(parsingName));
}

// One item: a drive root, a file-system file or folder, or a virtual folder.
PropertiesSubject SubjectOfItem(const std::string& parsingName, uint32_t flags, QString shown, QIcon icon) {
    PropertiesSubject subject;
    subject.name = std::move(shown);
    subject.icon = std::move(icon);
    // Items and location stay empty here, so a virtual folder gives a reader no path to look up.
    if ((flags & LIDF_FILESYSTEM) == 0) {
        subject.kind = SubjectKind::Virtual;
        subject.type = kVirtualType;
        return subject;
    }
    subject.items = {parsingName};
    subject.type = TypeOf(parsingName, flags);
    // Returns before the location is set, because no folder holds a drive.
    if (IsDriveRoot(parsingName) == 1) {
        subject.kind = SubjectKind::Drive;
        return subject;
    }
    subject.location = LocationToQString(ParentOf(parsingName));
    if ((flags & LIDF_FOLDER) != 0) {
        subject.kind = SubjectKind::Folder;
        return subject;
    }
    subject.kind = SubjectKind::File;
    subject.video = HasMp4Extension(parsingName) == 1;
    return subject;
}

PropertiesSubject SubjectOfCurrent(const CFileListCtrl& list) {
    LPCITEMIDLIST current = list.m_currentIdList;
    // Without a current folder the subject is the default one: virtual, with no name.
    if (current == nullptr) {
        return {};
    }
    // If the shell can't describe the folder, the icon is null and the name is empty, unless the
    // current path is a special folder's name.
    platform::SHFILEINFOA info;
    const bool described = platform::SHGetFileInfoA(current, 0, &info, sizeof(info),
                                                    platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME |
                                                        platform::SHGFI_SYSICONINDEX) != 0;
    // A special folder goes by its table name, as the address box shows it.
    QString shown = !list.GetCurrentPath().empty() && platform::DriveIndexOf(list.GetCurrentPath()) < 0
                        ? LocationToQString(list.GetCurrentPath())
                    : described ? LocationToQString(info.szDisplayName)
                                : QString();
    QIcon icon = described ? platform::SystemImageList::Instance().Icon(info.iIcon) : QIcon();
    char path[platform::MAX_PATH] = {};
    // No file-system path means a virtual folder: flags of 0 make SubjectOfItem ignore the empty
    // parsing name.
    if (!platform::SHGetPathFromIDListA(current, path)) {
        return SubjectOfItem({}, 0, std::move(shown), std::move(icon));
    }
    // The place on show is a folder by nature, so its flags are set by hand; SubjectOfItem still
    // turns a root such as "P:\" into a drive.
    return SubjectOfItem(path, LIDF_FILESYSTEM | LIDF_FOLDER, std::move(shown), std::move(icon));
}

} // namespace

QString FileTypeName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot in first or last place starts no extension: ".profile" and "name." are both plain
    // "ファイル". For "a.tar.gz" only the last part counts, giving "GZ ファイル".
    if (dot <= 0 || dot + 1 == fileName.size()) {
        return QStringLiteral("ファイル");
    }
    return fileName.mid(dot + 1).toUpper() + QStringLiteral(" ファイル");
}

PropertiesSubject SubjectOfList(const CFileListCtrl& list) {
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return SubjectOfCurrent(list);
    }
    const FileListModel* model = list.Model();
    if (selected.size() == 1) {
        const QModelIndex index = selected.front();
        const ListItemData& data = model->Row(index.row())->data;
        return SubjectOfItem(data.parsingName, data.flags, index.data(Qt::DisplayRole).toString(),
                             index.data(Qt::DecorationRole).value<QIcon>());
    }
    PropertiesSubject subject;
    subject.kind = SubjectKind::Several;
    QString commonType;
    bool oneType = true;
    bool oneLocation = true;
    std::string commonParent;
    for (const QModelIndex& index : selected) {
        const ListItemData& data = model->Row(index.row())->data;
        const bool folder = (data.flags & LIDF_FOLDER) != 0;
        ++(folder ? subject.folders : subject.files);
        const QString type = TypeOf(data.parsingName, data.flags);
        // The first item sets the type and parent that all are measured against; one that differs
        // clears the flag for good.
        if (index == selected.front()) {
            commonType = type;
            commonParent = ParentOf(data.parsingName);
        }
        oneType = oneType && type == commonType;
        oneLocation = oneLocation && ParentOf(data.parsingName) == commonParent;
        // Drives and virtual folders are counted among the selected, not read.
        if ((data.flags & LIDF_FILESYSTEM) != 0 && IsDriveRoot(data.parsingName) == 0) {
            subject.items.push_back(data.parsingName);
        }
    }
    subject.name = FilesAndFoldersText(subject.files, subject.folders);
    subject.type = oneType ? QStringLiteral("すべて %1").arg(commonType) : QStringLiteral("複数の種類");
    // Items without a parent folder also agree with each other, on an empty parent, and then no
    // location is shown.
    if (oneLocation && !commonParent.empty()) {
        subject.location = QStringLiteral("すべて %1").arg(LocationToQString(commonParent));
    }
    return subject;
}
