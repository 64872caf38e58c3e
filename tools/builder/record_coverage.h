// What the project-file form of a configuration record covers: the record a
// project starts from, and which bytes of a record its field values account
// for. The bytes left over (reserved areas, bytes after the NUL that ends a
// text) travel in the project file's [raw] table.
#pragma once

#include <vector>

#include "payload/config_record.h"

namespace runvex::builder {

// The record a project starts from: all zero except the movement parameters
// FollowSpeed, OnTopBounce and BounceSpeed, which are packaged as 5.
payload::ConfigRecord PackagedDefaults();

// One flag per record byte: true where a field value accounts for the byte
// (all bytes of numbers and arrays; a text's characters and its ending NUL).
std::vector<bool> RepresentedBytes(const payload::ConfigRecord& record);

}  // namespace runvex::builder
