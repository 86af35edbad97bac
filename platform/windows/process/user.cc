#include "platform/windows/process/user.h"

#include <aclapi.h>

#include <optional>
#include <vector>

namespace kestrel {
namespace platform {
namespace {

std::optional<std::vector<uint8_t>> userOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  OwnedHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> user(size);
  if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) return std::nullopt;
  return user;
}

// This process's user does not change while it runs: its token is asked once.
const std::optional<std::vector<uint8_t>>& thisUser() {
  static const std::optional<std::vector<uint8_t>> user = userOf(GetCurrentProcess());
  return user;
}

PSID sidOf(const std::vector<uint8_t>& user) {
  return reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return IsWellKnownSid(sid, type) != 0; }

}  // namespace

bool runsAsThisUser(HANDLE process) {
  const std::optional<std::vector<uint8_t>>& mine = thisUser();
  const std::optional<std::vector<uint8_t>> theirs = userOf(process);
  return mine && theirs && EqualSid(sidOf(*mine), sidOf(*theirs)) != 0;
}

bool ownedByThisUserOrTheSystem(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const std::optional<std::vector<uint8_t>>& mine = thisUser();
  const bool trusted = owner != nullptr && ((mine && EqualSid(owner, sidOf(*mine)) != 0) ||
                                            isWellKnown(owner, WinLocalSystemSid) ||
                                            isWellKnown(owner, WinBuiltinAdministratorsSid));
  LocalFree(descriptor);
  return trusted;
}

}  // namespace platform
}  // namespace kestrel
