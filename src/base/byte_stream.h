// Byte sources and sinks the payload reader and writer work over. The engine
// plugs in its own executable file; tests and tools use memory or plain files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace runvex {

// Random-access, read-only bytes (a file or a block of memory).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to `count` bytes at `offset`; returns fewer only at the end.
  virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
  // What the source is, for error messages (a file path).
  virtual const std::string& Name() const = 0;
};

// Sequential bytes out (a file being written, a memory stream).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const void* data, size_t count) = 0;
  // A hint that about `bytes` more will follow; sinks may reserve for it.
  virtual void Reserve(uint64_t /*bytes*/) {}
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes, std::string name = "memory")
      : bytes_(bytes), name_(std::move(name)) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;
  const std::string& Name() const override { return name_; }

 private:
  std::span<const uint8_t> bytes_;
  std::string name_;
};

// A growable block of memory that is written sequentially.
class MemoryStream final : public ByteSink {
 public:
  void Write(const void* data, size_t count) override;
  void Reserve(uint64_t bytes) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace runvex
