// A configuration record written back as project-file text: the [config]
// table with every field that has an author default (author_defaults.h) and
// every other field that differs from the all-zero record, in record order, and a [raw] table with the non-zero bytes no field value accounts
// for. Loading the text gives the same record, byte for byte.
#pragma once

#include <string>

#include "payload/config_record.h"

namespace runvex::builder {

std::string DumpConfig(const payload::ConfigRecord& record);

// A TOML basic string holding the UTF-8 form of Windows-1252 bytes.
std::string TomlString(std::string_view ansi);

}  // namespace runvex::builder
