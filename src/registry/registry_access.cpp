/*
 * Builds the three RegistryError texts, each quoting the value name in single quotes.
 */
#include "registry/registry_access.h"

namespace runvex::registry {

std::string InvalidDataTypeMessage(const std::string& name) { return "Invalid data type for '" + name + "'"; }
std::string FailedToGetDataMessage(const std::string& name) { return "Failed to get data for '" + name + "'"; }
std::string FailedToSetDataMessage(const std::string& name) { return "Failed to set data for '" + name + "'"; }

}  // namespace runvex::registry
