#include "platform/qt/SystemImageList.h"

namespace platform {

SystemImageList& SystemImageList::Instance() {
    static SystemImageList instance;
    return instance;
}

int SystemImageList::IconIndex(IconKind kind, std::string_view) {
    const QString key = QStringLiteral("kind:%1").arg(static_cast<int>(kind));
    return IndexOf(key, QIcon());
}

QIcon SystemImageList::Icon(int index) const {
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

int SystemImageList::IndexOf(const QString& key, const QIcon& icon) {
    const auto found = m_indexByKey.constFind(key);
    if (found != m_indexByKey.constEnd()) {
        return found.value();
    }
    m_icons.append(icon);
    const int index = static_cast<int>(m_icons.size()) - 1;
    m_indexByKey.insert(key, index);
    return index;
}

} // namespace platform
