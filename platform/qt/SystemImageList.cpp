#include "platform/qt/SystemImageList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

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

// The patterns of the MIME database the system has, read beside each of its caches. A cache without
// its pattern file leaves the keys unknown, and every name is then asked for on its own.
NameTypeKeys LoadTypeKeys() {
    NameTypeKeys keys;
    const QStringList caches =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/mime.cache"));
    QList<QByteArray> texts;
    for (const QString& cache : caches) {
        QFile globs(QFileInfo(cache).dir().filePath(QStringLiteral("globs2")));
        if (!globs.open(QIODevice::ReadOnly)) {
            return NameTypeKeys();
        }
        texts.append(globs.readAll());
    }
    for (const QByteArray& text : texts) {
        keys.AddGlobs2(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    }
    return keys;
}

} // namespace

SystemImageList& SystemImageList::Instance() {
    static SystemImageList instance;
    return instance;
}

SystemImageList::SystemImageList() : m_typeKeys(LoadTypeKeys()) {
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
    // Files whose names agree in what their type depends on share a type; the MIME database is asked
    // once for each, by name only, so that no file is opened for its icon. The icon goes by the type.
    const std::string_view name = hostName.substr(hostName.rfind('/') + 1);
    std::string nameKey = m_typeKeys.KeyOf(name);
    if (const auto found = m_indexByNameKey.find(nameKey); found != m_indexByNameKey.end()) {
        return found->second;
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QMimeDatabase::MatchExtension);
    const int index = IndexOf(QStringLiteral("mime:") + type.name(),
                              {type.iconName(), type.genericIconName()}, BuiltinForMime(type));
    m_indexByNameKey.emplace(std::move(nameKey), index);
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
