/*
 * Answers questions about Windows file protection for the calling process. It tells whether a SID
 * is the user's own, whether only the user, the system or administrators may change an opened file
 * or folder, and whether the user holds given rights on a path. It also builds the protection text
 * for a private folder. The token's user and default owner are each read once and kept for the
 * life of the process.
 */
#include "platform/windows_security.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

namespace lodexa {
namespace {

// Rights that let their holder change a folder's or file's content, name or protection.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                      FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

using LocalMemory = std::unique_ptr<void, decltype(&::LocalFree)>;

// One piece of the process token: its user or its default owner.
std::vector<BYTE> TokenPart(TOKEN_INFORMATION_CLASS part) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    // The first query, with no buffer, only reports the size needed, and its failure is expected.
    // An empty vector means the part could not be read.
    DWORD size = 0;
    ::GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<BYTE> bytes(size);
    if (size == 0 || !::GetTokenInformation(token, part, bytes.data(), size, &size)) bytes.clear();
    ::CloseHandle(token);
    return bytes;
}

PSID UserSid() {
    // Read on first call only. The SID points into this static buffer, so it stays valid for the
    // rest of the process.
    static const std::vector<BYTE> user = TokenPart(TokenUser);
    return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

PSID DefaultOwnerSid() {
    static const std::vector<BYTE> owner = TokenPart(TokenOwner);
    return owner.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner;
}

bool MayChange(PSID sid) {
    return IsOwnSid(sid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

}  // namespace

bool IsOwnSid(PSID sid) {
    PSID user = UserSid();
    PSID owner = DefaultOwnerSid();
    // A null SID is never the user's own. The default owner counts only when it is the
    // Administrators group, so something the process created under that owner still counts as its
    // own.
    return sid != nullptr &&
           ((user != nullptr && ::EqualSid(sid, user)) ||
            (owner != nullptr && ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) &&
             ::EqualSid(sid, owner)));
}

bool OnlyUserMayChange(HANDLE handle) {
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The owner and access-list pointers point into the descriptor, so it must outlive their use
    // below.
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                          &access, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    LocalMemory held(descriptor, ::LocalFree);
    // No access list at all lets everyone do everything.
    if (!IsOwnSid(owner) || access == nullptr) return false;
    // Deny entries and other entry types are skipped, since only allow entries can give someone
    // else change rights.
    for (DWORD index = 0; index < access->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(access, index, &entry)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // What only the folder's children inherit does not apply to the folder.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // An entry granting any change right, such as DELETE or WRITE_DAC, to anyone but the user,
        // the system or Administrators fails the check. Read-only entries for others pass.
        if ((allowed->Mask & kChangeRights) != 0 && !MayChange(&allowed->SidStart)) return false;
    }
    return true;
}

bool UserMay(const std::filesystem::path& path, ACCESS_MASK rights) {
    constexpr SECURITY_INFORMATION kParts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // Two calls: the first learns the descriptor's size and the second fills it. Either one
    // failing answers false.
    DWORD size = 0;
    ::GetFileSecurityW(path.c_str(), kParts, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    if (size == 0 || !::GetFileSecurityW(path.c_str(), kParts, descriptor.data(), size, &size)) {
        return false;
    }
    HANDLE token = nullptr;
    HANDLE impersonation = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token)) {
        return false;
    }
    // AccessCheck requires an impersonation token, so the primary process token is duplicated as
    // one.
    const bool duplicated = ::DuplicateToken(token, SecurityImpersonation, &impersonation);
    ::CloseHandle(token);
    if (!duplicated) return false;
    // Generic rights in `rights` are mapped to file-specific ones before the check; for example,
    // GENERIC_WRITE becomes FILE_GENERIC_WRITE.
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    ::MapGenericMask(&rights, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    const bool checked = ::AccessCheck(descriptor.data(), impersonation, rights, &mapping,
                                       &privileges, &privilegesSize, &granted, &allowed);
    ::CloseHandle(impersonation);
    // True only when the check itself ran and granted every right requested.
    return checked && allowed;
}

std::wstring PrivateFolderDescriptor() {
    wchar_t* user = nullptr;
    // Empty when the user's SID is unknown or cannot be turned into text.
    if (UserSid() == nullptr || !::ConvertSidToStringSidW(UserSid(), &user)) return {};
    LocalMemory held(user, ::LocalFree);
    // Protected (P): nothing inherited from the parent folder; full access
    // (FA) for the user and the system, passed on to what is created inside (OICI).
    return std::wstring(L"O:") + user + L"D:P(A;OICI;FA;;;" + user + L")(A;OICI;FA;;;SY)";
}

}  // namespace lodexa
