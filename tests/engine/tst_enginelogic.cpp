// The engine's pure parts: command parsing, line cutting, output texts and
// the DTMF tone detector.

#include "commandparser.h"
#include "dtmfdetector.h"
#include "dtmfschedule.h"
#include "engineoptions.h"
#include "linereader.h"
#include "outputtexts.h"
#include "sipdatagram.h"

#include <QtTest>

#include <cmath>
#include <numbers>
#include <random>

using Engine::Command;

// Command::Kind is a QTest data column in parsesCommands_data, and QFETCH can only carry types
// registered as metatypes.
Q_DECLARE_METATYPE(Command::Kind)

namespace {

// One stretch of the rendered signal: a DTMF digit held for milliseconds, or silence when digit is
// 0.
struct ToneSegment
{
    char digit; // 0: silence
    int milliseconds;
};

// Renders DTMF digits as the pair of sines each stands for.
std::vector<std::int16_t> renderTones(const std::vector<ToneSegment> &tones, int rate,
                                      double amplitude, double noise = 0.0)
{
    // A digit's position in this 16-character string gives its row as index / 4 and its column as
    // index % 4: '6' sits at 6, so row 1 (770 Hz) and column 2 (1477 Hz).
    static const char *rows = "123A456B789C*0#D";
    const double rowHz[] = {697, 770, 852, 941};
    const double columnHz[] = {1209, 1336, 1477, 1633};
    // A fixed seed makes the noise, and so every test result, the same on each run.
    std::mt19937 random(42);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<std::int16_t> samples;
    for (const ToneSegment &tone : tones) {
        // The count truncates: 60 ms at 8000 Hz gives 480 samples, 100 ms at 48000 Hz gives 4800.
        const int count = rate * tone.milliseconds / 1000;
        const char *position = tone.digit ? std::strchr(rows, tone.digit) : nullptr;
        for (int n = 0; n < count; ++n) {
            // Noise goes onto every sample, tone or silence, so with noise set the gaps between
            // digits are not clean either.
            double value = noise * gauss(random);
            if (position) {
                const int index = int(position - rows);
                // t restarts at zero in each segment, so every tone starts at phase zero.
                const double t = double(n) / rate;
                // Each sine peaks at amplitude, so the pair peaks near twice that: 6000 gives
                // about 12000 and the quiet row's 300 about 600, both inside the int16 range
                // without noise.
                value += amplitude
                    * (std::sin(2 * std::numbers::pi * rowHz[index / 4] * t)
                       + std::sin(2 * std::numbers::pi * columnHz[index % 4] * t));
            }
            // Clamping before the cast keeps loud noise from going past the int16 range, where the
            // conversion would be undefined.
            samples.push_back(std::int16_t(std::clamp(value, -32768.0, 32767.0)));
        }
    }
    return samples;
}

// One detector is fed all chunks in order, so its state carries across chunk borders; 160 samples
// are 20 ms at 8 kHz, and the digits each call returns are joined in order.
std::string detect(const std::vector<std::int16_t> &samples, int rate, std::size_t chunk = 160)
{
    Engine::DtmfDetector detector(rate);
    std::string digits;
    for (std::size_t i = 0; i < samples.size(); i += chunk)
        digits += detector.process(samples.data() + i, std::min(chunk, samples.size() - i));
    return digits;
}

} // namespace

// QtTest runs each private slot; a slot ending in _data supplies the rows for the slot of the same
// name, which reads them with QFETCH.
class TestEngineLogic : public QObject
{
    Q_OBJECT

private slots:
    void parsesCommands_data();
    void parsesCommands();
    void registerKeepsPasswordWithBlanks();
    void cutsLines();
    void boundsOverlongLines();
    void parsesOptions();
    void formatsIncomingCall_data();
    void formatsIncomingCall();
    void formatsCallerAddress_data();
    void formatsCallerAddress();
    void screensSipDatagrams_data();
    void screensSipDatagrams();
    void detectsDtmf_data();
    void detectsDtmf();
    void ignoresWhatIsNotDtmf_data();
    void ignoresWhatIsNotDtmf();
    void spacesDtmfDigits();
};

