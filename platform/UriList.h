#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// text/uri-list, the file-drop format of the Linux desktops: one URI a line, lines ended by CRLF (LF
// alone is accepted), '#' lines are comments. Only local file: URIs name files here.
namespace platform {

/// The host paths (the names' bytes, percent escapes decoded) of the local files a uri-list names, in
/// its order. A line is left out whole, never cut or guessed at, when it is not a file: URI, names
/// another host than "" or "localhost", is relative, carries a query or fragment, holds a space or
/// control byte, an invalid escape, an escape that decodes to NUL or to '/' inside a name, or a "." or
/// ".." name.
std::vector<std::string> ParseUriList(std::string_view text);

/// A file: URI for a host path, every byte but the unreserved ones and the separators escaped.
std::string HostPathToFileUri(std::string_view hostPath);

/// `text` with every byte that `keep` refuses written as %XX (upper-case hex).
std::string PercentEscape(std::string_view text, bool (*keep)(unsigned char byte));

/// The unreserved bytes of a URI (letters, digits, "-._~") and the separator '/'.
bool IsUnreservedOrSlash(unsigned char byte);

/// The path list (location strings) of the files a uri-list names that lie on a drive and can be
/// named in the code page; the others are left out.
std::string UriListToPathList(std::string_view text);

/// A uri-list of the entries of a path list (ended within `capacity` bytes) that have a host path;
/// virtual items' parsing strings are left out. Empty when the list is not ended within `capacity`.
std::string PathListToUriList(const char* list, size_t capacity);

} // namespace platform
