// Authenticode signing of a finished projector through osslsigncode: the
// PKCS#12 certificate, its password handed over on the tool's standard
// input (never on its command line), SHA-256, an optional RFC 3161 time
// stamp and further certificates to carry along.
#pragma once

#include <string>
#include <vector>

#include "builder/project_file.h"

namespace runvex::builder {

// The signing tool: RUNVEX_OSSLSIGNCODE when set, else osslsigncode on PATH.
std::string SigningTool();

// The tool's arguments for signing `input` into `output` (the password comes on standard input).
std::vector<std::string> SigningArguments(const SigningOptions& options, const std::string& input, const std::string& output);

// What signing needs before a build starts: the certificate file and its
// password variable. Throws BuildError naming the certificate.
void CheckSigningReady(const SigningOptions& options);

// Signs `input` into the new file `output`. Throws BuildError naming the
// certificate: no password in its variable, a wrong password, a tool that
// cannot run or fails.
void SignExecutable(const std::string& input, const std::string& output, const SigningOptions& options);

}  // namespace runvex::builder
