#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/platform.h"
#include "common/text.h"
#include "platform/hosted/pending_file.h"
#include "platform/hosted/report_outcome.h"
#include "platform/windows/dos_files/file_status.h"
#include "platform/windows/dos_files/replacement.h"
#include "platform/windows/dos_files/windows_names.h"
#include "platform/windows/host.h"

// In this file:
//   Open files by handle: the table of the handles this layer opened.
//   Names and what stands at them: the name Windows takes, and a look at the handle.
//   Files being written: the new file beside the old, and the old bytes it holds, as
//     platform/hosted/pending_file.h keeps them.
//   The DOS handle functions: what platform.h declares.

namespace kestrel {
namespace platform {
namespace {

// ---- Open files by handle -------------------------------------------------------

// Another program may read, write or remove a log while the report looks at it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Below 5 a handle would be mistaken for a standard one, as on DOS.
constexpr uint16_t kFirstHandle = 5;
constexpr uint32_t kErrorNegativeSeek = 131;
// A name comes from the file service in a text, with its ending zero.
constexpr size_t kLongestNameInAText = kMaxTextLength - 1;

// What the rule of the new file beside the old takes of Windows (hosted/pending_file.h).
struct WindowsFileCalls {
  using File = HANDLE;
  using Replacement = platform::Replacement;
  static HANDLE none() { return INVALID_HANDLE_VALUE; }
  static bool copyAll(HANDLE from, HANDLE to);
  static void close(HANDLE file) { CloseHandle(file); }
  // A file that did not close whole is not put in place.
  static bool complete(HANDLE file, Replacement* replacement) {
    if (!CloseHandle(file)) {
      const DWORD error = GetLastError();
      abandonReplacement(*replacement);
      SetLastError(error);
      return false;
    }
    return completeReplacement(*replacement);
  }
  static void abandon(HANDLE file, Replacement* replacement) {
    CloseHandle(file);
    abandonReplacement(*replacement);
  }
  static DosStatus lastFailure() { return statusForWindowsError(GetLastError()); }
};

// The old bytes go in from the start, and the new file's position stays where it was.
bool WindowsFileCalls::copyAll(HANDLE from, HANDLE to) {
  LARGE_INTEGER none{}, position{}, start{};
  if (!SetFilePointerEx(to, none, &position, FILE_CURRENT) ||
      !SetFilePointerEx(from, start, nullptr, FILE_BEGIN) ||
      !SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return SetFilePointerEx(to, position, nullptr, FILE_BEGIN) != 0;
    DWORD put = 0;
    if (!WriteFile(to, buffer, got, &put, nullptr) || put != got) return false;
  }
}

// A handle of this layer: a file open for reading, or one being written.
struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool forWriting = false;
  std::optional<PendingFile<WindowsFileCalls>> pending;  // for a file being written
};

std::vector<OpenFile>& openFiles() {
  static std::vector<OpenFile> byHandle;
  return byHandle;
}

OpenFile* openFileOf(uint16_t handle) {
  std::vector<OpenFile>& files = openFiles();
  if (handle < kFirstHandle || size_t{handle} - kFirstHandle >= files.size()) return nullptr;
  OpenFile& file = files[handle - kFirstHandle];
  return file.handle == INVALID_HANDLE_VALUE ? nullptr : &file;
}

DosStatus keep(OpenFile opened, uint16_t* handle) {
  std::vector<OpenFile>& files = openFiles();
  size_t free = 0;
  while (free < files.size() && files[free].handle != INVALID_HANDLE_VALUE) ++free;
  if (free + kFirstHandle > 0xFFFF) {
    if (opened.pending) {
      opened.pending->drop(opened.handle);
    } else {
      CloseHandle(opened.handle);
    }
    return DosStatus::dosError(kDosTooManyOpenFiles);
  }
  if (free == files.size()) files.emplace_back();
  files[free] = std::move(opened);
  *handle = static_cast<uint16_t>(free + kFirstHandle);
  return DosStatus::success();
}

DosStatus keep(HANDLE opened, bool forWriting, uint16_t* handle) {
  OpenFile file;
  file.handle = opened;
  file.forWriting = forWriting;
  return keep(std::move(file), handle);
}

DosStatus lastError() { return statusForWindowsError(GetLastError()); }

// ---- Names and what stands at them ----------------------------------------------

// Checked on the handle, as what stands at the name may be swapped between a look and
// the open.
bool isPlainDiskHandle(HANDLE opened, bool forWriting) {
  BY_HANDLE_FILE_INFORMATION information;
  const DWORD type = GetFileType(opened);
  if (!GetFileInformationByHandle(opened, &information)) return false;
  return isPlainDiskFile(type, information.dwFileAttributes, forWriting);
}

// GetLogicalDrives may miss a drive added while Windows (or Wine's server) runs.
bool driveExists(wchar_t letter) {
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

// The name as Windows takes it, whole, as a \\?\ name; nothing, with the status, for a
// name that never opens a disk file. A drive that is not there is told as DOS tells
// it, whatever Windows would answer the open (Wine: "file not found").
std::optional<std::wstring> diskFileName(const char* name, DosStatus* refusal) {
  const std::optional<std::wstring> wide = windowsNameOf(name);
  if (!wide) {
    *refusal = DosStatus::dosError(kDosPathNotFound);
    return std::nullopt;
  }
  if (namesDevice(std::string_view(name))) {
    *refusal = DosStatus::dosError(kDosFileNotFound);
    return std::nullopt;
  }
  std::optional<std::wstring> full = fullWindowsNameOf(*wide);
  if (!full) {
    *refusal = DosStatus::dosError(kDosPathNotFound);  // as Windows refuses one too long
    return std::nullopt;
  }
  const wchar_t drive = driveLetterOf(*full);
  if (drive != 0 && !driveExists(drive)) {
    *refusal = DosStatus::dosError(kDosInvalidDrive);
    return std::nullopt;
  }
  return full;
}

// ---- Files being written --------------------------------------------------------

// What stands at the name is only looked at: a reparse point, a device or a read-only
// file refuses the write, as DOS refuses a read-only one; anything else is replaced when
// the new file is closed, never written through. `mustExist`: an open for writing,
// which holds the old bytes until it cuts them; else a create, which empties the file.
DosStatus openReplacement(const std::wstring& name, bool mustExist, uint16_t* handle) {
  HANDLE original = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (original == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND;
    if (!missing || mustExist) return statusForWindowsError(error);
  } else if (!isPlainDiskHandle(original, true)) {
    CloseHandle(original);
    return DosStatus::dosError(kDosAccessDenied);
  }
  if (!mustExist && original != INVALID_HANDLE_VALUE) {
    CloseHandle(original);  // a create empties the file
    original = INVALID_HANDLE_VALUE;
  }
  Replacement replacement;
  OpenFile file;
  file.forWriting = true;
  file.handle = beginReplacement(name, &replacement);
  if (file.handle == INVALID_HANDLE_VALUE) {
    const DosStatus failed = lastError();
    if (original != INVALID_HANDLE_VALUE) CloseHandle(original);
    return failed;
  }
  file.pending.emplace(std::move(replacement), original);
  return keep(std::move(file), handle);
}

DosStatus settleOldContent(OpenFile& file, bool cutAtStart) {
  return file.pending ? file.pending->settle(file.handle, cutAtStart) : DosStatus::success();
}

bool atStart(HANDLE handle) {
  LARGE_INTEGER none{}, position{};
  return SetFilePointerEx(handle, none, &position, FILE_CURRENT) && position.QuadPart == 0;
}

}  // namespace

// ---- The DOS handle functions ---------------------------------------------------

HANDLE windowsHandleOf(uint16_t handle) {
  const OpenFile* file = openFileOf(handle);
  return file == nullptr ? INVALID_HANDLE_VALUE : file->handle;
}

HANDLE openForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

DosStatus handleForOpenedFile(HANDLE opened, uint16_t* handle) {
  return keep(opened, false, handle);
}

// A listed path is a Windows path already, so no host path is added; Windows is asked
// only for the size, which the file service cannot give beyond 2 GiB.
LogOnHost logOnHost(const std::string& /*listedPath*/, std::optional<uint16_t> handle) {
  LARGE_INTEGER size;
  if (!handle || GetFileSizeEx(windowsHandleOf(*handle), &size) == 0) return LogOnHost{"", {}};
  return LogOnHost{"", static_cast<uint64_t>(size.QuadPart)};
}

// A relative name gets the current folder in front of it.
uint16_t longestName() {
  std::vector<wchar_t> folder(GetCurrentDirectoryW(0, nullptr) + 1);
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  const size_t longest = length == 0 || length >= folder.size()
                             ? 0
                             : longestNameIn(std::wstring_view(folder.data(), length));
  return static_cast<uint16_t>(std::min(longest, kLongestNameInAText));
}

DosStatus openFile(const char* name, Access access, uint16_t* handle) {
  DosStatus refusal = DosStatus::success();
  const std::optional<std::wstring> wide = diskFileName(name, &refusal);
  if (!wide) return refusal;
  if (access == Access::kWriteOnly) return openReplacement(*wide, true, handle);
  const HANDLE opened = openForReading(*wide);
  if (opened == INVALID_HANDLE_VALUE) return lastError();
  if (!isPlainDiskHandle(opened, false)) {
    CloseHandle(opened);
    return DosStatus::dosError(kDosAccessDenied);
  }
  return keep(opened, false, handle);
}

DosStatus createFile(const char* name, uint16_t* handle) {
  DosStatus refusal = DosStatus::success();
  const std::optional<std::wstring> wide = diskFileName(name, &refusal);
  if (!wide) {
    return refusal.number == kDosFileNotFound ? DosStatus::dosError(kDosAccessDenied) : refusal;
  }
  return openReplacement(*wide, false, handle);
}

DosStatus closeHandle(uint16_t handle) {
  OpenFile* found = openFileOf(handle);
  if (found == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  OpenFile file = std::move(*found);
  *found = OpenFile{};
  if (file.pending) return file.pending->close(file.handle);
  return CloseHandle(file.handle) ? DosStatus::success() : lastError();
}

DosStatus readHandle(uint16_t handle, void* buffer, uint16_t count, uint16_t* bytesRead) {
  *bytesRead = 0;
  OpenFile* file = openFileOf(handle);
  if (file == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  if (file->forWriting) return DosStatus::dosError(kDosAccessDenied);
  DWORD got = 0;
  if (!ReadFile(file->handle, buffer, count, &got, nullptr)) return lastError();
  *bytesRead = static_cast<uint16_t>(got);
  return DosStatus::success();
}

DosStatus writeHandle(uint16_t handle, const void* data, uint16_t count, uint16_t* bytesWritten) {
  *bytesWritten = 0;
  OpenFile* file = openFileOf(handle);
  if (file == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  if (!file->forWriting) return DosStatus::dosError(kDosAccessDenied);
  // How DOS shortens a file: a write of no bytes ends it at the current position.
  const DosStatus settled = settleOldContent(*file, count == 0 && atStart(file->handle));
  if (!settled.ok()) return settled;
  if (count == 0) return SetEndOfFile(file->handle) ? DosStatus::success() : lastError();
  DWORD put = 0;
  if (!WriteFile(file->handle, data, count, &put, nullptr)) {
    const DWORD error = GetLastError();
    // A full disk: the bytes stored are the answer, and the caller calls it full.
    if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL) {
      return statusForWindowsError(error);
    }
  }
  *bytesWritten = static_cast<uint16_t>(put);
  return DosStatus::success();
}

DosStatus seekHandle(uint16_t handle, int32_t offset, SeekFrom from, uint32_t* position) {
  *position = 0;
  OpenFile* file = openFileOf(handle);
  if (file == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  const DWORD method = from == SeekFrom::kStart     ? FILE_BEGIN
                       : from == SeekFrom::kCurrent ? FILE_CURRENT
                                                    : FILE_END;
  if (from == SeekFrom::kEnd) {
    const DosStatus settled = settleOldContent(*file, false);
    if (!settled.ok()) return settled;
  }
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER reached;
  if (!SetFilePointerEx(file->handle, distance, &reached, method)) {
    if (GetLastError() == kErrorNegativeSeek) return DosStatus::dosError(kDosInvalidFunction);
    return lastError();
  }
  // DOS answers in 32 bits; a longer file must not wrap round to a short one.
  constexpr LONGLONG kLargest = 0xFFFFFFFF;
  *position = static_cast<uint32_t>(reached.QuadPart > kLargest ? kLargest : reached.QuadPart);
  return DosStatus::success();
}

// Every handle this layer opens is a disk file (drive A:, as far as anyone asks).
DosStatus deviceInformation(uint16_t handle, uint16_t* information) {
  *information = 0;
  if (openFileOf(handle) == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  return DosStatus::success();
}

DosStatus deleteFile(const char* name) {
  DosStatus refusal = DosStatus::success();
  const std::optional<std::wstring> wide = diskFileName(name, &refusal);
  if (!wide) return refusal;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    return DosStatus::dosError(kDosAccessDenied);
  }
  if (!DeleteFileW(wide->c_str())) return lastError();
  return DosStatus::success();
}

}  // namespace platform
}  // namespace kestrel
