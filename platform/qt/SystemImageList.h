#pragma once

#include "platform/shell/IconIndex.h"
#include "platform/shell/NameTypeKeys.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <string>
#include <unordered_map>

namespace platform {

/// The one process-wide image list of the shell: icons chosen by MIME type from a file's name alone,
/// each type's icon loaded once and then addressed by its index. An icon comes from the icon theme
/// by the type's icon name, then by its generic icon name, then from the program's own small set, so
/// that items have pictures on a machine with no icon theme.
class SystemImageList final : public IIconIndexService {
public:
    static SystemImageList& Instance();

    int IconIndex(IconKind kind, std::string_view hostName) override;
    /// The icon at an index; a null icon for an index never handed out.
    QIcon Icon(int index) const;

private:
    SystemImageList();
    int FileIconIndex(std::string_view hostName);
    int IndexOf(const QString& key, const QStringList& themeNames, const QString& builtin);

    QList<QIcon> m_icons;
    QHash<QString, int> m_indexByKey;
    NameTypeKeys m_typeKeys;
    std::unordered_map<std::string, int> m_indexByNameKey; // by the part of a name its type depends on
};

} // namespace platform
