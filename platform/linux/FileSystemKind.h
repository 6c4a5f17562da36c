#pragma once

#include <string>

// What a file system does with names and with changes, as far as looking names up must know.
namespace platform::host {

/// True for file systems that match names without regard to case themselves (vfat, exFAT, and FAT
/// through FUSE, known by the mount table): their own look-up is the answer there.
bool FileSystemIgnoresCase(const std::string& folder);

/// The same for the file system of type `type` (statfs) that holds `folder`.
bool FileSystemTypeIgnoresCase(long type, const std::string& folder);

/// True for local file systems whose every change is made by this kernel, which reports each to
/// inotify (ext4, tmpfs, xfs, btrfs, f2fs). Others change network file systems, and FUSE file systems
/// behind the kernel's back, unseen.
bool FileSystemReportsEveryChange(long type);

} // namespace platform::host
