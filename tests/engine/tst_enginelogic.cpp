// The engine's pure parts: command parsing, line cutting, output texts and
// the DTMF tone detector.

#include "commandparser.h"
#include "dtmfdetector.h"
#include "dtmfschedule.h"
#include "engineoptions.h"
#include "linereader.h"
#include "outputtexts.h"

#include <QtTest>

#include <cmath>
#include <numbers>
#include <random>

using Engine::Command;

Q_DECLARE_METATYPE(Command::Kind)

namespace {

struct ToneSegment
{
    char digit; // 0: silence
    int milliseconds;
};

// Renders DTMF digits as the pair of sines each stands for.
std::vector<std::int16_t> renderTones(const std::vector<ToneSegment> &tones, int rate,
                                      double amplitude, double noise = 0.0)
{
    static const char *rows = "123A456B789C*0#D";
    const double rowHz[] = {697, 770, 852, 941};
    const double columnHz[] = {1209, 1336, 1477, 1633};
    std::mt19937 random(42);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<std::int16_t> samples;
    for (const ToneSegment &tone : tones) {
        const int count = rate * tone.milliseconds / 1000;
        const char *position = tone.digit ? std::strchr(rows, tone.digit) : nullptr;
        for (int n = 0; n < count; ++n) {
            double value = noise * gauss(random);
            if (position) {
                const int index = int(position - rows);
                const double t = double(n) / rate;
                value += amplitude
                    * (std::sin(2 * std::numbers::pi * rowHz[index / 4] * t)
                       + std::sin(2 * std::numbers::pi * columnHz[index % 4] * t));
            }
            samples.push_back(std::int16_t(std::clamp(value, -32768.0, 32767.0)));
        }
    }
    return samples;
}

std::string detect(const std::vector<std::int16_t> &samples, int rate, std::size_t chunk = 160)
{
    Engine::DtmfDetector detector(rate);
    std::string digits;
    for (std::size_t i = 0; i < samples.size(); i += chunk)
        digits += detector.process(samples.data() + i, std::min(chunk, samples.size() - i));
    return digits;
}

} // namespace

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
    QTest::addRow("blanks") << QByteArray("  \t ") << Command::Kind::Empty << QByteArray();
    QTest::addRow("register") << QByteArray("register sip:101@10.0.0.1:5060 10.0.0.1:5060 pw")
                              << Command::Kind::Register << QByteArray("sip:101@10.0.0.1:5060");
    QTest::addRow("register, empty password")
        << QByteArray("register sip:101@h:5060 h:5060 ") << Command::Kind::Register
        << QByteArray("sip:101@h:5060");
    QTest::addRow("register, no sip identity")
        << QByteArray("register 101@h h pw") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("call by number")
        << QByteArray("call 101@10.0.0.1") << Command::Kind::Call << QByteArray("101@10.0.0.1");
    QTest::addRow("call peer") << QByteArray("call Tivok@192.168.1.20 --audio-only")
                               << Command::Kind::Call << QByteArray("Tivok@192.168.1.20");
    QTest::addRow("answer") << QByteArray("answer") << Command::Kind::Answer << QByteArray();
    QTest::addRow("answer with CR")
        << QByteArray("answer\r") << Command::Kind::Answer << QByteArray();
    QTest::addRow("terminate") << QByteArray("terminate") << Command::Kind::Terminate
                               << QByteArray();
    QTest::addRow("unregister") << QByteArray("unregister") << Command::Kind::Unregister
                                << QByteArray();
    QTest::addRow("quit") << QByteArray(" quit ") << Command::Kind::Quit << QByteArray();
    QTest::addRow("dtmf code") << QByteArray("*12#") << Command::Kind::Dtmf << QByteArray("*12#");
    QTest::addRow("dtmf letters") << QByteArray("12AD") << Command::Kind::Dtmf
                                  << QByteArray("12AD");
    QTest::addRow("dtmf with blank inside")
        << QByteArray("12 34") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("webcam use 1") << QByteArray("webcam use 1") << Command::Kind::WebcamUse
                                  << QByteArray("1");
    QTest::addRow("webcam use -1")
        << QByteArray("webcam use -1") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("webcam huge index")
        << QByteArray("webcam use 99999999999999999999") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("pwindow hide") << QByteArray("pwindow hide") << Command::Kind::PreviewWindow
                                  << QByteArray("hide");
    QTest::addRow("pwindow sideways")
        << QByteArray("pwindow sideways") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("upper case") << QByteArray("ANSWER") << Command::Kind::Invalid << QByteArray();
    QTest::addRow("zero byte") << QByteArray("call sip:a@b\0x", 14) << Command::Kind::Invalid
                               << QByteArray();
}

