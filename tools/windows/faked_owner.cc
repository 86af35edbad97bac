// faked_owner OWNER FILE: prints "believed" or "refused": whether the report takes FILE
// as a work file of this run, with every file's owner taken to be OWNER (the account
// lookup faked, as Wine makes every file the user's own): another (a user not this
// one), this (this process's user), system, administrators, or none (no owner told).
// Run it where bkreport runs, from the batch file under cmd.

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/platform.h"
#include "platform/windows/process/user.h"

namespace {

std::vector<uint8_t> fakedOwner;
bool ownerTold = false;

bool fakedLookup(HANDLE /*file*/, std::vector<uint8_t>* owner) {
  if (ownerTold) *owner = fakedOwner;
  return ownerTold;
}

std::vector<uint8_t> sidBytes(PSID sid) {
  const uint8_t* bytes = static_cast<const uint8_t*>(sid);
  return std::vector<uint8_t>(bytes, bytes + GetLengthSid(sid));
}

bool sidOfText(const wchar_t* text, std::vector<uint8_t>* bytes) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidW(text, &sid)) return false;
  *bytes = sidBytes(sid);
  LocalFree(sid);
  return true;
}

bool thisUsersSid(std::vector<uint8_t>* bytes) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  std::vector<uint8_t> user(256);
  DWORD size = 0;
  const bool told =
      GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
  CloseHandle(token);
  if (!told) return false;
  *bytes = sidBytes(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
  return true;
}

bool fake(const char* owner) {
  ownerTold = true;
  if (strcmp(owner, "another") == 0)
    return sidOfText(L"S-1-5-21-1004336348-1177238915-682003330-1001", &fakedOwner);
  if (strcmp(owner, "system") == 0) return sidOfText(L"S-1-5-18", &fakedOwner);
  if (strcmp(owner, "administrators") == 0) return sidOfText(L"S-1-5-32-544", &fakedOwner);
  if (strcmp(owner, "this") == 0) return thisUsersSid(&fakedOwner);
  ownerTold = false;
  return strcmp(owner, "none") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrel::platform;
  if (argc != 3 || !fake(argv[1])) {
    fprintf(stderr, "usage: faked_owner another|this|system|administrators|none FILE\n");
    return 2;
  }
  setFileOwnerLookup(fakedLookup);
  uint16_t handle = 0;
  if (!openFile(argv[2], Access::kReadOnly, &handle).ok()) {
    fprintf(stderr, "faked_owner: cannot open %s\n", argv[2]);
    return 2;
  }
  printf(workFileOrigin(handle) == WorkFileOrigin::kBelievable ? "believed\n" : "refused\n");
  closeHandle(handle);
  return 0;
}
