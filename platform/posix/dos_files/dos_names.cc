#include "platform/posix/dos_files/dos_names.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/hosted/run/time_of_day.h"
#include "platform/hosted/run/variable_names.h"
#include "platform/posix/dos_files/directory_watch.h"
#include "platform/posix/dos_files/errno_status.h"

// In this file:
//   Directory listings: a directory's names by fold, and what shows they may be old.
//   Keeping listings current: what the kernel tells of a watched directory.
//   Looking a name up: the host's spelling of each part of a DOS name.
//   Drives and the current directory: where a name starts.
//   DOS names on the host: what dos_names.h declares.

namespace kestrel {
namespace platform {
namespace {

// ---- Directory listings ---------------------------------------------------------

constexpr int64_t kNanosecondsPerSecond = 1000000000;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char foldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = foldCase(c);
  return folded;
}

bool isDotOrDotDot(std::string_view component) { return component == "." || component == ".."; }

void appendComponent(std::string* directory, std::string_view component) {
  if (directory->empty() || directory->back() != '/') directory->push_back('/');
  directory->append(component);
}

// An entry's host spelling, and its type as the directory gave it (DT_UNKNOWN where the
// file system does not say).
struct ListedEntry {
  std::string fold;
  std::string name;
  unsigned char type;
};

bool beforeInFoldOrder(const ListedEntry& a, const ListedEntry& b) {
  return a.fold != b.fold ? a.fold < b.fold : a.name < b.name;
}

// What shows that a directory's entries may differ from when they were read.
struct DirectoryStamp {
  dev_t device;
  ino_t inode;
  timespec modified;
  off_t size;
};

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.size == b.size;
}

int stampOf(const std::string& directory, DirectoryStamp* stamp) {
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) return errno;
  *stamp = DirectoryStamp{info.st_dev, info.st_ino, info.st_mtim, info.st_size};
  return 0;
}

// A directory changed this recently may change again without its time moving.
bool changedRecently(const DirectoryStamp& stamp) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (now.tv_sec - stamp.modified.tv_sec) * kNanosecondsPerSecond <= kCoarseFileTimeNanoseconds;
}

struct DirectoryListing {
  int readError = 0;  // errno of a read that failed; 0 when the names are in
  DirectoryStamp stamp{};
  bool mayChangeUnseen = false;
  int watch = -1;  // where the kernel tells of its changes: then every miss is believed
  // One entry a folded name, in the order of the folds. The caller upper-cases names,
  // and upper case sorts first, so the byte-order first of a folded name is also the
  // exact match whenever there is one.
  std::vector<ListedEntry> byFold;
  // Names are mostly looked for in the order they are listed (a list of logs), so the
  // entry after the last one found is tried first: it is likely the one wanted, and it
  // lies next to the last in memory.
  size_t lastFound = 0;
};

void keepOnlyByteOrderFirst(std::vector<ListedEntry>* entries) {
  std::sort(entries->begin(), entries->end(), beforeInFoldOrder);
  entries->erase(
      std::unique(entries->begin(), entries->end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.fold == b.fold; }),
      entries->end());
}

void addEntry(DirectoryListing* listing, std::string name, unsigned char type) {
  ListedEntry entry{foldedName(name), std::move(name), type};
  std::vector<ListedEntry>& entries = listing->byFold;
  auto at = std::lower_bound(entries.begin(), entries.end(), entry, beforeInFoldOrder);
  if (at != entries.begin() && std::prev(at)->fold == entry.fold) return;
  if (at != entries.end() && at->fold == entry.fold) {
    *at = std::move(entry);
  } else {
    entries.insert(at, std::move(entry));
  }
}

// A directory found changed is watched from its second reading on: a watch costs its
// process a wait at the end (the kernel lets go of it only after a grace period), which a
// run that reads each directory once need not pay.
enum class Watched : uint8_t { kNo, kYes };