void TestEngineLogic::parsesCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Command::Kind>("kind");
    QTest::addColumn<QByteArray>("value");

    QTest::addRow("empty") << QByteArray("") << Command::Kind::Empty << QByteArray();
    // A line of blanks and tabs is Empty, not Invalid.
    QTest::addRow("blanks") << QByteArray("  \t ") << Command::Kind::Empty << QByteArray();
    // Only the identity is compared for register; the proxy and password are checked in
    // registerKeepsPasswordWithBlanks.
    QTest::addRow("register") << QByteArray("register sip:101@10.0.0.1:5060 10.0.0.1:5060 pw")
                              << Command::Kind::Register << QByteArray("sip:101@10.0.0.1:5060");
    // A trailing blank with nothing after it still gives a valid Register, with an empty password.
    QTest::addRow("register, empty password")
        << QByteArray("register sip:101@h:5060 h:5060 ") << Command::Kind::Register
        << QByteArray("sip:101@h:5060");
    // An identity without the sip: scheme makes the whole command Invalid, while call accepts an
    // address without it.
    QTest::addRow("register, no sip identity")
        << QByteArray("register 101@h h pw") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("call by number")
        << QByteArray("call 101@10.0.0.1") << Command::Kind::Call << QByteArray("101@10.0.0.1");
    // --audio-only is a flag after the address, not part of it; parsesCommands expects audioOnly
    // exactly when the line contains that flag.
    QTest::addRow("call peer") << QByteArray("call Tivok@192.168.1.20 --audio-only")
                               << Command::Kind::Call << QByteArray("Tivok@192.168.1.20");
    QTest::addRow("answer") << QByteArray("answer") << Command::Kind::Answer << QByteArray();
    // A CR left over from a CR LF line end does not make the command unknown.
    QTest::addRow("answer with CR")
        << QByteArray("answer\r") << Command::Kind::Answer << QByteArray();
    QTest::addRow("terminate") << QByteArray("terminate") << Command::Kind::Terminate
                               << QByteArray();
    QTest::addRow("unregister") << QByteArray("unregister") << Command::Kind::Unregister
                                << QByteArray();
    QTest::addRow("quit") << QByteArray(" quit ") << Command::Kind::Quit << QByteArray();
    // A line of nothing but DTMF characters (digits, *, #, A to D) is itself a Dtmf command.
    QTest::addRow("dtmf code") << QByteArray("*12#") << Command::Kind::Dtmf << QByteArray("*12#");
    QTest::addRow("dtmf letters") << QByteArray("12AD") << Command::Kind::Dtmf
                                  << QByteArray("12AD");
    // A blank inside the digits makes the line Invalid rather than two sequences.
    QTest::addRow("dtmf with blank inside")
        << QByteArray("12 34") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("webcam use 1") << QByteArray("webcam use 1") << Command::Kind::WebcamUse
                                  << QByteArray("1");
    // A negative index, or one too large for any integer type, is Invalid instead of being wrapped
    // into range.
    QTest::addRow("webcam use -1")
        << QByteArray("webcam use -1") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("webcam huge index")
        << QByteArray("webcam use 99999999999999999999") << Command::Kind::Invalid << QByteArray();
    // parsesCommands expects previewVisible only when the value is "show", so this row expects
    // false.
    QTest::addRow("pwindow hide") << QByteArray("pwindow hide") << Command::Kind::PreviewWindow
                                  << QByteArray("hide");
    QTest::addRow("pwindow sideways")
        << QByteArray("pwindow sideways") << Command::Kind::Invalid << QByteArray();
    // Command words are case-sensitive.
    QTest::addRow("upper case") << QByteArray("ANSWER") << Command::Kind::Invalid << QByteArray();
    // The explicit length of 14 keeps the NUL and the x after it in the line; a NUL anywhere makes
    // the command Invalid.
    QTest::addRow("zero byte") << QByteArray("call sip:a@b\0x", 14) << Command::Kind::Invalid
                               << QByteArray();
}

