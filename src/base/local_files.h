// The machine's own files behind the byte-stream interfaces. One implementation
// per platform (local_files_posix.cpp, local_files_win.cpp); paths use the
// Windows form ("\" separators), which the POSIX side maps onto "/".
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/byte_stream.h"

namespace runvex {

// A failing file-system call; the message names the path and the call.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the payload reader creates and fills.
class TargetFile : public ByteSink {
 public:
  // Windows FILETIME: 100 ns units since 1601-01-01 UTC.
  virtual void SetLastWriteTime(uint64_t filetime) = 0;
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates or truncates the file; throws FileError when it cannot.
  virtual std::unique_ptr<TargetFile> CreateTarget(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
};

FileSystem& LocalFileSystem();

// Opens a file for reading, sharing every access; throws FileError.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);

// Last-write time of a file as a Windows FILETIME; 0 when it cannot be read.
uint64_t LastWriteFiletime(const std::string& path);

// The path of the running executable.
std::string CurrentExecutablePath();

// Windows FILETIME of 1970-01-01 UTC.
inline constexpr uint64_t kUnixEpochFiletime = 116444736000000000ULL;

}  // namespace runvex
