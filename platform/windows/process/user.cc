/*
 * Answers whose a process or an open file is by comparing SIDs: a process's comes from its token,
 * a file's from its owner through a replaceable lookup. Both checks answer false when the
 * process's user or the file's owner cannot be told.
 */
#include "platform/windows/process/user.h"

#include <aclapi.h>

#include <optional>
#include <vector>

namespace kestrel {
namespace platform {
namespace {

// The buffer holds a TOKEN_USER and, behind it, the SID its pointer refers to. Moving the vector
// keeps that pointer good; a copy would still point into the first buffer.
std::optional<std::vector<uint8_t>> userOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  OwnedHandle owned(token);
  DWORD size = 0;
  // Asked with no buffer, this call fails but gives the size needed.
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

bool ownerFromWindows(HANDLE file, std::vector<uint8_t>* owner) {
  PSID sid = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool told = sid != nullptr && IsValidSid(sid);
  if (told) {
    const uint8_t* bytes = static_cast<const uint8_t*>(sid);
    // The SID lies inside the descriptor, so it is copied out before LocalFree.
    owner->assign(bytes, bytes + GetLengthSid(sid));
  }
  LocalFree(descriptor);
  return told;
}

FileOwnerLookup fileOwnerLookup = ownerFromWindows;

}  // namespace

bool runsAsThisUser(HANDLE process) {
  const std::optional<std::vector<uint8_t>>& mine = thisUser();
  const std::optional<std::vector<uint8_t>> theirs = userOf(process);
  return mine && theirs && EqualSid(sidOf(*mine), sidOf(*theirs)) != 0;
}

bool ownedByThisUserOrTheSystem(HANDLE file) {
  std::vector<uint8_t> bytes;
  if (!fileOwnerLookup(file, &bytes)) return false;
  // These bytes are the SID itself, not a TOKEN_USER, so sidOf must not be used on them.
  const PSID owner = bytes.data();
  const std::optional<std::vector<uint8_t>>& mine = thisUser();
  return (mine && EqualSid(owner, sidOf(*mine)) != 0) || isWellKnown(owner, WinLocalSystemSid) ||
         isWellKnown(owner, WinBuiltinAdministratorsSid);
}

void setFileOwnerLookup(FileOwnerLookup lookup) { fileOwnerLookup = lookup; }

}  // namespace platform
}  // namespace kestrel
