/* The check of a long list at its plainest: ERRLIST.TMP's paths after its first line
 * (the batch name), taken with fgets, each counted when stat gives a size above 0. No
 * case folding, no block reading, no open: the floor that bkreport's cost a log is
 * held against.
 *
 *   stat_loop LIST */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: stat_loop LIST\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "r");
  if (list == NULL) return 1;
  char path[4096];
  int nonEmpty = 0;
  if (fgets(path, sizeof path, list) == NULL) return 1;
  while (fgets(path, sizeof path, list) != NULL) {
    path[strcspn(path, "\r\n")] = 0;
    struct stat info;
    if (stat(path, &info) == 0 && info.st_size > 0) ++nonEmpty;
  }
  fclose(list);
  printf("%d\n", nonEmpty);
  return 0;
}
