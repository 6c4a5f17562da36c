#include "platform/qt/SystemImageList.h"

#include <QMimeDatabase>

// Resources in a static library are linked only when something refers to them.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace platform {
namespace {

struct KindIcon {
    IconKind kind;
    const char* themeName;
    const char* builtin;
};

constexpr KindIcon kKindIcons[] = {
    {IconKind::File, "text-x-generic", "file"},
    {IconKind::Folder, "folder", "folder"},
    {IconKind::FixedDrive, "drive-harddisk", "drive-harddisk"},
    {IconKind::RemovableDrive, "drive-removable-media", "drive-removable"},
    {IconKind::CdromDrive, "drive-optical", "drive-optical"},
    {IconKind::RemoteDrive, "folder-remote", "network"},
    {IconKind::Computer, "computer", "computer"},
    {IconKind::Desktop, "user-desktop", "desktop"},
    {IconKind::Documents, "folder-documents", "folder"},
    {IconKind::RecycleBin, "user-trash", "user-trash"},
    {IconKind::Network, "network-workgroup", "network"},
};

// The program's own picture for a MIME type, by its top-level type.
QString BuiltinForMime(const QMimeType& type) {
    const QString name = type.name();
    if (name.startsWith(QLatin1String("video/"))) {
        return QStringLiteral("video");
    }
    if (name.startsWith(QLatin1String("image/"))) {
        return QStringLiteral("image");
    }
    if (name.startsWith(QLatin1String("audio/"))) {
        return QStringLiteral("audio");
    }
    if (name.startsWith(QLatin1String("text/"))) {
        return QStringLiteral("text");
    }
    return QStringLiteral("file");
}

} // namespace

SystemImageList& SystemImageList::Instance() {
    static SystemImageList instance;
    return instance;
}

SystemImageList::SystemImageList() {
    InitIconResources();
}

int SystemImageList::IconIndex(IconKind kind, std::string_view hostName) {
    if (kind == IconKind::File) {
        return FileIconIndex(hostName);
    }
    for (const KindIcon& icon : kKindIcons) {
        if (icon.kind == kind) {
            return IndexOf(QStringLiteral("kind:") + QLatin1String(icon.themeName),
                           {QLatin1String(icon.themeName)}, QLatin1String(icon.builtin));
        }
    }
    return FileIconIndex(hostName);
}

int SystemImageList::FileIconIndex(std::string_view hostName) {
    // Files of one extension share a type; the MIME database is asked once per extension, by name
    // only, so that no file is opened for its icon.
    const QString name = QString::fromUtf8(hostName.data(), static_cast<qsizetype>(hostName.size()));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extensionKey =
        QStringLiteral("ext:") + (dot > 0 ? name.mid(dot + 1).toLower() : QStringLiteral("(none)"));
    if (const auto found = m_indexByKey.constFind(extensionKey); found != m_indexByKey.constEnd()) {
        return found.value();
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const int index = IndexOf(QStringLiteral("mime:") + type.name(),
                              {type.iconName(), type.genericIconName()}, BuiltinForMime(type));
    m_indexByKey.insert(extensionKey, index);
    return index;
}

QIcon SystemImageList::Icon(int index) const {
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

int SystemImageList::IndexOf(const QString& key, const QStringList& themeNames, const QString& builtin) {
    if (const auto found = m_indexByKey.constFind(key); found != m_indexByKey.constEnd()) {
        return found.value();
    }
    QIcon icon;
    for (const QString& themeName : themeNames) {
        // A theme of scalable icons draws nothing without the SVG image plug-in; such an icon is no use.
        if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName) &&
            !QIcon::fromTheme(themeName).pixmap(32, 32).isNull()) {
            icon = QIcon::fromTheme(themeName);
            break;
        }
    }
    if (icon.isNull()) {
        icon = QIcon(QStringLiteral(":/kolva/icons/%1.png").arg(builtin));
    }
    m_icons.append(icon);
    const int index = static_cast<int>(m_icons.size()) - 1;
    m_indexByKey.insert(key, index);
    return index;
}

} // namespace platform
