/*
 * Builds an access list for the user running the process and puts it on folders and files. The
 * user's SID is read from the process token, written into a descriptor string and converted to a
 * security descriptor, which is handed to the call that creates the object, so that it has the
 * list from the start. A folder that already exists is checked first and then given the same list.
 * Any failure along the way ends in false.
 */
#include "model/owner_only.h"

#ifdef _WIN32

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace owner_only {

namespace {

// One SID of this process's token, copied out: its user (TokenUser) or the default owner of
// what it makes (TokenOwner, the Administrators group for an elevated administrator).
std::vector<unsigned char> token_sid(TOKEN_INFORMATION_CLASS which) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call has no buffer and serves to learn the size; the second one fills the buffer.
    GetTokenInformation(token, which, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool ok = size > 0 && GetTokenInformation(token, which, buffer.data(), size, &size);
    CloseHandle(token);
    if (!ok)
        return {};
    const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid
                                        : reinterpret_cast<TOKEN_OWNER *>(buffer.data())->Owner;
    // The SID found lies inside buffer, which ends with this function, so its bytes are copied
    // out. An empty result means failure.
    std::vector<unsigned char> copy(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid))
        return {};
    return copy;
}

// A security descriptor made from its text form, freed at the end of the scope.
class Descriptor {
public:
    // The descriptor is owned through a bare pointer; a copy would free it twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (_sd)
            LocalFree(_sd);
    }

    // A protected access list with one entry: full access for the user, passed on to files and
    // folders inside when `inherited`.
    Descriptor(const std::vector<unsigned char> &user, bool inherited) {
        LPWSTR text = nullptr;
        if (user.empty() ||
            !ConvertSidToStringSidW(const_cast<unsigned char *>(user.data()), &text))
            return;
        // "D:P" starts a protected access list, "A" allows, "OICI" passes the entry on to files
        // and folders inside, "FA" is full access, and the SID closes the entry.
        const std::wstring sddl =
            std::wstring(inherited ? L"D:P(A;OICI;FA;;;" : L"D:P(A;;FA;;;") + text + L")";
        LocalFree(text);
        // The constructor reports no error itself; callers must ask valid() before using the
        // descriptor.
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                  &_sd, nullptr))
            _sd = nullptr;
    }

    bool valid() const { return _sd != nullptr; }

    // The result points to the descriptor without owning it, so this object must outlive the call
    // that uses it.
    SECURITY_ATTRIBUTES attributes() const {
        SECURITY_ATTRIBUTES attributes{};
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = _sd;
        attributes.bInheritHandle = FALSE;
        return attributes;
    }

    // The list returned lies inside the descriptor: it must not be freed and ends with this
    // object.
    PACL access_list() const {
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL list = nullptr;
        if (!_sd || !GetSecurityDescriptorDacl(_sd, &present, &list, &defaulted) || !present)
            return nullptr;
        return list;
    }

private:
    PSECURITY_DESCRIPTOR _sd = nullptr;
};

// Whether the folder at `path` belongs to this user (or to the default owner of what this
// process makes).
bool owned_by_me(const wchar_t *path, const std::vector<unsigned char> &user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::vector<unsigned char> default_owner = token_sid(TokenOwner);
    const bool mine =
        owner && (EqualSid(owner, const_cast<unsigned char *>(user.data())) ||
                  (!default_owner.empty() &&
                   EqualSid(owner, const_cast<unsigned char *>(default_owner.data()))));
    // owner points into this descriptor, so it is freed only after the comparisons.
    LocalFree(descriptor);
    return mine;
}

} // namespace

bool make_folder(const wchar_t *path) {
    const std::vector<unsigned char> user = token_sid(TokenUser);
    const Descriptor descriptor(user, true);
    if (!descriptor.valid())
        return false;
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    if (CreateDirectoryW(path, &attributes))
        return true;
    // The error code must be read before another API call can replace it.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // A junction or folder link has the directory bit too, so the reparse bit is tested
    // separately.
    const DWORD kind = GetFileAttributesW(path);
    if (kind == INVALID_FILE_ATTRIBUTES || !(kind & FILE_ATTRIBUTE_DIRECTORY) ||
        (kind & FILE_ATTRIBUTE_REPARSE_POINT) || !owned_by_me(path, user))
        return false;
    // A null list must not be passed on: Windows would take it as full access for everyone. The
    // protected flag cuts off the entries inherited from the parent folder.
    const PACL list = descriptor.access_list();
    return list &&
           SetNamedSecurityInfoW(const_cast<wchar_t *>(path), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
}

bool make_file(const wchar_t *path) {
    const Descriptor descriptor(token_sid(TokenUser), false);
    if (!descriptor.valid())
        return false;
    SECURITY_ATTRIBUTES attributes = descriptor.attributes();
    // CREATE_NEW fails on an existing file, whose access list the attributes would leave
    // unchanged. The file is closed at once and stays empty for the caller to open by its path.
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace owner_only

#endif
