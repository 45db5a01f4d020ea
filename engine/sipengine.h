#pragma once

#include "commandparser.h"
#include "datagramgate.h"
#include "dtmfschedule.h"
#include "engineconfig.h"
#include "engineoptions.h"

#include <linphone/core.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {

class ConsoleOutput;
class InBandDtmfTap;

// The SIP user agent behind the console: one liblinphone core, the
// commands acting on it and the protocol lines reporting what it does.
class SipEngine
{
public:
    SipEngine(const EngineOptions &options, ConsoleOutput &output);
    ~SipEngine();
    SipEngine(const SipEngine &) = delete;
    SipEngine &operator=(const SipEngine &) = delete;

    // Creates and starts the core; prints "Ready" when it is up.
    bool start();
    void iterate();
    void execute(const Command &command);
    bool quitRequested() const { return m_quitRequested; }
    // A call is changing state or a command has just come: SIP messages
    // are expected soon.
    bool busy() const;
    // The UDP port the core listens on for SIP, 0 when none.
    int sipUdpPort() const;
    // The core's SIP sockets on that port: a SIP message is waiting when
    // one of them is readable.
    const std::vector<int> &sipSockets() const { return m_gate.sockets(); }
    // Ends calls and registrations and stops the core.
    void shutdown();
    bool stopped() const;

private:
    struct CallRecord
    {
        bool endedHere = false;
        std::string remote; // sip:user@host of the other side
        DtmfSchedule dtmf;
        bool hangUpWhenSent = false; // "terminate" came while digits were pending
        DtmfSchedule::Clock::time_point hangUpDeadline {};
        std::unique_ptr<InBandDtmfTap> tap;
        CallRecord();
        ~CallRecord();
        CallRecord(CallRecord &&) noexcept;
        CallRecord &operator=(CallRecord &&) noexcept;
    };

    static SipEngine *fromCore(LinphoneCore *core);
    static void onCallStateChanged(LinphoneCore *core, LinphoneCall *call, LinphoneCallState state,
                                   const char *message);
    static void onRegistrationStateChanged(LinphoneCore *core, LinphoneProxyConfig *proxy,
                                           LinphoneRegistrationState state, const char *message);
    static void onDtmfReceived(LinphoneCore *core, LinphoneCall *call, int dtmf);

    void callStateChanged(LinphoneCall *call, LinphoneCallState state);
    void registrationStateChanged(LinphoneProxyConfig *proxy, LinphoneRegistrationState state);
    void pollInBandDtmf();
    void sendDueDtmf();

    void doRegister(const Command &command);
    void doUnregister();
    void doCall(const Command &command);
    void doAnswer();
    void doTerminate();
    void doDtmf(const Command &command);
    void doWebcamUse(int index);
    void doWebcamList();
    void doHelp();
    LinphoneCall *activeCall() const;
    LinphoneCall *incomingCall() const;

    EngineOptions m_options;
    ConsoleOutput &m_output;
    EngineSettings m_settings;
    TransientKeys m_transientKeys;
    std::string m_configPath;
    std::string m_authUserId; // digest user name configured apart from the SIP user
    LinphoneCore *m_core = nullptr;
    DatagramGate m_gate; // screens what the core reads from its SIP sockets
    LinphoneCoreCbs *m_callbacks = nullptr;
    std::map<LinphoneCall *, CallRecord> m_calls;
    std::set<LinphoneProxyConfig *> m_silencedProxies; // accounts whose further states are not told
    bool m_quitRequested = false;
    DtmfSchedule::Clock::time_point m_busyUntil {};
};

} // namespace Engine
