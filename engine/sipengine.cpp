/*
 * Drives one liblinphone core for a line-based console. start() edits the configuration, creates
 * and starts the core, and attaches static callbacks; those callbacks find the engine again
 * through the user data on m_callbacks and forward each call or registration state to the matching
 * member function. The main loop calls iterate() repeatedly: it screens waiting SIP datagrams,
 * lets the core run, then polls in-band DTMF listeners and sends any DTMF digits that are due.
 * execute() dispatches parsed commands. m_calls holds one record per call from its first state
 * change until Released. After shutdown() the loop keeps iterating until stopped(); the destructor
 * then releases the core and removes the run-only keys from the configuration file.
 */
#include "sipengine.h"

#include "consoleoutput.h"
#include "inbanddtmftap.h"
#include "outputtexts.h"
#include "pluginfolder.h"
#include "soundfallback.h"

#include <mediastreamer2/mediastream.h>

#include <cstdio>
#include <cstdlib>

// Not in liblinphone's public headers, but exported: the media stream of a
// call, which the in-band DTMF listener hangs on.
extern "C" MediaStream *linphone_call_get_stream(LinphoneCall *call, LinphoneStreamType type);

namespace Engine {

namespace {

// Returns the URI-only text of an address, or an empty string for a null address. The library's
// string is copied into a std::string before it is freed with bctbx_free. doRegister compares
// accounts by this text.
std::string addressUri(const LinphoneAddress *address)
{
    if (!address)
        return {};
    char *text = linphone_address_as_string_uri_only(address);
    std::string result = text ? text : "";
    bctbx_free(text);
    return result;
}

// The other side of a call as the engine prints it.
std::string callerText(const LinphoneAddress *address)
{
    if (!address)
        return {};
    // A missing part becomes an empty view, so OutputTexts always receives all four fields.
    const auto text = [](const char *value) { return std::string_view(value ? value : ""); };
    return OutputTexts::callerAddress(
        text(linphone_address_get_scheme(address)), text(linphone_address_get_username(address)),
        text(linphone_address_get_domain(address)), linphone_address_get_port(address));
}

// Turns a failed registration into the word that is printed. The checks run in order, so a 403
// whose phrase is "Bad credentials" still prints "Forbidden". A failure with no recorded reason
// counts as a timeout. Any other failure prints the server's phrase if it is non-empty, such as
// "Unauthorized" for a 401, and otherwise the library's name for the reason.
std::string failureReason(LinphoneProxyConfig *proxy)
{
    const LinphoneErrorInfo *info = linphone_proxy_config_get_error_info(proxy);
    const LinphoneReason reason = linphone_proxy_config_get_error(proxy);
    const int code = info ? linphone_error_info_get_protocol_code(info) : 0;
    if (reason == LinphoneReasonForbidden || code == 403)
        return "Forbidden";
    if (reason == LinphoneReasonNoResponse || reason == LinphoneReasonIOError || code == 408
        || reason == LinphoneReasonNone)
        return "timeout";
    const char *phrase = info ? linphone_error_info_get_phrase(info) : nullptr;
    if (phrase && *phrase)
        return phrase;
    return linphone_reason_to_string(reason);
}

} // namespace

// These are defined here, not in the header, because CallRecord owns a unique_ptr<InBandDtmfTap>.
// That type is complete only where inbanddtmftap.h is included, and the destructor and moves need
// the complete type.
SipEngine::CallRecord::CallRecord() = default;
SipEngine::CallRecord::~CallRecord() = default;
SipEngine::CallRecord::CallRecord(CallRecord &&) noexcept = default;
SipEngine::CallRecord &SipEngine::CallRecord::operator=(CallRecord &&) noexcept = default;

SipEngine::SipEngine(const EngineOptions &options, ConsoleOutput &output)
    : m_options(options)
    , m_output(output)
{ }

SipEngine::~SipEngine()
{
    // Call records and their DTMF listeners are dropped while the core still exists. The
    // references that the account functions took on silenced proxies are released next.
    m_calls.clear();
    for (LinphoneProxyConfig *proxy : m_silencedProxies)
        linphone_proxy_config_unref(proxy);
    m_silencedProxies.clear();
    if (m_core) {
        linphone_core_unref(m_core);
        // The core writes its state into the file as it goes; only now is
        // the file ours again to take the run-only keys back out.
        if (!m_transientKeys.empty() && !m_configPath.empty()) {
            // If the file cannot be opened again, the run-only keys stay in it.
            LinphoneConfig *config
                = linphone_factory_create_config(linphone_factory_get(), m_configPath.c_str());
            if (config) {
                m_transientKeys.restore(config);
                linphone_config_sync(config);
                linphone_config_unref(config);
            }
        }
    }
    if (m_callbacks)
        linphone_core_cbs_unref(m_callbacks);
}

// Reads back the engine pointer that start() stored as user data on m_callbacks. The
// current-callbacks accessor is meant to be called from inside a callback, which is the only place
// this function is used.
SipEngine *SipEngine::fromCore(LinphoneCore *core)
{
    return static_cast<SipEngine *>(
        linphone_core_cbs_get_user_data(linphone_core_get_current_callbacks(core)));
}

bool SipEngine::start()
{
    LinphoneFactory *factory = linphone_factory_get();
    // liblinphone 5.1 cannot open a SIP listening point without its data
    // folder, so the folder is made here rather than left to the caller.
    const std::string dataFolder = engineDataFolder();
    // The data and config folders must be set on the factory before the core is created from it.
    linphone_factory_set_data_dir(factory, dataFolder.c_str());
    linphone_factory_set_config_dir(factory, dataFolder.c_str());
    if (const std::string plugins = pluginFolderWithoutOpenGl(dataFolder); !plugins.empty())
        linphone_factory_set_msplugins_dir(factory, plugins.c_str());

    std::string configPath = m_options.configFile;
    // Without a -c style option, the path is $HOME/.linphonerc. With HOME unset it becomes
    // "./.linphonerc".
    if (configPath.empty()) {
        const char *home = std::getenv("HOME");
        configPath = std::string(home ? home : ".") + "/.linphonerc";
    }
    m_configPath = configPath;
    LinphoneConfig *config = linphone_factory_create_config(factory, configPath.c_str());
    if (!config) {
        std::fprintf(stderr, "linphonec: cannot use configuration file %s\n", configPath.c_str());
        return false;
    }
    // The configuration is edited before the core is created from it. The helpers that receive
    // m_transientKeys record which keys the destructor later takes back out of the file.
    prepareConfig(config);
    m_settings = readEngineSettings(config);
    applyPublicAddress(config, m_settings, m_transientKeys);
    closeStreamListeners(config, m_transientKeys);
    const std::string userName = linphone_config_get_string(config, "auth_info_0", "username", "");
    const std::string userId = linphone_config_get_string(config, "auth_info_0", "userid", "");
    // The separate digest user name is kept only when it differs. For example, username "101" with
    // userid "door101" stores "door101". An empty userid, or one equal to "101", leaves it empty,
    // and doRegister then passes a null userid.
    if (!userId.empty() && userId != userName)
        m_authUserId = userId;

    m_core = linphone_factory_create_core_with_config_3(factory, config, nullptr);
    // The engine's own reference to the config is dropped once the core has been built from it.
    linphone_config_unref(config);
    if (!m_core)
        return false;

    m_callbacks = linphone_factory_create_core_cbs(factory);
    // This pointer is what fromCore() later returns.
    linphone_core_cbs_set_user_data(m_callbacks, this);
    linphone_core_cbs_set_call_state_changed(m_callbacks, &SipEngine::onCallStateChanged);
    linphone_core_cbs_set_registration_state_changed(m_callbacks,
                                                     &SipEngine::onRegistrationStateChanged);
    linphone_core_cbs_set_dtmf_received(m_callbacks, &SipEngine::onDtmfReceived);
    // The callbacks are attached before linphone_core_start, so state changes during startup reach
    // the engine.
    linphone_core_add_callbacks(m_core, m_callbacks);

    linphone_core_enable_video_capture(m_core, m_options.video);
    linphone_core_enable_video_display(m_core, m_options.video);
    if (m_options.video && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Nowhere to draw: decoded video is handed to an external display
        // that nobody watches instead of failing the stream.
        linphone_core_set_video_display_filter(m_core, "MSExtDisplay");
    }
    useSilentFilesWithoutSoundCards(m_core);
    applyNatSettings(m_core, m_settings);
    // The program handles one call at a time. liblinphone answers any
    // further call with 486 Busy Here before it becomes a call, so nothing
    // of it reaches the console to be taken for the call that rings.
    linphone_core_set_max_calls(m_core, 1);

    // On failure m_core stays set, and the destructor still releases it.
    if (linphone_core_start(m_core) != 0) {
        std::fprintf(stderr, "linphonec: the SIP core did not start\n");
        return false;
    }
    // The bind is checked only when a port was configured. A used UDP port of 0 or less means it
    // failed. That is reported, but start still succeeds.
    if (m_settings.sipPort > 0) {
        LinphoneTransports *used = linphone_core_get_transports_used(m_core);
        if (linphone_transports_get_udp_port(used) <= 0)
            m_output.line(OutputTexts::portError(m_settings.sipPort));
        linphone_transports_unref(used);
    }
    // The gate watches the port the core actually uses. That port is 0 when no UDP listener is
    // open.
    m_gate.watch(sipUdpPort());
    m_output.line(OutputTexts::ready);
    m_output.prompt();
    return true;
}

void SipEngine::iterate()
{
    if (m_core) {
        // Screening comes before the core iterates, so a datagram is judged before the core reads
        // it.
        m_gate.screen();
        linphone_core_iterate(m_core);
    }
    // These two steps also run without a core. In that case m_calls is empty and they do nothing.
    pollInBandDtmf();
    sendDueDtmf();
}

void SipEngine::sendDueDtmf()
{
    // A code sent before the far end answered goes out once media runs;
    // this also keeps a hang-up from cutting a code short.
    const auto now = DtmfSchedule::Clock::now();
    std::vector<LinphoneCall *> toTerminate;
    for (auto &[call, record] : m_calls) {
        if (linphone_call_get_state(call) == LinphoneCallStreamsRunning) {
            // At most one digit per call leaves on each pass. A call that is not streaming keeps
            // its digits for a later pass.
            if (const auto digit = record.dtmf.next(now))
                linphone_call_send_dtmf(call, *digit);
        }
        if (record.hangUpWhenSent && (record.dtmf.drained(now) || now >= record.hangUpDeadline)) {
            // The flag is cleared here so a call is terminated only once, even if the deadline
            // stays passed.
            record.hangUpWhenSent = false;
            toTerminate.push_back(call);
        }
    }
    // Terminating changes call states, which changes m_calls: not inside the loop.
    for (LinphoneCall *call : toTerminate)
        linphone_call_terminate(call);
}

void SipEngine::pollInBandDtmf()
{
    for (auto &[call, record] : m_calls) {
        // Only calls whose media started with in-band detection enabled have a listener.
        if (!record.tap)
            continue;
        // A stream may get a new decoder in mid-call (a codec change, an
        // update from the other side): the listener follows it.
        if (linphone_call_get_state(call) == LinphoneCallStreamsRunning)
            record.tap->attach(reinterpret_cast<AudioStream *>(
                linphone_call_get_stream(call, LinphoneStreamTypeAudio)));
        // Detected digits are printed with the remote text stored when the call record was made.
        for (const char digit : record.tap->takeDigits())
            m_output.line(OutputTexts::receivingTone(digit, record.remote));
    }
}

int SipEngine::sipUdpPort() const
{
    // Returns 0 before start() and whenever the core has no UDP transport.
    if (!m_core)
        return 0;
    LinphoneTransports *used = linphone_core_get_transports_used(m_core);
    const int port = linphone_transports_get_udp_port(used);
    linphone_transports_unref(used);
    return port;
}

bool SipEngine::busy() const
{
    // A command keeps the engine busy for 2 seconds (see execute). After that, a call that is
    // ringing, connecting or ending keeps it busy, as does a call with digits or a deferred
    // hang-up still pending. For example, an outgoing call in OutgoingRinging makes this return
    // true.
    if (DtmfSchedule::Clock::now() < m_busyUntil)
        return true;
    for (const auto &[call, record] : m_calls) {
        const LinphoneCallState state = linphone_call_get_state(call);
        if (state != LinphoneCallStreamsRunning && state != LinphoneCallPaused
            && state != LinphoneCallPausedByRemote)
            return true;
        if (record.dtmf.pending() || record.hangUpWhenSent)
            return true;
    }
    return false;
}

void SipEngine::execute(const Command &command)
{
    // Every command except an empty line restarts the 2-second busy window.
    if (command.kind != Command::Kind::Empty)
        m_busyUntil = DtmfSchedule::Clock::now() + std::chrono::seconds(2);
    switch (command.kind) {
    case Command::Kind::Empty:
        break;
    case Command::Kind::Register:
        doRegister(command);
        break;
    case Command::Kind::Unregister:
        doUnregister();
        break;
    case Command::Kind::Call:
        doCall(command);
        break;
    case Command::Kind::Answer:
        doAnswer();
        break;
    case Command::Kind::Terminate:
        doTerminate();
        break;
    case Command::Kind::Dtmf:
        doDtmf(command);
        break;
    case Command::Kind::WebcamUse:
        doWebcamUse(command.webcamIndex);
        break;
    case Command::Kind::WebcamList:
        doWebcamList();
        break;
    case Command::Kind::PreviewWindow:
        linphone_core_enable_video_preview(m_core, command.previewVisible);
        break;
    case Command::Kind::Help:
        doHelp();
        break;
    case Command::Kind::Quit:
        // Quit returns before the prompt. Every other kind, an empty line included, ends with a
        // prompt.
        m_quitRequested = true;
        return;
    case Command::Kind::Invalid:
        m_output.line(OutputTexts::error(command.error));
        break;
    }
    m_output.prompt();
}

void SipEngine::doRegister(const Command &command)
{
    LinphoneFactory *factory = linphone_factory_get();
    // rfind(prefix, 0) == 0 tests "starts with". So "pbx.local" becomes "sip:pbx.local", while
    // "sips:pbx.local" is kept as it is.
    const std::string proxy
        = command.proxy.rfind("sip:", 0) == 0 || command.proxy.rfind("sips:", 0) == 0
        ? command.proxy
        : "sip:" + command.proxy;
    // Checked before anything changes: a bad command leaves the account as it was.
    LinphoneProxyConfig *config = linphone_core_create_proxy_config(m_core);
    LinphoneAddress *identity = linphone_factory_create_address(factory, command.identity.c_str());
    const bool valid = identity && linphone_proxy_config_set_identity_address(config, identity) == 0
        && linphone_proxy_config_set_server_addr(config, proxy.c_str()) == 0;
    if (identity)
        linphone_address_unref(identity);
    if (!valid) {
        linphone_proxy_config_unref(config);
        m_output.line(OutputTexts::error("bad sip identity or proxy"));
        return;
    }
    linphone_proxy_config_enable_register(config, TRUE);
    // The identity is compared in the form the proxy config stored, not the raw command text.
    const std::string identityUri = addressUri(linphone_proxy_config_get_identity_address(config));

    // An old password must never be tried again.
    linphone_core_clear_all_auth_info(m_core);
    const char *user
        = linphone_address_get_username(linphone_proxy_config_get_identity_address(config));
    // The username comes from the identity, and the userid comes from the configuration or is
    // null. ha1, realm and domain are left null.
    LinphoneAuthInfo *auth = linphone_factory_create_auth_info(
        factory, user ? user : "", m_authUserId.empty() ? nullptr : m_authUserId.c_str(),
        command.password.c_str(), nullptr, nullptr, nullptr);
    linphone_core_add_auth_info(m_core, auth);
    linphone_auth_info_unref(auth);

    // The same account again while it is registered (the program registers
    // anew after a second "Ready") is refreshed in place: replacing it
    // would send an un-REGISTER for the very contact being registered.
    LinphoneProxyConfig *current = linphone_core_get_default_proxy_config(m_core);
    const char *currentServer = current ? linphone_proxy_config_get_server_addr(current) : nullptr;
    const LinphoneRegistrationState currentState
        = current ? linphone_proxy_config_get_state(current) : LinphoneRegistrationNone;
    const bool registered
        = currentState == LinphoneRegistrationOk || currentState == LinphoneRegistrationProgress;
    // The account is refreshed only when it is in Ok or Progress, the server text matches exactly
    // and the identity URI matches. The new password was already installed above. The new config
    // is discarded, and the current account sends a fresh REGISTER.
    if (registered && currentServer && proxy == currentServer
        && addressUri(linphone_proxy_config_get_identity_address(current)) == identityUri) {
        linphone_proxy_config_unref(config);
        linphone_proxy_config_refresh_register(current);
        return;
    }

    // Another account replaces the old one. Its un-REGISTER is not
    // reported: the program takes "Unregistration on" for its own
    // shutdown. A reference keeps its address from being reused by a new
    // account while its last messages may still come.
    for (const bctbx_list_t *it = linphone_core_get_proxy_config_list(m_core); it;
         it = bctbx_list_next(it)) {
        auto *old = static_cast<LinphoneProxyConfig *>(bctbx_list_get_data(it));
        // The set makes each old account take exactly one extra reference, however many times it
        // is replaced. The destructor releases that reference.
        if (m_silencedProxies.insert(old).second)
            linphone_proxy_config_ref(old);
    }
    linphone_core_clear_proxy_config(m_core);

    // The old accounts are already cleared, so if adding fails, no account remains.
    if (linphone_core_add_proxy_config(m_core, config) != 0)
        m_output.line(OutputTexts::error("bad sip account"));
    else
        linphone_core_set_default_proxy_config(m_core, config);
    // On both paths the reference from linphone_core_create_proxy_config is released here.
    linphone_proxy_config_unref(config);
}

// Acts on each account that has registration enabled. If that is none, it prints "not registered".
// An account never registered at the server, for example after a failed REGISTER, gets its "done"
// line at once. It is then also kept by reference in m_silencedProxies.
void SipEngine::doUnregister()
{
    const bctbx_list_t *proxies = linphone_core_get_proxy_config_list(m_core);
    bool any = false;
    for (const bctbx_list_t *it = proxies; it; it = bctbx_list_next(it)) {
        auto *proxy = static_cast<LinphoneProxyConfig *>(bctbx_list_get_data(it));
        if (!linphone_proxy_config_register_enabled(proxy))
            continue;
        const LinphoneRegistrationState state = linphone_proxy_config_get_state(proxy);
        const bool atServer
            = state == LinphoneRegistrationOk || state == LinphoneRegistrationProgress;
        if (!atServer) {
            // Nothing to undo at the server (the registration failed or never
            // went out): done at once, and nothing more is said about it.
            const char *server = linphone_proxy_config_get_server_addr(proxy);
            m_output.line(OutputTexts::unregistrationDone(server ? server : ""));
            if (m_silencedProxies.insert(proxy).second)
                linphone_proxy_config_ref(proxy);
        }
        // Edit and done bracket the change; done is where the core applies it.
        linphone_proxy_config_edit(proxy);
        linphone_proxy_config_enable_register(proxy, FALSE);
        linphone_proxy_config_done(proxy);
        any = true;
    }
    if (!any)
        m_output.line(OutputTexts::error("not registered"));
}

void SipEngine::doCall(const Command &command)
{
    // Only one call is allowed, so a call that is still ringing or paused also blocks a new one.
    if (activeCall()) {
        m_output.line(OutputTexts::error("a call is already in progress"));
        return;
    }
    LinphoneAddress *address = linphone_core_interpret_url(m_core, command.address.c_str());
    if (!address) {
        m_output.line(OutputTexts::error("bad sip address"));
        return;
    }
    LinphoneCallParams *params = linphone_core_create_call_params(m_core, nullptr);
    // Video is offered only when the engine runs with video and the command lacks --audio-only.
    linphone_call_params_enable_video(params, m_options.video && !command.audioOnly);
    LinphoneCall *call = linphone_core_invite_address_with_params(m_core, address, params);
    linphone_call_params_unref(params);
    if (!call)
        m_output.line(OutputTexts::error("the call could not be placed"));
    else
        m_output.line(OutputTexts::info("Calling..."));
    // The address is released whether or not the invite succeeded.
    linphone_address_unref(address);
}

void SipEngine::doAnswer()
{
    LinphoneCall *call = incomingCall();
    if (!call) {
        m_output.line(OutputTexts::error("no incoming call"));
        return;
    }
    // The params start from the incoming call's own params. Video is only ever switched off here,
    // never on.
    LinphoneCallParams *params = linphone_core_create_call_params(m_core, call);
    if (!m_options.video)
        linphone_call_params_enable_video(params, FALSE);
    linphone_call_accept_with_params(call, params);
    linphone_call_params_unref(params);
}

void SipEngine::doTerminate()
{
    LinphoneCall *call = activeCall();
    if (!call) {
        m_output.line(OutputTexts::error("no active call"));
        return;
    }
    CallRecord &record = m_calls[call];
    // This makes the later End line read callEnded instead of callTerminated.
    record.endedHere = true;
    // If digits are still queued, the hang-up waits for sendDueDtmf, for at most 15 seconds. A
    // second "terminate" while it waits finds hangUpWhenSent set and ends the call at once.
    if (!record.hangUpWhenSent && !record.dtmf.drained(DtmfSchedule::Clock::now())) {
        record.hangUpWhenSent = true;
        // A door that never answers is hung up on all the same.
        record.hangUpDeadline = DtmfSchedule::Clock::now() + std::chrono::seconds(15);
        return;
    }
    record.hangUpWhenSent = false;
    linphone_call_terminate(call);
}

void SipEngine::doDtmf(const Command &command)
{
    LinphoneCall *call = activeCall();
    const LinphoneCallState state = call ? linphone_call_get_state(call) : LinphoneCallIdle;
    if (!call || state == LinphoneCallEnd || state == LinphoneCallError
        || state == LinphoneCallReleased) {
        m_output.line(OutputTexts::error("no call to send tones in"));
        return;
    }
    // Digits are only queued here. sendDueDtmf sends them one by one once the call's streams run.
    m_calls[call].dtmf.add(command.digits);
}

void SipEngine::doWebcamUse(int index)
{
    bctbx_list_t *devices = linphone_core_get_video_devices_list(m_core);
    // An index with no entry in the list yields null and prints "no such webcam".
    auto *device = static_cast<const char *>(bctbx_list_nth_data(devices, index));
    if (!device)
        m_output.line(OutputTexts::error("no such webcam"));
    else
        linphone_core_set_video_device(m_core, device);
    // The names belong to the camera manager in 5.1, whatever its
    // documentation says: only the list is freed.
    bctbx_list_free(devices);
}

void SipEngine::doWebcamList()
{
    bctbx_list_t *devices = linphone_core_get_video_devices_list(m_core);
    int index = 0;
    // Cameras are numbered from 0, the index that "webcam use" takes.
    for (bctbx_list_t *it = devices; it; it = bctbx_list_next(it), ++index) {
        m_output.line(OutputTexts::info(std::to_string(index) + ": "
                                        + static_cast<const char *>(bctbx_list_get_data(it))));
    }
    // The names belong to the camera manager in 5.1, whatever its
    // documentation says: only the list is freed.
    bctbx_list_free(devices);
}

void SipEngine::doHelp()
{
    static constexpr const char *lines[] = {
        "Commands:",
        "  register <sip identity> <sip proxy> [password]",
        "  unregister",
        "  call <sip address> [--audio-only]",
        "  answer",
        "  terminate",
        "  <digits>            send DTMF (0-9 * # A-D) in the current call",
        "  webcam list | webcam use <index>",
        "  pwindow show|hide",
        "  quit",
    };
    for (const char *line : lines)
        m_output.line(line);
}

LinphoneCall *SipEngine::activeCall() const
{
    // Prefers the core's current call. Otherwise it takes the first call in the core's list, such
    // as one that is ringing or on hold. Returns null when there are no calls.
    if (LinphoneCall *current = linphone_core_get_current_call(m_core))
        return current;
    const bctbx_list_t *calls = linphone_core_get_calls(m_core);
    return calls ? static_cast<LinphoneCall *>(bctbx_list_get_data(calls)) : nullptr;
}

LinphoneCall *SipEngine::incomingCall() const
{
    // Returns the first call waiting for an answer, whether or not it plays early media.
    for (const bctbx_list_t *it = linphone_core_get_calls(m_core); it; it = bctbx_list_next(it)) {
        auto *call = static_cast<LinphoneCall *>(bctbx_list_get_data(it));
        const LinphoneCallState state = linphone_call_get_state(call);
        if (state == LinphoneCallIncomingReceived || state == LinphoneCallIncomingEarlyMedia)
            return call;
    }
    return nullptr;
}

void SipEngine::onCallStateChanged(LinphoneCore *core, LinphoneCall *call, LinphoneCallState state,
                                   const char *)
{
    // The text message that comes with the state is ignored.
    fromCore(core)->callStateChanged(call, state);
}

void SipEngine::onRegistrationStateChanged(LinphoneCore *core, LinphoneProxyConfig *proxy,
                                           LinphoneRegistrationState state, const char *)
{
    fromCore(core)->registrationStateChanged(proxy, state);
}

void SipEngine::onDtmfReceived(LinphoneCore *core, LinphoneCall *call, int dtmf)
{
    SipEngine *engine = fromCore(core);
    const char digit = static_cast<char>(dtmf);
    // Out-of-band digits outside the DTMF set are dropped. The caller text is built fresh from the
    // call, not from its record.
    if (!isDtmfSequence(std::string_view(&digit, 1)))
        return;
    engine->m_output.line(
        OutputTexts::receivingTone(digit, callerText(linphone_call_get_remote_address(call))));
}

void SipEngine::callStateChanged(LinphoneCall *call, LinphoneCallState state)
{
    // A call's record is created by the first state change seen for it. The remote text is filled
    // only once and reused by later lines.
    CallRecord &record = m_calls[call];
    if (record.remote.empty())
        record.remote = callerText(linphone_call_get_remote_address(call));

    switch (state) {
    case LinphoneCallIncomingReceived: {
        const LinphoneAddress *remote = linphone_call_get_remote_address(call);
        const char *name = remote ? linphone_address_get_display_name(remote) : nullptr;
        m_output.line(OutputTexts::incomingCall(name ? name : "", record.remote));
        if (m_options.autoAnswer)
            doAnswer();
        break;
    }
    case LinphoneCallOutgoingRinging:
        m_output.line(OutputTexts::info("Remote ringing."));
        break;
    case LinphoneCallConnected:
        m_output.line(OutputTexts::connected);
        break;
    case LinphoneCallStreamsRunning: {
        const LinphoneCallParams *params = linphone_call_get_current_params(call);
        const bool video = params && linphone_call_params_video_enabled(params);
        m_output.line(
            OutputTexts::info(video ? "Media streams: audio video" : "Media streams: audio"));
        if (m_settings.inBandDtmf) {
            // A call keeps one listener for its whole life. If attaching fails, the listener
            // stays, and pollInBandDtmf tries to attach it again on each pass.
            if (!record.tap)
                record.tap = std::make_unique<InBandDtmfTap>();
            auto *stream = reinterpret_cast<AudioStream *>(
                linphone_call_get_stream(call, LinphoneStreamTypeAudio));
            if (!record.tap->attach(stream))
                std::fprintf(stderr,
                             "linphonec: in-band DTMF detection unavailable for this call\n");
        }
        break;
    }
    case LinphoneCallEnd:
    case LinphoneCallError:
        // Digits detected up to this point are printed before the end line.
        pollInBandDtmf();
        m_output.line(record.endedHere ? OutputTexts::callEnded : OutputTexts::callTerminated);
        break;
    case LinphoneCallReleased:
        // Erasing the record also destroys its DTMF listener.
        m_calls.erase(call);
        break;
    default:
        break;
    }
}

void SipEngine::registrationStateChanged(LinphoneProxyConfig *proxy,
                                         LinphoneRegistrationState state)
{
    const char *server = linphone_proxy_config_get_server_addr(proxy);
    const std::string where = server ? server : "";
    // Progress and None print nothing; only the outcome of a registration is reported.
    switch (state) {
    case LinphoneRegistrationOk:
        m_output.line(OutputTexts::registrationSuccessful(where));
        break;
    case LinphoneRegistrationFailed:
        m_output.line(OutputTexts::registrationFailed(where, failureReason(proxy)));
        break;
    case LinphoneRegistrationCleared:
        m_output.line(OutputTexts::unregistrationDone(where));
        break;
    default:
        break;
    }
}

void SipEngine::shutdown()
{
    if (!m_core)
        return;
    m_output.line(OutputTexts::terminating);
    // Every call counts as ended locally, so each one reports callEnded.
    for (auto &[call, record] : m_calls)
        record.endedHere = true;
    // Stopping passes through the SIP stack a few times without iterate().
    m_gate.screen();
    linphone_core_terminate_all_calls(m_core);
    // The asynchronous stop lets the BYEs and un-REGISTERs go out while
    // the main loop keeps iterating; stopped() tells when it is done.
    linphone_core_stop_async(m_core);
}

bool SipEngine::stopped() const
{
    // True when start() never created a core, or when the core's global state has reached Off.
    return !m_core || linphone_core_get_global_state(m_core) == LinphoneGlobalOff;
}

} // namespace Engine