void TestEngineLogic::parsesCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(Command::Kind, kind);
    QFETCH(QByteArray, value);
    // The view is built with line.size() so an embedded NUL reaches the parser instead of ending
    // the text.
    const Command command = Engine::parseCommand(std::string_view(line.constData(), line.size()));
    QCOMPARE(command.kind, kind);
    switch (kind) {
    case Command::Kind::Register:
        QCOMPARE(QByteArray::fromStdString(command.identity), value);
        break;
    case Command::Kind::Call:
        QCOMPARE(QByteArray::fromStdString(command.address), value);
        QCOMPARE(command.audioOnly, line.contains("--audio-only"));
        break;
    case Command::Kind::Dtmf:
        QCOMPARE(QByteArray::fromStdString(command.digits), value);
        break;
    case Command::Kind::WebcamUse:
        QCOMPARE(QByteArray::number(command.webcamIndex), value);
        break;
    case Command::Kind::PreviewWindow:
        QCOMPARE(command.previewVisible, value == "show");
        break;
    case Command::Kind::Invalid:
        // Every Invalid result must carry an error text.
        QVERIFY(!command.error.empty());
        break;
    // Empty, Answer, Terminate, Unregister and Quit carry no value, so only their kind is checked.
    default:
        break;
    }
}

void TestEngineLogic::registerKeepsPasswordWithBlanks()
{
    // The identity and proxy are single words; everything after them, blanks included, is the
    // password.
    const Command command = Engine::parseCommand("register sip:7@pbx:5060 pbx:5060 open sesame");
    QCOMPARE(command.kind, Command::Kind::Register);
    QCOMPARE(command.proxy, std::string("pbx:5060"));
    QCOMPARE(command.password, std::string("open sesame"));
}

void TestEngineLogic::cutsLines()
{
    Engine::LineReader reader;
    reader.append("ans");
    // A line without its end yields nothing, and the bytes stay buffered for the next append.
    QVERIFY(!reader.takeLine());
    // CR LF and LF both end a line and the CR is not kept; "qu" stays buffered.
    reader.append("wer\r\n1234\nqu");
    QCOMPARE(reader.takeLine()->text, std::string("answer"));
    QCOMPARE(reader.takeLine()->text, std::string("1234"));
    QVERIFY(!reader.takeLine());
    // finish hands out the unterminated rest as a last line; before it, "qu" is held back.
    reader.finish();
    QCOMPARE(reader.takeLine()->text, std::string("qu"));
    QVERIFY(!reader.takeLine());
}

void TestEngineLogic::boundsOverlongLines()
{
    Engine::LineReader reader(100);
    // A million bytes without a line end, past the limit of 100, yield no line while they arrive.
    for (int i = 0; i < 1000; ++i) {
        reader.append(std::string(1000, 'x'));
        QVERIFY(!reader.takeLine());
    }
    reader.append("xx\nquit\n");
    const auto overlong = reader.takeLine();
    // Once its end arrives the overlong line comes out flagged and with its text dropped, and the
    // line after it is read normally, so the overlong input costs only that one line.
    QVERIFY(overlong && overlong->overlong);
    QVERIFY(overlong->text.empty());
    const auto next = reader.takeLine();
    QVERIFY(next && !next->overlong);
    QCOMPARE(next->text, std::string("quit"));
}

void TestEngineLogic::parsesOptions()
{
    // -V sets video, -a autoAnswer, -d takes a number and -c the configuration path.
    const auto options
        = Engine::parseEngineOptions({"-V", "-d", "0", "-c", "/tmp/linphonerc", "-a"});
    QVERIFY(options.error.empty());
    QVERIFY(options.video);
    QVERIFY(options.autoAnswer);
    QCOMPARE(options.configFile, std::string("/tmp/linphonerc"));
    // -d without a value, -d with a non-number and an unknown option each set error.
    QVERIFY(!Engine::parseEngineOptions({"-d"}).error.empty());
    QVERIFY(!Engine::parseEngineOptions({"-d", "x"}).error.empty());
    QVERIFY(!Engine::parseEngineOptions({"--fast"}).error.empty());
}

