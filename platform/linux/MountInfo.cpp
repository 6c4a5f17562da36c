/*
 * Turns the text of mountinfo into records, one line at a time. Lines are split at spaces first
 * and decoded afterwards, because a space inside a path is written as an escape and would
 * otherwise cut the field in two.
 */
#include "platform/linux/MountInfo.h"

#include <charconv>

namespace platform::host {

namespace {

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (end > pos) {
            fields.push_back(line.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return fields;
}

// The whole text must be a number: "8" passes, "8x" and "" do not. `value` may still have been
// written when the answer is false.
bool ParseNumber(std::string_view text, unsigned& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseDevice(std::string_view field, MountRecord& record) {
    size_t colon = field.find(':');
    return colon != std::string_view::npos && ParseNumber(field.substr(0, colon), record.major) &&
           ParseNumber(field.substr(colon + 1), record.minor);
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

} // namespace

std::string DecodeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. "\777" would be 511, more than a byte,
        // and stays as written. A decoded backslash is not read again, so "\134040" becomes the
        // text "\040".
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<MountRecord> ParseMountInfo(std::string_view text) {
    std::vector<MountRecord> records;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        auto fields = SplitFields(text.substr(pos, end - pos));
        pos = end + 1;
        // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source, ...
        size_t separator = 6;
        // The number of optional fields varies, so the "-" is searched for. In "29 1 8:17 / /mnt
        // rw shared:1 - vfat /dev/sdb1 rw" it is field 7, so the type is field 8 and the source
        // field 9.
        while (separator < fields.size() && fields[separator] != "-") {
            ++separator;
        }
        if (fields.size() < 6 || separator + 2 >= fields.size()) {
            continue;
        }
        MountRecord record;
        if (!ParseNumber(fields[0], record.id)) {
            // Needed because a refused "12x" has already stored 12.
            record.id = 0; // only asked for the programs that use a mount
        }
        if (!ParseDevice(fields[2], record)) {
            continue;
        }
        record.root = DecodeMountField(fields[3]);
        record.mountPoint = DecodeMountField(fields[4]);
        record.fsType = DecodeMountField(fields[separator + 1]);
        record.source = DecodeMountField(fields[separator + 2]);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace platform::host
