// without_unnamed_files PROGRAM [ARGUMENT...]: runs PROGRAM as it runs on a file system
// that makes no unnamed files (vfat, NFS, CIFS): every open with O_TMPFILE fails with
// EOPNOTSUPP, as the kernel answers there. The rest of the system calls are left alone.

#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;  // not known here: the tool refuses to run
#endif

// O_TMPFILE is __O_TMPFILE with O_DIRECTORY: the bit of its own is the one looked for.
constexpr unsigned kUnnamedBit = O_TMPFILE & ~O_DIRECTORY;

constexpr unsigned kFlagsOfOpenat = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t);

bool refuseUnnamedFiles() {
  if (kArchitecture == 0) return false;
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpenat),  // its low half
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: without_unnamed_files PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  if (!refuseUnnamedFiles()) {
    perror("without_unnamed_files: seccomp");
    return 125;
  }
  execv(argv[1], argv + 1);
  perror("without_unnamed_files: exec");
  return 127;
}
