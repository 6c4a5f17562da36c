#include "platform/linux/OperationTexts.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <cstring>

namespace platform::host::texts {

namespace {

std::string Quoted(std::string_view name, std::string_view rest) {
    std::string text = "'";
    text += name;
    text += "' ";
    text += rest;
    return text;
}

std::string WithReason(std::string_view name, std::string_view verb, std::string_view reason) {
    std::string text = Quoted(name, verb);
    text += ": ";
    text += reason;
    return text;
}

} // namespace

std::string ReasonOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き領域が不足しています";
    case EACCES:
    case EPERM:
        return "アクセスが拒否されました";
    case EROFS:
        return "ディスクは書き込み禁止になっています";
    case ENOENT:
        return "ファイルが見つかりません";
    case EIO:
        return "I/O デバイス エラーが発生しました";
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return "デバイスの準備ができていません";
    case EFBIG:
        return "ファイルが大きすぎます";
    case ENAMETOOLONG:
        return std::string(kNameTooLong);
    case EEXIST:
        return "同じ名前のファイルが既にあります";
    case ENOTEMPTY:
        return "フォルダーが空ではありません";
    default:
        break;
    }
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

std::string CopyError(std::string_view name, std::string_view reason) {
    return WithReason(name, "をコピーできません", reason);
}

std::string CopyIntoError(std::string_view name, std::string_view reason) {
    return WithReason(name, "にコピーできません", reason);
}

std::string DeleteError(std::string_view name, std::string_view reason) {
    return WithReason(name, "を削除できません", reason);
}

std::string FlushError(std::string_view name, std::string_view reason) {
    return WithReason(name, "への書き込みを完了できません", reason);
}

std::string ConfirmDelete(bool permanent, size_t count, std::string_view name) {
    if (count == 1) {
        return std::string("'").append(name).append(permanent ? "' を削除しますか?"
                                                              : "' をごみ箱に移しますか?");
    }
    return std::string("これらの ")
        .append(std::to_string(count))
        .append(permanent ? " 個の項目を削除しますか?" : " 個の項目をごみ箱に移しますか?");
}

std::string ConfirmNuke(std::string_view name) {
    return Quoted(name, "はごみ箱に移動できません。完全に削除しますか?");
}

std::string NameOfLocation(std::string_view location) {
    // Separators that are not the second byte of a double-byte character; a trailing one is ignored.
    size_t last = std::string_view::npos;
    size_t before = std::string_view::npos;
    for (size_t pos = 0; pos < location.size(); ++pos) {
        if (IsLeadByte(static_cast<unsigned char>(location[pos]))) {
            ++pos;
        } else if (location[pos] == '\\') {
            before = last;
            last = pos;
        }
    }
    std::string_view name = location;
    if (last != std::string_view::npos && last + 1 < location.size()) {
        name = location.substr(last + 1);
    } else if (last + 1 == location.size() && before != std::string_view::npos) {
        name = location.substr(before + 1, last - before - 1);
    }
    if (auto utf8 = AnsiToHost(name)) {
        return *utf8;
    }
    std::string shown;
    for (char c : name) {
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return shown;
}

} // namespace platform::host::texts
