/* The least a program can do to leave what the programs leave after the typical run,
 * with nothing between it and the system. It knows the typical run's layout and checks
 * nothing: it measures the work, not a program.
 *
 *   same_work start    as bkstart: the local time, BATSTART replaced (written beside it
 *                      and renamed over it, as bkstart does), the screen image
 *                      read, the batch file found whatever its case and read in
 *                      128-byte blocks, ERRLIST.TMP replaced with the names it gives
 *   same_work report   as bkreport: BATSTART and the local time, ERRLIST.TMP read, each
 *                      log's size, the screen image read and replaced whole */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

/* As the programs replace a work file: a new one beside it, renamed over it. */
static void replaceFile(const char* name, const char* text, size_t length) {
  char temporary[64];
  snprintf(temporary, sizeof temporary, ".%s.%d", name, (int)getpid());
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) exit(1);
  if (write(fd, text, length) != (ssize_t)length) exit(1);
  close(fd);
  if (rename(temporary, name) != 0) exit(1);
}

static int secondsSinceMidnight(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

static unsigned char image[4 + 255 * 255 * 2];

static ssize_t readImage(void) {
  int screen = open(getenv("KESTREL_SCREEN"), O_RDONLY);
  if (screen < 0) exit(1);
  ssize_t got = read(screen, image, sizeof image);
  close(screen);
  if (got < 4) exit(1);
  return got;
}

static int report(void) {
  char text[4096];
  int stamp = open("BATSTART", O_RDONLY);
  if (stamp < 0) return 1;
  ssize_t got = read(stamp, text, 128);
  close(stamp);
  if (got <= 0) return 1;
  text[got] = 0;
  int elapsed = secondsSinceMidnight() - atoi(text);
  int list = open("ERRLIST.TMP", O_RDONLY);
  if (list < 0) return 1;
  got = read(list, text, sizeof text - 1);
  close(list);
  if (got <= 0) return 1;
  text[got] = 0;
  int nonEmpty = 0;
  char* line = strstr(text, "\r\n"); /* the batch file's name comes first */
  while (line != NULL && line[2] != 0) {
    char* name = line + 2;
    line = strstr(name, "\r\n");
    if (line != NULL) *line = 0;
    int log = open(name, O_RDONLY);
    if (log >= 0) {
      nonEmpty += lseek(log, 0, SEEK_END) > 0;
      close(log);
    }
  }
  ssize_t size = readImage();
  /* A box's worth of cells on the bottom rows, then the image put back whole. */
  const unsigned columns = image[1], rows = image[0] ? image[0] : 25;
  for (unsigned cell = (rows - 5) * columns; cell < rows * columns; ++cell) {
    image[4 + cell * 2] = (unsigned char)('0' + (elapsed + nonEmpty) % 10);
    image[4 + cell * 2 + 1] = 0x4F;
  }
  char temporary[4200];
  snprintf(temporary, sizeof temporary, "%s.new", getenv("KESTREL_SCREEN"));
  int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0 || write(out, image, (size_t)size) != size) return 1;
  close(out);
  return rename(temporary, getenv("KESTREL_SCREEN")) != 0;
}

static int start(void) {
  char stamp[32];
  int stampLength = snprintf(stamp, sizeof stamp, " %d \r\n", secondsSinceMidnight());
  replaceFile("BATSTART", stamp, (size_t)stampLength);

  /* The prompt row: "C:\>" then the batch file's name. */
  readImage();
  const unsigned columns = image[1], row = image[3] - 1u; /* rows, columns, x, y */
  char batch[80] = {0};
  for (unsigned c = 4, n = 0; c < columns && n < 64; ++c, ++n) {
    char glyph = (char)image[4 + (row * columns + c) * 2];
    if (glyph == ' ') break;
    batch[n] = glyph;
  }
  strcat(batch, ".BAT");

  DIR* directory = opendir(".");
  if (directory == NULL) return 1;
  char found[256] = {0};
  for (struct dirent* entry; (entry = readdir(directory)) != NULL;) {
    if (strcasecmp(entry->d_name, batch) == 0) strcpy(found, entry->d_name);
  }
  closedir(directory);

  char list[4096];
  size_t listLength = (size_t)snprintf(list, sizeof list, "%s\r\n", batch);
  int input = open(found, O_RDONLY);
  if (input < 0) return 1;
  char block[129], carried[256] = {0};
  off_t position = 0;
  for (ssize_t n; (n = pread(input, block, 128, position)) > 0; position += n) {
    block[n] = 0;
    /* Whole lines only: the part after the last line end waits for the next block. */
    strncat(carried, block, sizeof carried - strlen(carried) - 1);
    for (char* end; (end = strstr(carried, "\r\n")) != NULL;) {
      *end = 0;
      const char* mark = strstr(carried, "/b=\"");
      if (mark != NULL && listLength < sizeof list - 80) {
        const char* name = mark + 4;
        size_t length = strcspn(name, "\"");
        memcpy(list + listLength, name, length);
        memcpy(list + listLength + length, "\r\n", 2);
        listLength += length + 2;
      }
      memmove(carried, end + 2, strlen(end + 2) + 1);
    }
  }
  close(input);
  replaceFile("ERRLIST.TMP", list, listLength);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "start") == 0) return start();
  if (argc == 2 && strcmp(argv[1], "report") == 0) return report();
  fprintf(stderr, "usage: same_work start|report\n");
  return 2;
}