DirectoryListing readListing(const std::string& directory, Watched watched = Watched::kNo) {
  DirectoryListing listing;
  // Watched and stamped before reading, so a change made during the read shows up.
  if (watched == Watched::kYes) listing.watch = watchDirectory(directory);
  listing.readError = stampOf(directory, &listing.stamp);
  if (listing.readError != 0) {
    listing.watch = -1;
    return listing;
  }
  DIR* stream = opendir(directory.c_str());
  if (stream == nullptr) {
    listing.readError = errno;
    listing.watch = -1;
    return listing;
  }
  while (const dirent* entry = readdir(stream)) {
    std::string_view name(entry->d_name);
    if (!isDotOrDotDot(name)) {
      listing.byFold.push_back(ListedEntry{foldedName(name), std::string(name), entry->d_type});
    }
  }
  closedir(stream);
  keepOnlyByteOrderFirst(&listing.byFold);
  listing.mayChangeUnseen = changedRecently(listing.stamp);
  return listing;
}

bool mayHaveChanged(const DirectoryListing& listing, const std::string& directory) {
  if (listing.readError != 0 || listing.mayChangeUnseen) return true;
  DirectoryStamp now{};
  return stampOf(directory, &now) != 0 || !sameStamp(now, listing.stamp);
}

std::unordered_map<std::string, DirectoryListing>& listings() {
  static std::unordered_map<std::string, DirectoryListing> byDirectory;
  return byDirectory;
}

// ---- Keeping listings current ---------------------------------------------------

void removeEntry(DirectoryListing* listing, const std::string& name) {
  std::vector<ListedEntry>& entries = listing->byFold;
  const std::string fold = foldedName(name);
  auto at = std::lower_bound(entries.begin(), entries.end(), fold,
                             [](const ListedEntry& e, const std::string& f) { return e.fold < f; });
  if (at == entries.end() || at->fold != fold) return;
  if (at->name != name) return;
  entries.erase(at);
  // Another spelling of the same fold may stand in the directory too: only a new reading
  // tells.
  listing->watch = -1;
  listing->mayChangeUnseen = true;
}

// Brings every watched listing up to what the kernel has told since.
void takeWatchedChanges() {
  std::vector<DirectoryChange> changes = takeDirectoryChanges();
  if (changes.empty()) return;
  std::unordered_map<int, DirectoryListing*> byWatch;
  for (auto& [directory, listing] : listings()) {
    if (listing.watch >= 0) byWatch[listing.watch] = &listing;
  }
  for (const DirectoryChange& change : changes) {
    if (change.watch < 0) {  // lost count: nothing watched can be believed now
      for (auto& [watch, listing] : byWatch) {
        listing->watch = -1;
        listing->mayChangeUnseen = true;
      }
      byWatch.clear();
      continue;
    }
    auto found = byWatch.find(change.watch);
    if (found == byWatch.end()) continue;
    DirectoryListing* listing = found->second;
    if (change.change == EntryChange::kMade) {
      addEntry(listing, change.name, DT_UNKNOWN);
    } else if (change.change == EntryChange::kRemoved) {
      removeEntry(listing, change.name);
    } else {
      listing->mayChangeUnseen = true;
    }
    if (listing->watch < 0 || change.change == EntryChange::kUnknown) {
      listing->watch = -1;
      byWatch.erase(found);
    }
  }
}

// ---- Looking a name up ----------------------------------------------------------

const ListedEntry* entryFor(DirectoryListing& listing, const std::string& fold) {
  if (listing.readError != 0) return nullptr;
  const std::vector<ListedEntry>& entries = listing.byFold;
  size_t next = listing.lastFound + 1;
  if (next < entries.size() && entries[next].fold == fold) {
    listing.lastFound = next;
    return &entries[next];
  }
  auto at = std::lower_bound(entries.begin(), entries.end(), fold,
                             [](const ListedEntry& e, const std::string& f) { return e.fold < f; });
  if (at == entries.end() || at->fold != fold) return nullptr;
  listing.lastFound = static_cast<size_t>(at - entries.begin());
  return &*at;
}

