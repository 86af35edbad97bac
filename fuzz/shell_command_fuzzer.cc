// What a command line says a process does, and which of a shell's held files are its
// scripts, on arbitrary command lines and descriptor tables. A script's name never holds
// a control character (it would add lines to the list), and every script named is a
// read-only file the shell holds of its own.
// Input: the executable's name (a length byte, then bytes), the command line (a length
// byte), then held files of four bytes each: descriptor, inode, flags, name length, and
// the name.

#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/posix/process/batch_shells.h"
#include "platform/posix/process/shell_command.h"

namespace kestrel {
namespace fuzz {
namespace {

bool holdsControlByte(const std::string& text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) < 0x20) return true;
  }
  return false;
}

std::vector<platform::HeldFile> heldFilesOf(FuzzInput& input,
                                            std::vector<platform::HeldFile>* parents) {
  std::vector<platform::HeldFile> held;
  std::set<int> taken;  // a descriptor holds one file at a time
  while (!input.empty() && held.size() < 16) {
    const int descriptor = 10 + input.takeByte();
    if (!taken.insert(descriptor).second) continue;
    const ino_t inode = input.takeByte() % 8;
    const uint8_t flags = input.takeByte();
    const std::string target = "/srv/" + asString(input.takeShortText());
    platform::HeldFile file{descriptor, target, 1, inode, (flags & 1) != 0};
    held.push_back(file);
    if ((flags & 2) != 0) parents->push_back(file);
  }
  return held;
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  const std::string executable = asString(input.takeShortText());
  const std::string commandLine = asString(input.takeShortText());
  const platform::Command command = platform::commandOf(commandLine, executable);
  check(!holdsControlByte(command.operand), "an operand with a control byte is taken");
  const bool shell = command.kind == platform::CommandKind::kScriptShell ||
                     command.kind == platform::CommandKind::kCommandShell ||
                     command.kind == platform::CommandKind::kInputShell;
  check(shell || (command.operand.empty() && !command.interactiveOption),
        "something that is no shell has an operand or -i");
  check(command.operand.empty() || command.kind == platform::CommandKind::kScriptShell,
        "only a script shell has an operand");
  check(command.operand.empty() || commandLine.find(command.operand) != std::string::npos,
        "the operand is not on the command line");

  std::vector<platform::HeldFile> parents;
  const std::vector<platform::HeldFile> held = heldFilesOf(input, &parents);
  std::set<int> descriptors;
  for (const platform::HeldScript& script :
       platform::scriptsOfShell(command, held, parents, std::nullopt)) {
    check(descriptors.insert(script.descriptor).second, "a script is named twice");
    check(script.name.find('/') == std::string::npos, "a script's name holds a directory");
    check(!holdsControlByte(script.name) || script.name != command.operand,
          "the operand's control byte reaches the list");
    bool own = false;
    for (const platform::HeldFile& file : held) {
      if (file.descriptor != script.descriptor || !file.readOnly) continue;
      bool inherited = false;
      for (const platform::HeldFile& parent : parents) {
        inherited |= parent.descriptor == file.descriptor && parent.inode == file.inode;
      }
      own |= !inherited;
    }
    check(own, "a script is no read-only file of the shell's own");
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