void TestEngineLogic::formatsIncomingCall_data()
{
    QTest::addColumn<QByteArray>("displayName");
    QTest::addColumn<QByteArray>("expected");
    // Only the display name part varies; the address and the fixed text after it are the same in
    // every row.
    const QByteArray tail = "<sip:101@10.0.0.5> is contacting you";
    QTest::addRow("no name") << QByteArray() << tail;
    QTest::addRow("plain name") << QByteArray("Door 1") << "\"Door 1\" " + tail;
    // Quotes and angle brackets are removed from the name so it cannot close the quoted part or
    // open an address.
    QTest::addRow("quotes and brackets dropped") << QByteArray("a\"b<c>") << "\"abc\" " + tail;
    // A name with a line break, one matching an engine word, or one that looks like a SIP address
    // is left out entirely, leaving only the address.
    QTest::addRow("line break cannot start a line") << QByteArray("x\r\nCall terminated") << tail;
    QTest::addRow("engine word hidden") << QByteArray("Ready") << tail;
    QTest::addRow("address hidden") << QByteArray("sip:999@1.2.3.4") << tail;
}

void TestEngineLogic::formatsIncomingCall()
{
    QFETCH(QByteArray, displayName);
    QFETCH(QByteArray, expected);
    const std::string line
        = Engine::OutputTexts::incomingCall(displayName.toStdString(), "sip:101@10.0.0.5");
    QCOMPARE(QByteArray::fromStdString(line), expected);
}

void TestEngineLogic::formatsCallerAddress_data()
{
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("expected");
    // Port 0 means no port is written.
    QTest::addRow("door by IP") << QByteArray("sip") << QByteArray("101")
                                << QByteArray("192.168.1.10") << 0
                                << QByteArray("sip:101@192.168.1.10");
    QTest::addRow("port kept") << QByteArray("sip") << QByteArray("101") << QByteArray("10.0.0.5")
                               << 5062 << QByteArray("sip:101@10.0.0.5:5062");
    // A valid host keeps its case; compare the row below where an engine word in the host is
    // lowered.
    QTest::addRow("host name case kept")
        << QByteArray("sip") << QByteArray("door-1.a_b") << QByteArray("Door1.Local") << 0
        << QByteArray("sip:door-1.a_b@Door1.Local");
    QTest::addRow("no user part") << QByteArray("sip") << QByteArray() << QByteArray("10.0.0.5")
                                  << 0 << QByteArray("sip:10.0.0.5");
    QTest::addRow("sips") << QByteArray("sips") << QByteArray("101") << QByteArray("10.0.0.5") << 0
                          << QByteArray("sips:101@10.0.0.5");
    // An IPv6 host is put in brackets so its colons are not read as the port separator.
    QTest::addRow("IPv6") << QByteArray("sip") << QByteArray("101") << QByteArray("fe80::1") << 5060
                          << QByteArray("sip:101@[fe80::1]:5060");
    // Characters a SIP user part allows, including ; ? / $ and the comma, are written as they are.
    QTest::addRow("user marks as they are")
        << QByteArray("sip") << QByteArray("+49(0)30-1;x=y?z/$,") << QByteArray("h") << 0
        << QByteArray("sip:+49(0)30-1;x=y?z/$,@h");
    // The at sign, angle bracket, blank, CR and LF are percent-encoded in upper-case hex, so the
    // user part cannot end the address or the line.
    QTest::addRow("at sign, bracket, blank, line break encoded")
        << QByteArray("sip") << QByteArray("a@b> c\r\nd") << QByteArray("h") << 0
        << QByteArray("sip:a%40b%3E%20c%0D%0Ad@h");
    QTest::addRow("non-ASCII encoded") << QByteArray("sip") << QByteArray("t\xc3\xbcr")
                                       << QByteArray("h") << 0 << QByteArray("sip:t%C3%BCr@h");
    // The first letter of each engine word is percent-encoded, R as %52 and C as %43, so the
    // output never contains the word itself.
    QTest::addRow("engine words broken up")
        << QByteArray("sip") << QByteArray("xReadyConnected.") << QByteArray("h") << 0
        << QByteArray("sip:x%52eady%43onnected.@h");
    // The cut falls after "Terminating", dropping " and more", and "..." marks it; the word left
    // at the end still has its T encoded.
    QTest::addRow("engine word after the cut")
        << QByteArray("sip") << QByteArray(53, '1') + "Terminating and more" << QByteArray("h") << 0
        << QByteArray(53, '1').prepend("sip:") + "%54erminating...@h";
    // The trailing blank would become the three-byte %20; the output ends at the 62 ones and "..."
    // instead of carrying part of an escape.
    QTest::addRow("cut not inside an escape")
        << QByteArray("sip") << QByteArray(62, '1') + " " << QByteArray("h") << 0
        << QByteArray(62, '1').prepend("sip:") + "...@h";
    // The host is lowered, so an engine word there no longer matches its capitalised form.
    QTest::addRow("host with an engine word in lower case")
        << QByteArray("sip") << QByteArray("101") << QByteArray("Connected.example") << 0
        << QByteArray("sip:101@connected.example");
    // A host with characters no host name has is replaced by "invalid".
    QTest::addRow("host that is no host")
        << QByteArray("sip") << QByteArray("101") << QByteArray("a b>Call terminated") << 0
        << QByteArray("sip:101@invalid");
}