// Each directory is read once; a miss is only believed of a listing that cannot have
// changed unseen since. `entry`: the fold's entry in it, if any.
const DirectoryListing& listingFor(const std::string& directory, const std::string& fold,
                                   const ListedEntry** entry) {
  auto found = listings().find(directory);
  if (found == listings().end()) {
    DirectoryListing& read = listings().emplace(directory, readListing(directory)).first->second;
    *entry = entryFor(read, fold);
    return read;
  }
  DirectoryListing& listing = found->second;
  *entry = entryFor(listing, fold);
  if (*entry == nullptr && listing.watch >= 0) {
    takeWatchedChanges();
    *entry = entryFor(listing, fold);
    if (*entry != nullptr || listing.watch >= 0) return listing;
  }
  if (*entry == nullptr && mayHaveChanged(listing, directory)) {
    listing = readListing(directory, Watched::kYes);
    *entry = entryFor(listing, fold);
  }
  return listing;
}

// `found` is given the entry's status only when the entry is no symbolic link, so that
// it always holds the entry's own status and never that of what a link points to.
bool entryExists(const std::string& directory, std::string_view component,
                 std::optional<struct stat>* found) {
  std::string path = directory;
  appendComponent(&path, component);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (found != nullptr && !S_ISLNK(info.st_mode)) *found = info;
  return true;
}

DosStatus listedSpelling(const std::string& directory, std::string_view component,
                         std::string* spelling, bool* missing, unsigned char* type = nullptr) {
  const ListedEntry* entry = nullptr;
  const DirectoryListing& listing = listingFor(directory, foldedName(component), &entry);
  *missing = false;
  if (entry != nullptr) {
    *spelling = entry->name;
    if (type != nullptr) *type = entry->type;
    return DosStatus::success();
  }
  *spelling = std::string(component);
  // Searchable but not readable: only the exact name can be tried.
  if (listing.readError == EACCES) return DosStatus::success();
  if (listing.readError != 0) return statusForErrno(listing.readError, NamePart::kDirectory);
  *missing = true;
  return DosStatus::success();
}

bool isListed(const std::string& directory) { return listings().count(directory) != 0; }

// The host's spelling of `component` in `directory`, or the component as given, with
// `missing` set, when no entry matches.
DosStatus hostSpelling(const std::string& directory, std::string_view component,
                       std::string* spelling, bool* missing,
                       std::optional<struct stat>* found = nullptr, unsigned char* type = nullptr) {
  // The name as given is the byte-order first spelling of its fold: when it is there,
  // a directory not listed yet need not be read at all.
  if (!isListed(directory) && entryExists(directory, component, found)) {
    *spelling = std::string(component);
    *missing = false;
    return DosStatus::success();
  }
  return listedSpelling(directory, component, spelling, missing, type);
}

DosStatus enterDirectory(std::string* directory, std::string_view component) {
  if (isDotOrDotDot(component)) {
    appendComponent(directory, component);
    return DosStatus::success();
  }
  std::string spelling;
  bool missing = false;
  DosStatus looked = hostSpelling(*directory, component, &spelling, &missing);
  if (!looked.ok()) return looked;
  if (missing) return DosStatus::dosError(kDosPathNotFound);
  appendComponent(directory, spelling);
  return DosStatus::success();
}

DosStatus fileSpelling(std::string_view component, FileLookup lookup, HostName* host) {
  if (isDotOrDotDot(component) ||
      (lookup == FileLookup::kLeftToOpen && !isListed(host->directory))) {
    host->file = std::string(component);
    host->fileUnchecked = !isDotOrDotDot(component);
    return DosStatus::success();
  }
  bool missing = false;  // a missing file is the host's to report, or to create
  return hostSpelling(host->directory, component, &host->file, &missing, &host->found,
                      &host->listedType);
}

