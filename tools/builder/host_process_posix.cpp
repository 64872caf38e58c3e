/*
 * Starts a program with fork and execvp and feeds it the input through one pipe. Its standard
 * output and error are collected together through a second pipe. A third pipe carries the errno
 * back when exec fails. Every pipe end is made close-on-exec, so the program keeps only the copies
 * dup2 places on 0, 1 and 2, which do not carry the flag.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "base/local_files.h"
#include "builder/host_process.h"

namespace runvex::builder::host {
namespace {

// A pipe whose ends close with the object.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) throw FileError(std::string("pipe failed: ") + std::strerror(errno));
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  // Closing an end twice is harmless, because a closed end is marked -1 and skipped.
  void Close(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
};

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Pipe in, out, failure;  // failure carries the child's errno when exec fails
  const pid_t pid = ::fork();
  if (pid < 0) throw FileError(std::string("fork failed: ") + std::strerror(errno));
  if (pid == 0) {
    ::dup2(in.fd[0], 0);
    ::dup2(out.fd[1], 1);
    ::dup2(out.fd[1], 2);
    ::execvp(program.c_str(), argv.data());
    // Reached only when execvp failed. The errno is sent to the parent, and the child exits with
    // 127 through _exit so that none of the parent's cleanup runs.
    const int e = errno;
    [[maybe_unused]] const ssize_t w = ::write(failure.fd[1], &e, sizeof e);
    ::_exit(127);
  }
  in.Close(0);
  out.Close(1);
  failure.Close(1);
  int exec_errno = 0;
  // The parent's copy of the write end is closed above, and the child's copy closes on a
  // successful exec, so read then returns 0. A full int arrives only from a failed exec.
  const bool exec_failed = ::read(failure.fd[0], &exec_errno, sizeof exec_errno) == sizeof exec_errno;

  // A program that stops reading early must not end the builder.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  for (size_t done = 0; !exec_failed && done < input.size();) {
    const ssize_t n = ::write(in.fd[1], input.data() + done, input.size() - done);
    // Writing stops on any error other than an interrupted call, for example EPIPE when the
    // program ends without reading everything.
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // Closing the write end gives the program end-of-file on its input.
  in.Close(1);
  ::sigaction(SIGPIPE, &previous, nullptr);

  ProgramRun run;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(out.fd[0], buf, sizeof buf);
    if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (exec_failed) throw FileError("cannot run \"" + program + "\": " + std::strerror(exec_errno));
  // A normal exit gives its status. A death by signal 9 gives 128 + 9 = 137, as shells report it.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return run;
}

}  // namespace runvex::builder::host
