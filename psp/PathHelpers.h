#pragma once

#include <string>
#include <string_view>

// Small path helpers shared by the PSP support and the file transfer code. Paths are location strings
// in the ANSI code page; every byte-wise scan steps over double-byte characters whole.

/// Drive state of a path: 0 not a drive path or letter not in use, 2 longer than "X:" and ready,
/// 3 exactly "X:" and ready, 4 in use but not ready.
int GetDriveState(std::string_view path);

/// What the free-space query tells of a drive root ("X:\"): a medium with a usable geometry, one
/// that reports no sectors, bytes or clusters, or no answer at all (no medium, or the drive is gone).
enum class DriveGeometry { Sane, Insane, Failed };
DriveGeometry QueryDriveGeometry(std::string_view root);

/// What a path names: 0 nothing (or not a drive path), 1 a file, 2 a folder (or a bare ready "X:"),
/// 4 the drive is not ready.
int GetPathKind(std::string_view path);

/// GetPathKind of a path whose drive GetDriveState has just found ready (2): the same answer without
/// asking the drive again, for a caller that probes many names on one drive.
int GetPathKindOnReadyDrive(std::string_view path);

/// Offset of the first byte after the last backslash, 0 when there is none.
int FindLastSeparator(std::string_view path);

/// Compares `count` leading bytes ignoring the case of ASCII letters; double-byte characters (as seen
/// in `a`) compare exactly. 0 when equal, else a signed difference.
int CompareNoCaseDbcs(std::string_view a, std::string_view b, int count);

/// The text with its ASCII letters in lower case and its double-byte characters as they are: two texts
/// of one length fold alike exactly when CompareNoCaseDbcs finds them equal, so folded texts can key a
/// look-up.
std::string FoldCaseDbcs(std::string_view text);

/// 1 when the name ends in ".mp4" in any case, else 0.
int HasMp4Extension(std::string_view name);

/// True when the name ends in `lowerExtension` (a '.' and lower-case ASCII) in any case of its letters.
bool HasExtensionNoCase(std::string_view name, std::string_view lowerExtension);

/// 1 when the path is exactly a drive root such as "C:\", else 0.
int IsDriveRoot(std::string_view path);
