#include "staged_files.h"

#include "file_access.h"
#include "paths.h"

namespace uninstaller {

namespace {

constexpr ErrorCode kErrorGenFailure = 31;

constexpr std::uint32_t kChunk = 64 * 1024;
// The first stage's look whether the hold has begun keeps the file open for writing for a moment:
// the hold is tried again meanwhile.
constexpr int kHoldAttempts = 100;
constexpr std::uint32_t kHoldRetryMs = 10;

// The reason of the call that just failed; never 0, so that it cannot pass for success.
ErrorCode Failed(System& system) {
  const ErrorCode error = system.GetLastError();
  return error != 0 ? error : kErrorGenFailure;
}

ErrorCode WriteAll(System& system, KernelHandle file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::uint32_t written = 0;
    if (!system.WriteFile(file, bytes.substr(done), written) || written == 0) return Failed(system);
    done += written;
  }
  return 0;
}

ErrorCode CopyBytes(System& system, KernelHandle from, KernelHandle to) {
  for (;;) {
    std::string chunk;
    if (!system.ReadFile(from, kChunk, chunk)) return Failed(system);
    if (chunk.empty()) return 0;
    if (const ErrorCode error = WriteAll(system, to, chunk)) return error;
  }
}

// Creates `path` where nothing stands: CREATE_NEW fails on any name that exists again, a link
// included, instead of following it.
ErrorCode CreateFresh(System& system, const std::string& path, bool clearReadOnly,
                      KernelHandle& writer) {
  if (const ErrorCode error = RemoveEntryUnfollowed(system, path, clearReadOnly)) return error;
  // Without delete access, so that the hold, which shares no delete, can be opened beside it.
  writer = system.CreateFileA(path, kGenericWrite, kShareRead, kCreateNew,
                              kAttributeNormal | kFlagOpenReparsePoint);
  return writer == kInvalidHandleValue ? Failed(system) : 0;
}

// Ends the writing. The hold is taken while the writer, which shares no delete, still keeps the
// name to this file, so that there is no moment in which another run could replace it. A file
// that could not be made whole goes again.
ErrorCode Finish(System& system, const std::string& path, KernelHandle writer, ErrorCode error,
                 KernelHandle* held) {
  if (error == 0 && held != nullptr) {
    const KernelHandle hold = system.CreateFileA(path, kGenericRead, kShareRead | kShareWrite,
                                                 kOpenExisting, kFlagOpenReparsePoint);
    if (hold == kInvalidHandleValue) {
      error = Failed(system);
    } else {
      *held = hold;
    }
  }
  system.CloseHandle(writer);
  // Only what this call made: another run's file under the name refuses deletion.
  if (error != 0) RemoveEntryUnfollowed(system, path, false);
  return error;
}

}  // namespace

ErrorCode RemoveEntryUnfollowed(System& system, const std::string& path, bool clearReadOnly) {
  const KernelHandle entry =
      system.CreateFileA(path, kDelete | kReadAttributes | kWriteAttributes,
                         kShareRead | kShareWrite | kShareDelete, kOpenExisting,
                         kFlagOpenReparsePoint | kFlagBackupSemantics);
  if (entry == kInvalidHandleValue) {
    const ErrorCode error = Failed(system);
    return error == kErrorFileNotFound || error == kErrorPathNotFound ? 0 : error;
  }
  ErrorCode error = 0;
  FileInformation information;
  if (!system.GetFileInformationByHandle(entry, information)) {
    error = Failed(system);
  } else if ((information.dwFileAttributes & (kAttributeDirectory | kAttributeReparsePoint)) == kAttributeDirectory) {
    error = kErrorAccessDenied;  // a folder: refused as a copy onto it is
  } else {
    // Read-only blocks the delete. The attributes reached here are the entry's own (a link's are
    // the link's), but a file with further names shares them with those: it keeps them, and stays.
    if (clearReadOnly && (information.dwFileAttributes & kAttributeReadOnly) != 0 &&
        information.nNumberOfLinks <= 1) {
      system.SetFileInformationByHandle(entry, FileBasicInfo{kAttributeNormal});
    }
    if (!system.SetFileInformationByHandle(entry, FileDispositionInfo{true})) {
      error = Failed(system);
    }
  }
  system.CloseHandle(entry);
  return error;
}

ErrorCode StageCopy(System& system, const std::string& from, const std::string& to,
                    KernelHandle& held) {
  held = 0;
  const KernelHandle source =
      system.CreateFileA(from, kGenericRead, kShareRead | kShareDelete, kOpenExisting, 0);
  if (source == kInvalidHandleValue) return Failed(system);
  KernelHandle writer = 0;
  ErrorCode error = CreateFresh(system, to, true, writer);
  if (error == 0) error = Finish(system, to, writer, CopyBytes(system, source, writer), &held);
  system.CloseHandle(source);
  return error;
}

ErrorCode WriteFreshFile(System& system, const std::string& path, const std::string& bytes) {
  KernelHandle writer = 0;
  if (const ErrorCode error = CreateFresh(system, path, false, writer)) return error;
  return Finish(system, path, writer, WriteAll(system, writer, bytes), nullptr);
}

ErrorCode HoldStagedCopy(System& system, const std::string& path, KernelHandle& held) {
  held = 0;
  for (int attempt = 1;; ++attempt) {
    const KernelHandle file =
        system.CreateFileA(path, kGenericRead, kShareRead, kOpenExisting, kFlagOpenReparsePoint);
    if (file != kInvalidHandleValue) {
      FileInformation information;
      const bool read = system.GetFileInformationByHandle(file, information);
      if (read && (information.dwFileAttributes & (kAttributeDirectory | kAttributeReparsePoint)) == 0) {
        held = file;
        return 0;
      }
      const ErrorCode error = read ? kErrorAccessDenied : Failed(system);
      system.CloseHandle(file);
      return error;
    }
    const ErrorCode error = Failed(system);
    if (error != kErrorSharingViolation || attempt == kHoldAttempts) return error;
    system.Sleep(kHoldRetryMs);
  }
}

bool HeldAgainstWriting(System& system, const std::string& path) {
  const KernelHandle probe = system.CreateFileA(path, kGenericWrite, kShareRead | kShareWrite,
                                                kOpenExisting, kFlagOpenReparsePoint);
  if (probe == kInvalidHandleValue) return system.GetLastError() == kErrorSharingViolation;
  system.CloseHandle(probe);
  return false;
}

}  // namespace uninstaller
