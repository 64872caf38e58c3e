/*
 * Reads the file's owner SID and compares it first with the token's user, then with the built-in
 * Administrators group when the process belongs to it.
 */
#include "base/file_owner_win.h"

#include <aclapi.h>

#include <cstdint>
#include <vector>

#include "base/win_handles.h"

namespace runvex::win {

bool OwnedByCurrentUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // A failure here has allocated nothing, so it returns before anything is freed.
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
    return false;
  bool mine = false;
  HANDLE token = nullptr;
  if (owner && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    KernelHandle owned_token(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // A zero or implausibly large size leaves the answer false.
    if (size > 0 && size <= 4096) {
      std::vector<uint8_t> user(size);
      if (::GetTokenInformation(token, TokenUser, user.data(), size, &size))
        mine = ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != FALSE;
    }
    if (!mine) {
      SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
      PSID admins = nullptr;
      // Builds the well-known Administrators SID, S-1-5-32-544.
      if (::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                     &admins)) {
        BOOL member = FALSE;
        // A null token checks the caller's own token, so an admin-owned file counts only when this
        // process is in that group.
        mine = ::EqualSid(owner, admins) && ::CheckTokenMembership(nullptr, admins, &member) && member;
        ::FreeSid(admins);
      }
    }
  }
  ::LocalFree(descriptor);
  return mine;
}

}  // namespace runvex::win
