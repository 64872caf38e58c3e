/*
 * POSIX side of the local file interfaces. NativePath turns Windows-form paths into "/" paths
 * before every system call, while error messages keep the caller's form. Sources read by offset
 * with pread, so no file position is shared between reads. Targets write sequentially and own
 * their descriptor until Close or destruction. LocalFileSystem hands out one function-local
 * PosixFileSystem whose CreateTarget truncates an existing file rather than replacing it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/local_files.h"

namespace runvex {
namespace {

// Only backslashes change; a drive prefix such as "C:" stays in the text as it is.
std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Reads errno, so it has to be built before any other call can overwrite it.
std::string Failed(const char* call, const std::string& path) {
  return std::string(call) + " failed for \"" + path + "\": " + std::strerror(errno);
}

class PosixSource final : public ByteSource {
 public:
  PosixSource(int fd, uint64_t size, std::string name) : fd_(fd), size_(size), name_(std::move(name)) {}
  ~PosixSource() override { ::close(fd_); }
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // Reading stops at the size taken when the file was opened, so bytes appended later are never
    // read; a file that shrank, or a failed read, gives a short count.
    while (done < count && offset + done < size_) {
      const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      // A signal that interrupts pread retries the same offset; end of file (0) or any other error
      // returns what was read so far.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  const std::string& Name() const override { return name_; }

 private:
  int fd_;
  uint64_t size_;
  std::string name_;
};

class PosixTarget final : public TargetFile {
 public:
  PosixTarget(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixTarget() override { Close(); }
  void Write(const void* data, size_t count) override {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
      const ssize_t n = ::write(fd_, p, count);
      if (n < 0 && errno == EINTR) continue;
      // A write that returns 0 counts as a failure, so the loop cannot spin forever.
      if (n <= 0) throw FileError(Failed("write", path_));
      p += n;
      count -= static_cast<size_t>(n);
    }
  }
  void SetLastWriteTime(uint64_t filetime) override {
    // Converts to the Unix epoch; times before 1970 become negative through the signed cast.
    // Example: kUnixEpochFiletime plus 15000000 units gives 1 s and 500000000 ns.
    const int64_t units = static_cast<int64_t>(filetime - kUnixEpochFiletime);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // last access stays as the system set it
    int64_t secs = units / 10000000;
    int64_t rem = units % 10000000;
    // Division truncates toward zero, so a negative remainder borrows one second: -5000000 units
    // gives -1 s and 500000000 ns.
    if (rem < 0) { rem += 10000000; --secs; }
    times[1].tv_sec = static_cast<time_t>(secs);
    times[1].tv_nsec = static_cast<long>(rem * 100);
    ::futimens(fd_, times);  // a time the file system cannot hold is not an error
  }
  void Close() override {
    // Setting -1 makes a second Close, and the destructor after Close, do nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::string path_;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    const std::string native = NativePath(path);
    // O_CLOEXEC keeps the descriptor out of launched child processes; mode 0644, less the umask,
    // applies only when the file is created.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError(Failed("open", path));
    return std::make_unique<PosixTarget>(fd, path);
  }
  bool RemoveFile(const std::string& path) override { return ::unlink(NativePath(path).c_str()) == 0; }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
  const std::string native = NativePath(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(Failed("open", path));
  struct stat st {};
  // Directories and devices are refused, because ReadAt relies on st_size as the file's length.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = errno ? errno : EINVAL;
    throw FileError("\"" + path + "\" is not a readable regular file");
  }
  return std::make_unique<PosixSource>(fd, static_cast<uint64_t>(st.st_size), path);
}

uint64_t LastWriteFiletime(const std::string& path) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return 0;
  // Precision below 100 ns is dropped: 1 s and 250 ns after the epoch gives kUnixEpochFiletime
  // plus 10000002.
  return kUnixEpochFiletime + static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000ULL +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

std::string CurrentExecutablePath() {
  char buf[PATH_MAX];
  // readlink appends no NUL, so its returned length sizes the string; a failure gives an empty
  // path.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace runvex
