/*
 * Translates between the clipboard formats of the Linux desktops and a list of host paths with a
 * cut mark. Reading tries the formats in turn and moves on when one names no local file, so a
 * broken first format does not hide a good second one. The parsing works on views into the offer
 * and takes lines off their front.
 */
#include "transfer/ClipboardFiles.h"

#include "platform/UriList.h"

namespace {

constexpr std::string_view kNautilusText = "x-special/nautilus-clipboard";

std::string_view WithoutTrailingNuls(std::string_view data) {
    while (!data.empty() && data.back() == '\0') {
        data.remove_suffix(1);
    }
    return data;
}

// The first line (its CR dropped) and what follows it.
std::string_view TakeLine(std::string_view& text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// "copy" or "cut" and the URIs after it; nullopt for anything else or no file.
std::optional<ClipboardFiles> ReadOperationAndUris(std::string_view text) {
    const std::string_view operation = TakeLine(text);
    if (operation != "copy" && operation != "cut") {
        return std::nullopt;
    }
    ClipboardFiles files{platform::ParseUriList(text), operation == "cut"};
    return files.hostPaths.empty() ? std::nullopt : std::optional(std::move(files));
}

} // namespace

std::string MakeGnomeCopiedFiles(std::string_view uriList, bool cut) {
    std::string text = cut ? "cut" : "copy";
    while (!uriList.empty()) {
        const std::string_view line = TakeLine(uriList);
        // Blank lines and the comment lines of a uri-list, which start with '#', are no URIs.
        if (!line.empty() && line.front() != '#') {
            text += '\n';
            text += line;
        }
    }
    return text;
}

std::string MakeKdeCutSelection(bool cut) {
    return cut ? "1" : "0";
}

std::optional<ClipboardFiles> ReadClipboardFiles(const ClipboardOffer& offer) {
    if (offer.gnomeCopiedFiles) {
        if (auto files = ReadOperationAndUris(WithoutTrailingNuls(*offer.gnomeCopiedFiles))) {
            return files;
        }
    }
    if (offer.uriList) {
        ClipboardFiles files{platform::ParseUriList(WithoutTrailingNuls(*offer.uriList)), false};
        if (!files.hostPaths.empty()) {
            if (offer.kdeCutSelection) {
                std::string_view mark = WithoutTrailingNuls(*offer.kdeCutSelection);
                // Without the mark, or with any other first line, the files count as copied, so
                // nothing is moved by mistake.
                files.cut = TakeLine(mark) == "1";
            }
            return files;
        }
    }
    if (offer.text) {
        std::string_view text = WithoutTrailingNuls(*offer.text);
        if (TakeLine(text) == kNautilusText) {
            // The marker line is already taken off, so the text now starts with "copy" or "cut".
            return ReadOperationAndUris(text);
        }
    }
    return std::nullopt;
}
