/*
 * Decides whether a file or the far end of a local connection belongs to the user running this
 * process. On Windows identity is a security id in text form, read from a process token, and the
 * peer check goes from pipe handle to process id to process to that text. On POSIX the numeric
 * user id is compared directly with a file's owner or with the peer credentials the kernel
 * reports. A peer check answers false as soon as one of its lookups fails.
 */
#include "LocalUser.h"

#ifdef _WIN32
#include "WindowsText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <sddl.h>
#include <vector>
#else
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace quarn::platform {

#ifdef _WIN32

namespace {

// The user a process runs as, as the text of its security id; empty when it cannot be told.
std::string ProcessUserSid(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    std::string sid;
    // The first query passes no buffer, so it only reports the size needed. If size stays 0, the
    // second query is skipped and sid stays empty.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // Allocated by new, so aligned for the TOKEN_USER the call writes.
    std::vector<unsigned char> buffer(size);
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        LPWSTR text = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid,
                                     &text)) {
            sid = Utf8FromWide(text);
            ::LocalFree(text);
        }
    }
    ::CloseHandle(token);
    return sid;
}

} // namespace

std::string CurrentUserId() {
    return ProcessUserSid(::GetCurrentProcess());
}

bool OwnedByCurrentUser(const FileStatus &) {
    return true;
}

bool PeerIsCurrentUser(std::intptr_t connection) {
    const HANDLE pipe = reinterpret_cast<HANDLE>(connection);
    DWORD flags = 0;
    ULONG peer = 0;
    if (!::GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr))
        return false;
    // The flags tell which end this handle is, and the other end is the one to ask for. Asking for
    // its own end would compare this process with itself.
    const BOOL known = (flags & PIPE_SERVER_END) ? ::GetNamedPipeClientProcessId(pipe, &peer)
                                                 : ::GetNamedPipeServerProcessId(pipe, &peer);
    if (!known)
        return false;
    // Another user's process cannot even be looked at: that answers the question as well.
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peer);
    if (!process)
        return false;
    const std::string peerSid = ProcessUserSid(process);
    ::CloseHandle(process);
    // Two failed lookups would both give empty texts and compare equal, hence the test for empty
    // first.
    return !peerSid.empty() && peerSid == CurrentUserId();
}

#else

std::string CurrentUserId() {
    return std::to_string(::getuid());
}

bool OwnedByCurrentUser(const FileStatus &status) {
    return status.Owner == ::getuid();
}

bool PeerIsCurrentUser(std::intptr_t connection) {
#if defined(__linux__)
    // The zeroed uid equals root's, so the call's success must be tested before the comparison.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
#elif defined(__APPLE__)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(static_cast<int>(connection), &uid, &gid) == 0 && uid == ::getuid();
#else
#error "PeerIsCurrentUser needs a way to tell the peer's user on this system"
#endif
}

#endif

} // namespace quarn::platform
