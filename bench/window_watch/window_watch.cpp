// Starts a program and times it to the first map of its window, taken from the
// X server's own MapNotify rather than by polling, so the figure has no
// polling step in it; also asks a window to close, as its close button does.
//
//   window_watch launch TITLE PROGRAM [ARGUMENTS...]
//     prints "PID WINDOW MILLISECONDS CPU-MILLISECONDS" once a top-level
//     window named TITLE is mapped: the wall time since the start and the
//     CPU time the program had used by then, a figure that other work on a
//     busy machine disturbs less. The program goes on running, its output
//     goes to /dev/null.
//   window_watch close WINDOW
//     sends WM_DELETE_WINDOW to WINDOW (as printed by launch) and returns
//     once the window is unmapped or destroyed.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kTimeoutMs = 30000;

struct Free {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t Atom(xcb_connection_t* x, std::string_view name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      x, xcb_intern_atom(x, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string Title(xcb_connection_t* x, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8) {
  for (const auto& [property, type] :
       {std::pair{netWmName, utf8},
        std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, property, type, 0, 1024), nullptr));
    if (reply && xcb_get_property_value_length(reply.get()) > 0)
      return {static_cast<const char*>(xcb_get_property_value(reply.get())),
              static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
  }
  return {};
}

// CPU time of all the process's threads, from the scheduler's nanosecond
// counts: /proc/PID/stat counts in 10 ms ticks, too coarse for a figure of a
// few tens of milliseconds.
long long CpuMilliseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return -1;
  unsigned long long nanoseconds = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::FILE* file = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
    if (file == nullptr) continue;
    unsigned long long running = 0;
    if (std::fscanf(file, "%llu", &running) == 1) nanoseconds += running;
    std::fclose(file);
  }
  closedir(folder);
  return static_cast<long long>(nanoseconds / 1000000);
}

pid_t Start(char** argv, int xSocket) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  close(xSocket);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  execvp(argv[0], argv);
  _exit(127);
}

int Launch(xcb_connection_t* x, xcb_window_t root, const std::string& title, char** program) {
  // Watching before the start, so the map cannot come before the watch.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t netWmName = Atom(x, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(x, "UTF8_STRING");
  xcb_flush(x);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(program, xcb_get_file_descriptor(x));
  if (pid < 0) return 1;
  pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
  for (;;) {
    const Reply<xcb_generic_event_t> event(xcb_poll_for_event(x));
    if (!event) {
      if (xcb_connection_has_error(x) != 0 || poll(&wait, 1, kTimeoutMs) <= 0) {
        std::fprintf(stderr, "no window named \"%s\" appeared\n", title.c_str());
        return 1;
      }
      continue;
    }
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
    if (map->event != root || Title(x, map->window, netWmName, utf8) != title) continue;
    std::printf("%d %u %lld %lld\n", static_cast<int>(pid), map->window,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
                CpuMilliseconds(pid));
    return 0;
  }
}

int Close(xcb_connection_t* x, xcb_window_t window) {
  // Watching before asking, so the unmap cannot come before the watch.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(x, "WM_PROTOCOLS");
  message.data.data32[0] = Atom(x, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(x);
  // Done only once the window is gone from the screen: a figure for a
  // hidden window taken while it still shows would be a shown one.
  pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
  for (;;) {
    const Reply<xcb_generic_event_t> event(xcb_poll_for_event(x));
    if (!event) {
      if (xcb_connection_has_error(x) != 0 || poll(&wait, 1, kTimeoutMs) <= 0) {
        std::fprintf(stderr, "window %u did not close\n", window);
        return 1;
      }
      continue;
    }
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (!((mode == "launch" && argc >= 4) || (mode == "close" && argc == 3))) {
    std::fprintf(stderr,
                 "usage: window_watch launch TITLE PROGRAM [ARGUMENTS...]\n"
                 "       window_watch close WINDOW\n");
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(x) != 0) {
    std::fprintf(stderr, "cannot reach the X server\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const int result = mode == "launch"
                         ? Launch(x, screens.data->root, argv[2], argv + 3)
                         : Close(x, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
  xcb_disconnect(x);
  return result;
}