void TestEngineLogic::formatsCallerAddress()
{
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(Engine::OutputTexts::callerAddress(
                 scheme.toStdString(), user.toStdString(), host.toStdString(), port)),
             expected);
}

void TestEngineLogic::screensSipDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("fault"); // empty: passes
    const QByteArray head = "INVITE sip:tivok@10.0.0.1 SIP/2.0\r\n"
                            "Via: SIP/2.0/UDP 10.0.0.5;branch=z9hG4bK1\r\n"
                            "From: \"Door\" <sip:101@10.0.0.5>;tag=1\r\n"
                            "To: <sip:tivok@10.0.0.1>\r\n"
                            "Call-ID: a\r\n"
                            "CSeq: 1 INVITE\r\n";
    const QByteArray body = "v=0\r\n";
    // Content-Length 5 is the exact size of "v=0\r\n".
    const QByteArray invite = head + "Content-Length: 5\r\n\r\n" + body;
    QTest::addRow("INVITE") << invite << QByteArray();
    QTest::addRow("response") << QByteArray("SIP/2.0 180 Ringing\r\nCall-ID: a\r\n\r\n")
                              << QByteArray();
    // Line ends before the start line are skipped, but a datagram of nothing else is a keep-alive
    // and is refused.
    QTest::addRow("line ends before the start line") << "\r\n\r\n" + invite << QByteArray();
    // The compact l: form counts as Content-Length, and line ends after the body are tolerated.
    QTest::addRow("compact Content-Length, blanks after the body") << head + "l: 5\r\n\r\n" + body
            + "\r\n" << QByteArray();
    QTest::addRow("no body, no Content-Length") << head + "\r\n" << QByteArray();
    // 485 n's make the From value, tag included, 512 bytes and it passes; 486 make it 513 and it
    // fails, so 512 is the largest accepted.
    QTest::addRow("address of 512 bytes")
        << QByteArray(invite).replace("\"Door\"", "\"" + QByteArray(485, 'n') + "\"")
        << QByteArray();
    // A comma, angle brackets and an escaped quote inside the quoted name must neither split the
    // address nor end the name early.
    QTest::addRow("quoted comma and bracket in a name")
        << QByteArray(invite).replace("\"Door\"", "\"a, <b>\\\" " + QByteArray(400, 'n') + "\"")
        << QByteArray();
    // A Contact of over 1100 bytes passes because each of its addresses is short; the bound is per
    // address, not per header.
    QTest::addRow("several short contacts") << QByteArray(invite).replace(
        "Call-ID", "Contact: " + QByteArray("<sip:a@b>, ").repeated(100) + "<sip:c@d>\r\nCall-ID")
                                            << QByteArray();
    QTest::addRow("keep-alive") << QByteArray("\r\n\r\n") << QByteArray("keep-alive");
    QTest::addRow("NUL in the body")
        << QByteArray(invite).replace("v=0", QByteArray("v\0x", 3)) << QByteArray("NUL");
    QTest::addRow("address of 513 bytes")
        << QByteArray(invite).replace("\"Door\"", "\"" + QByteArray(486, 'n') + "\"")
        << QByteArray("address longer");
    QTest::addRow("display name of 600 bytes")
        << QByteArray(invite).replace("\"Door\"", "\"" + QByteArray(600, 'n') + "\"")
        << QByteArray("address longer");
    // A folded To line still counts as one address, and an unquoted name counts toward its length.
    QTest::addRow("unquoted long name in a folded To")
        << QByteArray(invite).replace("To: ", "To:\r\n " + QByteArray(600, 'n') + " ")
        << QByteArray("address longer");
    QTest::addRow("long user part in a compact From")
        << QByteArray(invite).replace("From: \"Door\" <sip:101", "f: <sip:" + QByteArray(600, '1'))
        << QByteArray("address longer");
    QTest::addRow("long Request-URI")
        << QByteArray(invite).replace("sip:tivok@", "sip:" + QByteArray(600, 't') + "@")
        << QByteArray("address longer");
    // A 13000-byte header makes the datagram larger than the screen accepts.
    QTest::addRow("too large") << QByteArray(invite).replace(
        "Call-ID", "X: " + QByteArray(13000, 'x') + "\r\nCall-ID")
                               << QByteArray("larger");
    QTest::addRow("header part without end") << head << QByteArray("end of the header");
    // With bare LF line ends the CR LF CR LF that ends the header is never found.
    QTest::addRow("LF line ends") << QByteArray(invite).replace("\r\n", "\n")
                                  << QByteArray("end of the header");
    QTest::addRow("no start line") << "hello\r\n" + invite << QByteArray("start line");
    // INVITEINVITEINVITE is 18 characters, over the 16 the row name gives.
    QTest::addRow("method longer than 16")
        << QByteArray(invite).replace("INVITE sip", "INVITEINVITEINVITE sip")
        << QByteArray("start line");
    QTest::addRow("line without colon")
        << QByteArray(invite).replace("Call-ID: a", "Call-ID a") << QByteArray("no header field");
    // The compact f: form counts as a second From beside the long one.
    QTest::addRow("second From") << QByteArray(invite).replace("Call-ID", "f: <sip:x@y>\r\nCall-ID")
                                 << QByteArray("second From");
    QTest::addRow("body shorter") << QByteArray(invite).replace("Content-Length: 5",
                                                                "Content-Length: 500")
                                  << QByteArray("shorter");
    QTest::addRow("negative length")
        << QByteArray(invite).replace("Content-Length: 5", "Content-Length: -5")
        << QByteArray("no size");
    // Content-Length and its compact l: form together count as two lengths.
    QTest::addRow("two lengths") << QByteArray(invite).replace("Content-Length: 5",
                                                               "Content-Length: 5\r\nl: 5")
                                 << QByteArray("more than one");
    // Anything after the declared body is refused, so one datagram carries one message.
    QTest::addRow("bytes after the body") << invite + "INVITE sip:x SIP/2.0\r\n"
                                          << QByteArray("after the body");
    QTest::addRow("body without length")
        << head + "\r\n" + body << QByteArray("without Content-Length");
    // The body becomes "SIP/2.0 ", eight bytes, and Content-Length is set to 8 so the length fits
    // exactly; the datagram is refused only because the body starts like a further message.
    QTest::addRow("message start in the body")
        << QByteArray(invite)
               .replace("v=0\r\n", "SIP/2.0 ")
               .replace("Content-Length: 5", "Content-Length: 8")
        << QByteArray("further message");
}

