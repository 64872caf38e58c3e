/*
 * Signs a finished executable by running an external tool (RUNVEX_OSSLSIGNCODE when set, else
 * osslsigncode) and handing it the certificate's password on standard input, followed by a
 * newline. PasswordOf checks the certificate file and its password variable. CheckSigningReady
 * runs only those checks, so a build can fail before any work; SignExecutable repeats them before
 * starting the tool. Signing counts as done only when the tool exits with 0 and the output file
 * exists; otherwise any partial output is removed and the tool's text is folded into a BuildError.
 */
#include "builder/code_signing.h"

#include <filesystem>

#include "base/local_files.h"
#include "builder/host_files.h"
#include "builder/host_process.h"
#include "builder/projector_build.h"

namespace runvex::builder {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The tool's messages without the lines of OpenSSL's error queue, on one line.
std::string Summary(const std::string& output) {
  // Lines are split on '\n', trailing '\r' and spaces are trimmed, and the rest are joined with ";
  // ". For example, "bad password\r\n123:error:x\n" gives "bad password".
  std::string s;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Blank lines and lines holding ":error:" (OpenSSL's queue entries) are dropped.
    if (line.empty() || line.find(":error:") != std::string::npos) continue;
    s += (s.empty() ? "" : "; ") + line;
  }
  // The fallback keeps the error message readable when every line was dropped.
  return s.empty() ? "no message" : s;
}

}  // namespace

std::string SigningTool() { return host::Environment("RUNVEX_OSSLSIGNCODE").value_or("osslsigncode"); }

std::vector<std::string> SigningArguments(const SigningOptions& o, const std::string& input, const std::string& output) {
  // "-readpass -" is how the password travels on standard input. The optional chain and time stamp
  // come next, and -in and -out always come last.
  std::vector<std::string> a = {"sign", "-pkcs12", o.certificate, "-readpass", "-", "-h", "sha256"};
  if (o.chain) a.insert(a.end(), {"-ac", *o.chain});
  if (o.timestamp_url) a.insert(a.end(), {"-ts", *o.timestamp_url});
  a.insert(a.end(), {"-in", input, "-out", output});
  return a;
}

namespace {

std::string PasswordOf(const SigningOptions& o) {
  const std::string certificate = "Certificate " + Quoted(o.certificate);
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as "not found" instead of
  // throwing filesystem_error.
  if (!std::filesystem::is_regular_file(host::PathOf(o.certificate), ec)) throw BuildError(certificate + " not found");
  const std::optional<std::string> password = host::Environment(o.password_env.c_str());
  if (!password)
    throw BuildError(certificate + ": the environment variable " + o.password_env +
                     ", which holds its password, is not set or empty");
  return *password;
}

}  // namespace

void CheckSigningReady(const SigningOptions& o) { PasswordOf(o); }

void SignExecutable(const std::string& input, const std::string& output, const SigningOptions& o) {
  const std::string certificate = "Certificate " + Quoted(o.certificate);
  const std::string password = PasswordOf(o);
  std::error_code ec;
  const std::string tool = SigningTool();
  host::ProgramRun run;
  try {
    // A FileError here means the tool could not be started at all. It is rethrown with advice on
    // installing it or naming it in RUNVEX_OSSLSIGNCODE.
    run = host::RunProgram(tool, SigningArguments(o, input, output), password + "\n");
  } catch (const FileError& e) {
    throw BuildError("Signing with " + Quoted(o.certificate) + " needs osslsigncode (" + e.what() +
                     "): install it (Debian: apt-get install osslsigncode) or name it in RUNVEX_OSSLSIGNCODE");
  }
  // Exit code 0 alone is not taken as success: the output file must also be a regular file.
  const bool made = std::filesystem::is_regular_file(host::PathOf(output), ec);
  if (run.exit_code == 0 && made) return;
  // Removes a partial output, so a failed signing leaves no file; ec absorbs a missing one.
  std::filesystem::remove(host::PathOf(output), ec);
  // A wrong password or a file that is not PKCS#12 is recognised only by these phrases in the
  // tool's output.
  if (run.output.find("PKCS#12") != std::string::npos || run.output.find("mac verify failure") != std::string::npos)
    throw BuildError(certificate + ": the password in " + o.password_env +
                     " does not open it, or it is not a PKCS#12 file (" + Summary(run.output) + ")");
  throw BuildError("Signing with " + Quoted(o.certificate) + " failed (" + tool + " exit code " +
                   std::to_string(run.exit_code) + "): " + Summary(run.output));
}

}  // namespace runvex::builder
