#include "platform/windows/files.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "platform/windows/dos_files/disk_file.h"
#include "platform/windows/dos_files/error_status.h"
#include "platform/windows/dos_files/windows_names.h"

namespace kestrel {
namespace platform {
namespace {

// Another program may read, write or remove a log while the report looks at it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Below 5 a handle would be mistaken for a standard one, as on DOS.
constexpr uint16_t kFirstHandle = 5;
constexpr uint32_t kErrorNegativeSeek = 131;
// What Windows takes in a path without the \\?\ prefix, less its ending zero.
constexpr uint16_t kLongestWindowsPath = MAX_PATH - 1;

struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool forWriting = false;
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

DosStatus keep(HANDLE opened, bool forWriting, uint16_t* handle) {
  std::vector<OpenFile>& files = openFiles();
  size_t free = 0;
  while (free < files.size() && files[free].handle != INVALID_HANDLE_VALUE) ++free;
  if (free + kFirstHandle > 0xFFFF) {
    CloseHandle(opened);
    return DosStatus::dosError(kDosTooManyOpenFiles);
  }
  if (free == files.size()) files.emplace_back();
  files[free] = OpenFile{opened, forWriting};
  *handle = static_cast<uint16_t>(free + kFirstHandle);
  return DosStatus::success();
}

DosStatus lastError() { return statusForWindowsError(GetLastError()); }

// Checked on the handle, as what stands at the name may be swapped between a look and
// the open.
bool isPlainDiskHandle(HANDLE opened, bool forWriting) {
  BY_HANDLE_FILE_INFORMATION information;
  const DWORD type = GetFileType(opened);
  if (!GetFileInformationByHandle(opened, &information)) return false;
  return isPlainDiskFile(type, information.dwFileAttributes, forWriting);
}

// The name as Windows takes it; nothing, with the status, for a name that never opens
// a disk file.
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
  return wide;
}

HANDLE openForWriting(const std::wstring& name, DWORD disposition) {
  return CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

HANDLE windowsHandleOf(uint16_t handle) {
  const OpenFile* file = openFileOf(handle);
  return file == nullptr ? INVALID_HANDLE_VALUE : file->handle;
}

uint16_t longestName() { return kLongestWindowsPath; }

DosStatus openFile(const char* name, Access access, uint16_t* handle) {
  DosStatus refusal = DosStatus::success();
  const std::optional<std::wstring> wide = diskFileName(name, &refusal);
  if (!wide) return refusal;
  const bool forWriting = access == Access::kWriteOnly;
  const HANDLE opened = forWriting ? openForWriting(*wide, OPEN_EXISTING)
                                   : CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return lastError();
  if (!isPlainDiskHandle(opened, forWriting)) {
    CloseHandle(opened);
    return DosStatus::dosError(kDosAccessDenied);
  }
  return keep(opened, forWriting, handle);
}

// Opened without cutting it first: a file that may not be written keeps its bytes.
DosStatus createFile(const char* name, uint16_t* handle) {
  DosStatus refusal = DosStatus::success();
  const std::optional<std::wstring> wide = diskFileName(name, &refusal);
  if (!wide)
    return refusal.number == kDosFileNotFound ? DosStatus::dosError(kDosAccessDenied) : refusal;
  const HANDLE opened = openForWriting(*wide, OPEN_ALWAYS);
  if (opened == INVALID_HANDLE_VALUE) return lastError();
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!isPlainDiskHandle(opened, true)) {
    CloseHandle(opened);
    return DosStatus::dosError(kDosAccessDenied);
  }
  if (!SetEndOfFile(opened)) {
    const DosStatus failed = lastError();
    CloseHandle(opened);
    if (!existed) DeleteFileW(wide->c_str());  // a failed create leaves no file behind
    return failed;
  }
  return keep(opened, true, handle);
}

DosStatus closeHandle(uint16_t handle) {
  OpenFile* file = openFileOf(handle);
  if (file == nullptr) return DosStatus::dosError(kDosInvalidHandle);
  const HANDLE closing = file->handle;
  *file = OpenFile{};
  if (!CloseHandle(closing)) return lastError();
  return DosStatus::success();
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