void TestEngineLogic::screensSipDatagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, fault);
    const Engine::DatagramVerdict verdict
        = Engine::checkSipDatagram(std::string_view(datagram.constData(), datagram.size()));
    QCOMPARE(verdict.pass, fault.isEmpty());
    QVERIFY2(QByteArray(verdict.reason.data(), verdict.reason.size()).contains(fault),
             verdict.reason.data());
}

void TestEngineLogic::detectsDtmf_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("noise");
    QTest::addColumn<int>("toneMs");
    QTest::addColumn<int>("gapMs");
    // Amplitude is per sine and noise is the Gaussian spread per sample; the quiet row also
    // shortens tones and gaps to 60 ms.
    QTest::addRow("8 kHz, door code") << 8000 << 6000.0 << 0.0 << 100 << 100;
    QTest::addRow("8 kHz, quiet and short") << 8000 << 300.0 << 0.0 << 60 << 60;
    QTest::addRow("8 kHz, with noise") << 8000 << 4000.0 << 800.0 << 100 << 100;
    QTest::addRow("16 kHz") << 16000 << 6000.0 << 0.0 << 100 << 100;
    QTest::addRow("48 kHz") << 48000 << 6000.0 << 0.0 << 100 << 100;
}

void TestEngineLogic::detectsDtmf()
{
    QFETCH(int, rate);
    QFETCH(double, amplitude);
    QFETCH(double, noise);
    QFETCH(int, toneMs);
    QFETCH(int, gapMs);
    // 1 and 2 occur twice, so a digit must end in its gap before the same digit can count again.
    const std::string code = "1234*12#0AD9";
    // 200 ms of silence first, so the detector sees a quiet start before the first digit.
    std::vector<ToneSegment> tones {{0, 200}};
    for (const char digit : code) {
        tones.push_back({digit, toneMs});
        tones.push_back({0, gapMs});
    }
    QCOMPARE(QByteArray::fromStdString(detect(renderTones(tones, rate, amplitude, noise), rate)),
             QByteArray::fromStdString(code));
}

