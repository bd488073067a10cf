// peak_rss REPORT PROGRAM [ARGS...]: runs PROGRAM and writes the peak resident memory of
// that run (in KiB) to REPORT; exits with PROGRAM's status. A test cannot read this from
// its own child: Linux counts the memory of the process that called exec into the child's
// peak, and a test process is large. This small process forks the program instead.
// SIGTERM and SIGINT sent to it are passed on to the program, also one that arrives
// before the program is started (it waits, blocked, until there is a program to take it).
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
volatile pid_t gChild = 0;
void PassOn(int signal) {
    if (gChild > 0) ::kill(gChild, signal);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_rss REPORT PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    ::sigprocmask(SIG_BLOCK, &quit, nullptr);
    struct sigaction action {};
    action.sa_handler = PassOn;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        ::sigprocmask(SIG_UNBLOCK, &quit, nullptr);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    gChild = pid;
    ::sigprocmask(SIG_UNBLOCK, &quit, nullptr);
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    while ((done = ::wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {}
    if (done != pid) return 127;
    if (std::FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "%ld\n", usage.ru_maxrss);
        std::fclose(report);
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
