/*
 * Makes the odd things that can stand where a program expects a file. makeSpecial turns the name
 * into a path below the sandbox's work directory and creates the entry there, leaving sockets and
 * devices to helpers. The sandbox must be ready, since its root is the start of each path.
 */
#include "tests/faults/support/odd_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/own_devices.h"

namespace kestrel {
namespace faults {
namespace {

void bindSocket(const std::string& path) {
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and its last byte is left out of the copy, so the path ends in a
  // null byte.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  close(listener);  // the socket stays in the directory, with nobody to answer
}

}  // namespace

bool isDevice(Special kind) { return kind == Special::kDevZero || kind == Special::kDevTty; }

const char* nameOf(Special kind) {
  switch (kind) {
    case Special::kDirectory:
      return "a directory";
    case Special::kFifo:
      return "a FIFO";
    case Special::kSocket:
      return "a socket";
    case Special::kDevZero:
      return "a node of /dev/zero's device";
    case Special::kDevTty:
      return "a node of /dev/tty's device";
    case Special::kDangling:
      return "a dangling link";
    case Special::kLoop:
      return "a looping link";
  }
  return "?";
}

void makeSpecial(const Sandbox& box, const std::string& name, Special kind) {
  const std::string path = box.path(name);
  switch (kind) {
    case Special::kDirectory:
      mkdir(path.c_str(), 0755);
      break;
    case Special::kFifo:
      mkfifo(path.c_str(), 0644);
      break;
    case Special::kSocket:
      bindSocket(path);
      break;
    case Special::kDevZero:
      support::makeOwnDevice(path, support::Device::kZero);
      break;
    case Special::kDevTty:
      support::makeOwnDevice(path, support::Device::kTty);
      break;
    case Special::kDangling:
      // The sandbox makes the sibling directory but no target in it, so a creating open that
      // follows the link adds an entry that snapshot() shows.
      symlink((box.sibling() + "/target").c_str(), path.c_str());
      break;
    case Special::kLoop:
      // The target is relative and so looked up in the link's own directory: a bare name leads
      // back to itself.
      symlink(name.c_str(), path.c_str());
      break;
  }
}

}  // namespace faults
}  // namespace kestrel