void TestEngineLogic::ignoresWhatIsNotDtmf_data()
{
    QTest::addColumn<int>("kind");
    // The values are the case numbers of the switch in ignoresWhatIsNotDtmf.
    QTest::addRow("silence") << 0;
    QTest::addRow("white noise") << 1;
    QTest::addRow("single 697 Hz tone") << 2;
    QTest::addRow("tone shorter than 40 ms") << 3;
}

void TestEngineLogic::ignoresWhatIsNotDtmf()
{
    QFETCH(int, kind);
    const int rate = 8000;
    std::vector<std::int16_t> samples;
    switch (kind) {
    case 0:
        samples.assign(rate, 0);
        break;
    case 1:
        // Two seconds of noise alone with a spread of 5000.
        samples = renderTones({{0, 2000}}, rate, 0.0, 5000.0);
        break;
    case 2:
        // A row tone without its column partner is no DTMF digit.
        for (int n = 0; n < rate; ++n)
            samples.push_back(std::int16_t(8000 * std::sin(2 * std::numbers::pi * 697 * n / rate)));
        break;
    case 3:
        // A 20 ms '5' stays under the 40 ms minimum the row name gives.
        samples = renderTones({{0, 100}, {'5', 20}, {0, 100}}, rate, 6000.0);
        break;
    }
    QCOMPARE(QByteArray::fromStdString(detect(samples, rate)), QByteArray());
}

void TestEngineLogic::spacesDtmfDigits()
{
    using Clock = Engine::DtmfSchedule::Clock;
    Engine::DtmfSchedule schedule;
    const Clock::time_point start = Clock::now();
    // A schedule with nothing added counts as drained from the start.
    QVERIFY(schedule.drained(start));
    // Digits from separate add calls queue as one sequence, "12#".
    schedule.add("12");
    schedule.add("#");
    QVERIFY(!schedule.drained(start));
    // The first digit is due at once.
    QCOMPARE(schedule.next(start).value_or(0), '1');
    // Until spacing has passed since '1' nothing is due; the check relies on spacing being longer
    // than 100 ms.
    QVERIFY(!schedule.next(start + std::chrono::milliseconds(100)));
    // Each later digit is due exactly spacing after the one before.
    QCOMPARE(schedule.next(start + Engine::DtmfSchedule::spacing).value_or(0), '2');
    const Clock::time_point last = start + 2 * Engine::DtmfSchedule::spacing;
    QCOMPARE(schedule.next(last).value_or(0), '#');
    // pending turns false once every digit is handed out, but drained stays false until one
    // spacing after the last digit, so the last tone keeps its time before the schedule counts as
    // finished.
    QVERIFY(!schedule.pending());
    QVERIFY(!schedule.drained(last));
    QVERIFY(schedule.drained(last + Engine::DtmfSchedule::spacing));
}

QTEST_GUILESS_MAIN(TestEngineLogic)
#include "tst_enginelogic.moc"
