/*
 * Turns address box text into a location in two steps: the text becomes a normalized absolute path
 * by its spelling alone, without a look at the disk, and that path is then mapped to a drive, or
 * to a message quoting the text as typed.
 */
#include "app/HostPathInput.h"

#include "platform/PathMap.h"

#include <algorithm>
#include <filesystem>

std::optional<std::string> TypedHostPath(const QString& typed, const QString& homeFolder) {
    QString path;
    if (typed.startsWith(u'/')) {
        path = typed;
    } else if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/"))) {
        if (!homeFolder.startsWith(u'/')) {
            return std::nullopt; // no home folder to stand for
        }
        // Only the tilde is cut, so with home "/home/me", "~/Videos" gives "/home/me/Videos".
        path = homeFolder + typed.mid(1);
    } else {
        return std::nullopt;
    }
    std::string normal = std::filesystem::path(path.toStdString()).lexically_normal().string();
    // Normalizing keeps a final slash ("/a/b/.." becomes "/a/"); the size check spares the root.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

HostPathLocation LocationOfHostPath(const std::string& hostPath, const QString& typed) {
    if (std::optional<std::string> location = platform::FromHostPath(hostPath)) {
        return {std::move(location), {}};
    }
    // A folder above it on a drive tells that the drive is there and the rest cannot be named.
    for (std::string above = hostPath; above.size() > 1;) {
        // "/a/b" is cut to "/a", then "/": the minimum of 1 lets the root be tried too, and ends
        // the loop.
        above.resize(std::max<size_t>(above.rfind('/'), 1));
        if (platform::FromHostPath(above)) {
            return {std::nullopt,
                    QStringLiteral("'%1' は長すぎるか、文字コードで表せない名前を含みます。").arg(typed)};
        }
    }
    return {std::nullopt, QStringLiteral("'%1' はどのドライブにもありません。").arg(typed)};
}

QString LocationNotFoundText(const QString& typed) {
    return QStringLiteral("'%1' が見つかりません。名前を確かめてください。").arg(typed);
}
