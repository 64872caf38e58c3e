// What the registry commands need of the engine's registry class: one object
// per command, a root, one current key, single values. Failing reads and
// writes raise RegistryError with the class's message texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace runvex::registry {

// The three roots a movie may name.
enum class RegistryRoot { kCurrentUser, kLocalMachine, kClassesRoot };

class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The registry class's messages, with the value name.
inline std::string InvalidDataTypeMessage(const std::string& name) { return "Invalid data type for '" + name + "'"; }
inline std::string FailedToGetDataMessage(const std::string& name) { return "Failed to get data for '" + name + "'"; }
inline std::string FailedToSetDataMessage(const std::string& name) { return "Failed to set data for '" + name + "'"; }

class RegistryAccess {
 public:
  virtual ~RegistryAccess() = default;
  virtual void SetRoot(RegistryRoot root) = 0;
  virtual void SetLazyWrite(bool lazy) = 0;
  virtual bool OpenKey(const std::string& path, bool create) = 0;
  virtual bool OpenKeyReadOnly(const std::string& path) = 0;
  virtual bool ValueExists(const std::string& name) = 0;
  virtual std::string ReadString(const std::string& name) = 0;
  virtual int32_t ReadInteger(const std::string& name) = 0;
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual void WriteInteger(const std::string& name, int32_t value) = 0;
};

}  // namespace runvex::registry