// ---- Drives and the current directory -------------------------------------------

// Names below the current directory reach the host relative to it: the process's own
// current directory, whatever it is called now and however long its path.
constexpr char kCurrentDirectory[] = ".";

bool isRelative(const std::string& directory) { return directory.front() != '/'; }

// The mapped directory is both the root and the current directory of its drive.
DosStatus driveDirectory(char letter, std::string* directory) {
  const std::string variable = driveVariable(foldCase(letter));
  const char* mapped = getenv(variable.c_str());
  if (mapped == nullptr || *mapped == '\0') return DosStatus::dosError(kDosInvalidDrive);
  if (*mapped == '/') {
    *directory = mapped;
  } else {
    *directory = kCurrentDirectory;
    appendComponent(directory, mapped);
  }
  // One spelling per directory, so that the listing cache sees it once.
  while (directory->size() > 1 && directory->back() == '/') directory->pop_back();
  return DosStatus::success();
}

DosStatus startingDirectory(std::string_view* rest, std::string* directory) {
  if (rest->size() >= 2 && isAsciiLetter((*rest)[0]) && (*rest)[1] == ':') {
    char letter = (*rest)[0];
    rest->remove_prefix(2);
    return driveDirectory(letter, directory);
  }
  *directory = !rest->empty() && isSeparator(rest->front()) ? "/" : kCurrentDirectory;
  return DosStatus::success();
}

std::vector<std::string_view> componentsOf(std::string_view rest) {
  std::vector<std::string_view> components;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    if (end > start) components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

}  // namespace

// ---- DOS names on the host ------------------------------------------------------

std::string HostName::path() const {
  std::string whole = directory;
  // With no file, the trailing '/' keeps the host from taking a plain file for the directory.
  if (whole.empty() || whole.back() != '/') whole.push_back('/');
  whole += file;
  return whole;
}

DosStatus resolveDosName(const char* name, HostName* host, FileLookup lookup) {
  std::string_view rest(name);
  std::string directory;
  DosStatus started = startingDirectory(&rest, &directory);
  if (!started.ok()) return started;

  std::vector<std::string_view> components = componentsOf(rest);
  // "X:", "\" and "DIR\" stop at a directory rather than at a file in it.
  bool endsInDirectory = rest.empty() || isSeparator(rest.back());
  size_t directoryCount = endsInDirectory ? components.size() : components.size() - 1;
  for (size_t i = 0; i < directoryCount; ++i) {
    DosStatus entered = enterDirectory(&directory, components[i]);
    if (!entered.ok()) return entered;
  }

  host->directory = directory;
  host->file.clear();
  host->found.reset();
  host->fileUnchecked = false;
  host->listedType = DT_UNKNOWN;
  if (endsInDirectory) return DosStatus::success();
  return fileSpelling(components.back(), lookup, host);
}

DosStatus respellFile(HostName* host, bool* respelt) {
  *respelt = false;
  if (!host->fileUnchecked) return DosStatus::success();
  host->fileUnchecked = false;
  std::string spelling;
  bool missing = false;
  DosStatus looked =
      listedSpelling(host->directory, host->file, &spelling, &missing, &host->listedType);
  if (!looked.ok()) return looked;
  *respelt = spelling != host->file;
  host->file = spelling;
  return DosStatus::success();
}

void forgetCurrentDirectory() {
  for (auto listing = listings().begin(); listing != listings().end();) {
    listing = isRelative(listing->first) ? listings().erase(listing) : std::next(listing);
  }
}

void rememberCreatedFile(const HostName& host) {
  if (host.file.empty()) return;
  auto found = listings().find(host.directory);
  if (found == listings().end() || found->second.readError != 0) return;
  addEntry(&found->second, host.file, DT_UNKNOWN);
}

void forgetRemovedFile(const HostName& host) { listings().erase(host.directory); }

}  // namespace platform
}  // namespace kestrel
