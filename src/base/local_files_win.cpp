/*
 * Windows side of the local file interfaces, passing paths to the ANSI file calls unchanged.
 * WinSource reads at explicit offsets through an OVERLAPPED structure, and WinTarget writes
 * sequentially. Each holds its handle in a win::FileHandle that closes it on destruction or Reset.
 * CreateTarget insists on a newly created file and deletes whatever is in the way once before
 * giving up.
 */
#include <windows.h>

#include "base/local_files.h"
#include "base/sized_text_win.h"
#include "base/win_handles.h"

namespace runvex {
namespace {

std::string Failed(const char* call, const std::string& path) {
  // GetLastError is read here, so this must run straight after the failing call.
  return std::string(call) + " failed for \"" + path + "\": error " + std::to_string(::GetLastError());
}

class WinSource final : public ByteSource {
 public:
  WinSource(win::FileHandle file, uint64_t size, std::string name)
      : file_(std::move(file)), size_(size), name_(std::move(name)) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // As on POSIX, reading stops at the size captured when the file was opened.
    while (done < count && offset + done < size_) {
      OVERLAPPED ov{};
      const uint64_t at = offset + done;
      // The 64-bit offset is split into the two 32-bit halves OVERLAPPED carries: 0x100000010
      // gives Offset 0x10 and OffsetHigh 1.
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      // Each request is capped at 2^30 bytes so it fits a DWORD; larger reads take several rounds.
      DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
      DWORD got = 0;
      // A failure or zero bytes (end of file) ends the loop with the count read so far.
      if (!::ReadFile(file_.Get(), out + done, want, &got, &ov) || got == 0) break;
      done += got;
    }
    return done;
  }
  const std::string& Name() const override { return name_; }

 private:
  win::FileHandle file_;
  uint64_t size_;
  std::string name_;
};

class WinTarget final : public TargetFile {
 public:
  WinTarget(win::FileHandle file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  void Write(const void* data, size_t count) override {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
      DWORD put = 0;
      // The same 2^30-byte cap applies per WriteFile; after a short write the loop continues from
      // where it stopped.
      const DWORD want = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
      if (!::WriteFile(file_.Get(), p, want, &put, nullptr) || put == 0)
        throw FileError(Failed("WriteFile", path_));
      p += put;
      count -= put;
    }
  }
  void SetLastWriteTime(uint64_t filetime) override {
    // FILETIME takes the low half first, then the high half.
    FILETIME ft{static_cast<DWORD>(filetime), static_cast<DWORD>(filetime >> 32)};
    ::SetFileTime(file_.Get(), nullptr, nullptr, &ft);
  }
  void Close() override { file_.Reset(); }

 private:
  win::FileHandle file_;
  std::string path_;
};

class WinFileSystem final : public FileSystem {
 public:
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    // Always a new file: one already in the way (a later item of the same
    // name, or a link someone put there) is removed itself, never written
    // through.
    auto create = [&] {
      // CREATE_NEW fails with ERROR_FILE_EXISTS instead of opening an existing file;
      // FILE_SHARE_READ lets others read while it is written.
      return win::FileHandle(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    win::FileHandle f = create();
    // Only one delete-and-retry: if the delete or the second create fails, the error of the last
    // call is reported.
    if (!f && ::GetLastError() == ERROR_FILE_EXISTS && ::DeleteFileA(path.c_str())) f = create();
    if (!f) throw FileError(Failed("CreateFileA", path));
    return std::make_unique<WinTarget>(std::move(f), path);
  }
  bool RemoveFile(const std::string& path) override { return ::DeleteFileA(path.c_str()) != 0; }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static WinFileSystem fs;
  return fs;
}

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
  // Sharing read, write and delete lets the file open even while other handles to it are held.
  win::FileHandle f(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) throw FileError(Failed("CreateFileA", path));
  LARGE_INTEGER size{};
  // The size is fixed here, and the source never asks for it again.
  if (!::GetFileSizeEx(f.Get(), &size)) throw FileError(Failed("GetFileSizeEx", path));
  return std::make_unique<WinSource>(std::move(f), static_cast<uint64_t>(size.QuadPart), path);
}

uint64_t LastWriteFiletime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Joins the two halves into one 64-bit FILETIME value.
  return static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

// An unreadable module path becomes an empty string, as on the POSIX side.
std::string CurrentExecutablePath() { return win::ModulePath().value_or(std::string()); }

}  // namespace runvex