void TestEngineLogic::parsesCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(Command::Kind, kind);
    QFETCH(QByteArray, value);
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
        QVERIFY(!command.error.empty());
        break;
    default:
        break;
    }
}

void TestEngineLogic::registerKeepsPasswordWithBlanks()
{
    const Command command = Engine::parseCommand("register sip:7@pbx:5060 pbx:5060 open sesame");
    QCOMPARE(command.kind, Command::Kind::Register);
    QCOMPARE(command.proxy, std::string("pbx:5060"));
    QCOMPARE(command.password, std::string("open sesame"));
}

void TestEngineLogic::cutsLines()
{
    Engine::LineReader reader;
    reader.append("ans");
    QVERIFY(!reader.takeLine());
    reader.append("wer\r\n1234\nqu");
    QCOMPARE(reader.takeLine()->text, std::string("answer"));
    QCOMPARE(reader.takeLine()->text, std::string("1234"));
    QVERIFY(!reader.takeLine());
    reader.finish();
    QCOMPARE(reader.takeLine()->text, std::string("qu"));
    QVERIFY(!reader.takeLine());
}

void TestEngineLogic::boundsOverlongLines()
{
    Engine::LineReader reader(100);
    for (int i = 0; i < 1000; ++i) {
        reader.append(std::string(1000, 'x'));
        QVERIFY(!reader.takeLine());
    }
    reader.append("xx\nquit\n");
    const auto overlong = reader.takeLine();
    QVERIFY(overlong && overlong->overlong);
    QVERIFY(overlong->text.empty());
    const auto next = reader.takeLine();
    QVERIFY(next && !next->overlong);
    QCOMPARE(next->text, std::string("quit"));
}

void TestEngineLogic::parsesOptions()
{
    const auto options
        = Engine::parseEngineOptions({"-V", "-d", "0", "-c", "/tmp/linphonerc", "-a"});
    QVERIFY(options.error.empty());
    QVERIFY(options.video);
    QVERIFY(options.autoAnswer);
    QCOMPARE(options.configFile, std::string("/tmp/linphonerc"));
    QVERIFY(!Engine::parseEngineOptions({"-d"}).error.empty());
    QVERIFY(!Engine::parseEngineOptions({"-d", "x"}).error.empty());
    QVERIFY(!Engine::parseEngineOptions({"--fast"}).error.empty());
}

void TestEngineLogic::formatsIncomingCall_data()
{
    QTest::addColumn<QByteArray>("displayName");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray tail = "<sip:101@10.0.0.5> is contacting you";
    QTest::addRow("no name") << QByteArray() << tail;
    QTest::addRow("plain name") << QByteArray("Door 1") << "\"Door 1\" " + tail;
    QTest::addRow("quotes and brackets dropped") << QByteArray("a\"b<c>") << "\"abc\" " + tail;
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

void TestEngineLogic::detectsDtmf_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("noise");
    QTest::addColumn<int>("toneMs");
    QTest::addColumn<int>("gapMs");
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
    const std::string code = "1234*12#0AD9";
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
        samples = renderTones({{0, 2000}}, rate, 0.0, 5000.0);
        break;
    case 2:
        for (int n = 0; n < rate; ++n)
            samples.push_back(std::int16_t(8000 * std::sin(2 * std::numbers::pi * 697 * n / rate)));
        break;
    case 3:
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
    QVERIFY(schedule.drained(start));
    schedule.add("12");
    schedule.add("#");
    QVERIFY(!schedule.drained(start));
    QCOMPARE(schedule.next(start).value_or(0), '1');
    QVERIFY(!schedule.next(start + std::chrono::milliseconds(100)));
    QCOMPARE(schedule.next(start + Engine::DtmfSchedule::spacing).value_or(0), '2');
    const Clock::time_point last = start + 2 * Engine::DtmfSchedule::spacing;
    QCOMPARE(schedule.next(last).value_or(0), '#');
    QVERIFY(!schedule.pending());
    QVERIFY(!schedule.drained(last));
    QVERIFY(schedule.drained(last + Engine::DtmfSchedule::spacing));
}

QTEST_GUILESS_MAIN(TestEngineLogic)
#include "tst_enginelogic.moc"
