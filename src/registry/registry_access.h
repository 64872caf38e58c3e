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

// "Invalid data type for '%s'", "Failed to get data for '%s'" and "Failed to
// set data for '%s'" with the value name.
std::string InvalidDataTypeMessage(const std::string& name);
std::string FailedToGetDataMessage(const std::string& name);
std::string FailedToSetDataMessage(const std::string& name);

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
