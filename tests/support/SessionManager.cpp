// A session manager of the smallest kind, as the other side of a logout: it listens on a local ICE
// socket (printed as "SESSION_MANAGER=..." on standard output) and registers one client. A line
// "logout" on standard input asks that client to save itself for a shutdown; "die" tells it to die.
// It prints "registered", "save-yourself-done" and "closed" as they happen.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

SmsConn gClient = nullptr;
IceConn gClientIce = nullptr;
bool gClosed = false;

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Only programs on this machine's local socket may connect.
Bool localOnly(char* hostName)
{
    return hostName && std::strncmp(hostName, "local/", 6) == 0 ? True : False;
}

Status registerClient(SmsConn conn, SmPointer, char* previousId)
{
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status ok = SmsRegisterClientReply(conn, id);
    std::free(id);
    gClient = conn;
    say("registered");
    return ok;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void phase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    say("save-yourself-done");
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    gClient = nullptr;
    gClientIce = nullptr;
    gClosed = true;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**)
{
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = phase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

} // namespace

int main()
{
    char error[256] = {};
    if (!SmsInitialize("snipvault-test", "1.0", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], localOnly);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(address, "local/", 6) == 0) {
            local.push_back(listeners[i]);
        }
        std::free(address);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local ICE socket\n");
        return 1;
    }
    char* ids = IceComposeNetworkIdList(int(local.size()), local.data());
    std::printf("SESSION_MANAGER=%s\n", ids);
    std::fflush(stdout);
    std::free(ids);

    std::string input;
    while (!gClosed) {
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (IceListenObj l : local) {
            fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        }
        if (gClientIce) {
            fds.push_back({IceConnectionNumber(gClientIce), POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 30000) <= 0) {
            break; // nothing for half a minute: the test has gone
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            input.append(buffer, std::size_t(n));
            for (std::size_t end; gClient && (end = input.find('\n')) != std::string::npos;) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                if (line == "logout") {
                    SmsSaveYourself(gClient, SmSaveBoth, True, SmInteractStyleNone, False);
                } else if (line == "die") {
                    SmsDie(gClient);
                }
            }
        }
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (fds[i + 1].revents & POLLIN) {
                IceAcceptStatus status;
                IceConn ice = IceAcceptConnection(local[i], &status);
                if (ice && status == IceAcceptSuccess) {
                    while (IceConnectionStatus(ice) == IceConnectPending) {
                        if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) {
                            break;
                        }
                    }
                    if (IceConnectionStatus(ice) == IceConnectAccepted) {
                        gClientIce = ice;
                    } else {
                        IceCloseConnection(ice);
                    }
                }
            }
        }
        if (gClientIce && fds.back().fd == IceConnectionNumber(gClientIce) &&
            (fds.back().revents & (POLLIN | POLLHUP))) {
            if (IceProcessMessages(gClientIce, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (gClient) {
                    SmsCleanUp(gClient);
                    gClient = nullptr;
                }
                IceCloseConnection(gClientIce);
                gClientIce = nullptr;
                gClosed = true;
                say("closed");
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
