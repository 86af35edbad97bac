/* The check of a long list at its plainest: ERRLIST.TMP's paths after its first line
 * (the batch name), taken with fgets, each counted when its size is above 0. No case
 * folding, no block reading of the list.
 *
 *   stat_loop LIST          stat per path: the floor the task sets bkreport against
 *   stat_loop --open LIST   open, a first 128-byte read, a seek to the end and close
 *                           per path: the calls bkreport needs, with nothing else */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int nonEmptyByStat(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && info.st_size > 0;
}

static int nonEmptyByOpen(const char* path) {
  char block[128];
  int log = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (log < 0) return 0;
  int nonEmpty = pread(log, block, sizeof block, 0) >= 0 && lseek(log, 0, SEEK_END) > 0;
  close(log);
  return nonEmpty;
}

int main(int argc, char** argv) {
  int byOpen = argc == 3 && strcmp(argv[1], "--open") == 0;
  if (argc != 2 && !byOpen) {
    fprintf(stderr, "usage: stat_loop [--open] LIST\n");
    return 2;
  }
  FILE* list = fopen(argv[argc - 1], "r");
  if (list == NULL) return 1;
  char path[4096];
  int nonEmpty = 0;
  if (fgets(path, sizeof path, list) == NULL) return 1;
  while (fgets(path, sizeof path, list) != NULL) {
    path[strcspn(path, "\r\n")] = 0;
    nonEmpty += byOpen ? nonEmptyByOpen(path) : nonEmptyByStat(path);
  }
  fclose(list);
  printf("%d\n", nonEmpty);
  return 0;
}
