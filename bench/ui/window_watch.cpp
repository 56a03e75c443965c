// Starts a program and waits for its first top-level window with the given title to be mapped:
//   bench_window_watch TITLE PROGRAM [ARGS...]
// prints "pid=P mapped_ms=T cpu_ms=C" (T from the fork to the map, monotonic clock; C the CPU time
// of the program's main thread by then, which waits for a core do not inflate) and exits, leaving
// the program running. Exits 1 when the program ends or 30 s pass first. Polling with xdotool would
// round the time to its half-second sleeps; here the map event is seen as it happens.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

// A window that is gone before its name is asked for is simply not the one awaited.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// CPU time of the main thread in ms; the first field of schedstat is in nanoseconds.
double CpuMs(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
  if (f == nullptr) return -1;
  unsigned long long ns = 0;
  const bool read = std::fscanf(f, "%llu", &ns) == 1;
  std::fclose(f);
  return read ? static_cast<double>(ns) / 1e6 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_window_watch TITLE PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string title = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bench_window_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  // Selected before the fork, so that no map can come before the watch.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(display));
    // Its output goes to stderr: whoever reads ours waits for the end of it, not of the program.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execv(argv[2], argv + 2);
    std::perror("bench_window_watch: exec");
    _exit(127);
  }
  if (pid < 0) {
    std::perror("bench_window_watch: fork");
    return 2;
  }

  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  while (NowMs() - start < 30000) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && HasTitle(display, event.xmap.window, title)) {
        const double mapped = NowMs() - start;
        std::printf("pid=%d mapped_ms=%.1f cpu_ms=%.1f\n", static_cast<int>(pid), mapped, CpuMs(pid));
        return 0;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "bench_window_watch: %s ended before its window was mapped\n", argv[2]);
      return 1;
    }
    poll(&fd, 1, 50);
  }
  std::fprintf(stderr, "bench_window_watch: no window \"%s\" within 30 s\n", title.c_str());
  kill(pid, SIGKILL);
  return 1;
}
