#ifndef KESTREL_PLATFORM_DOS_FILES_H_
#define KESTREL_PLATFORM_DOS_FILES_H_

namespace kestrel {
namespace platform {

// DOS 3 and later explain a failure through the extended error; DOS 2 only through
// the code the call returns. Asked once, at the start of the program.
void noteDosVersion();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_FILES_H_
