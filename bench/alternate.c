/* Times commands taken in turn, run after run, so that a shared machine's drift in
 * load falls on all of them alike; prints each command's median wall time in
 * milliseconds, one a line, in the order given.
 *
 *   alternate RUNS WARMUP -- command1 args ; command2 args ; ...
 *
 * Each command is run directly (no shell), with its output sent to /dev/null. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static int runOnce(char** argv, double* seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  double start = now();
  pid_t child;
  int failed = posix_spawn(&child, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status;
  if (waitpid(child, &status, 0) < 0) return -1;
  *seconds = now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

static int byValue(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: alternate RUNS WARMUP -- command args ; command args ...\n");
    return 2;
  }
  int runs = atoi(argv[1]), warmup = atoi(argv[2]);
  if (runs < 1 || warmup < 0) return 2;
  char** commands[64];
  int count = 0;
  commands[count++] = &argv[4];
  for (int i = 4; i < argc; ++i) {
    if (strcmp(argv[i], ";") != 0) continue;
    argv[i] = NULL;
    if (i + 1 < argc && count < 64) commands[count++] = &argv[i + 1];
  }
  double* times = calloc((size_t)runs * count, sizeof *times);
  if (times == NULL) return 1;
  for (int run = -warmup; run < runs; ++run) {
    for (int c = 0; c < count; ++c) {
      double seconds;
      if (runOnce(commands[c], &seconds) != 0) {
        fprintf(stderr, "alternate: %s failed\n", commands[c][0]);
        return 1;
      }
      if (run >= 0) times[c * runs + run] = seconds;
    }
  }
  for (int c = 0; c < count; ++c) {
    double* mine = &times[c * runs];
    qsort(mine, runs, sizeof *mine, byValue);
    double median = runs % 2 ? mine[runs / 2] : (mine[runs / 2 - 1] + mine[runs / 2]) / 2;
    printf("%.4f\n", median * 1e3);
  }
  free(times);
  return 0;
}
