// The engine's output as the program reads it: the caller parser, the
// evaluation of a tick's text into events, the assembly of ticks and the
// log rules of the engine traffic.

#include "sip/callerparser.h"
#include "sip/enginelog.h"
#include "sip/engineoutput.h"
#include "sip/responseevaluation.h"

#include <QtTest>

using Kinds = QList<EngineEvent::Kind>;
// Registered so a list of kinds can be a QTest data column and be compared with QTEST.
Q_DECLARE_METATYPE(Kinds)

namespace {

// Keeps only the kinds, in order, so table rows can state the expected events without their texts.
Kinds kindsOf(const QList<EngineEvent> &events)
{
    Kinds kinds;
    for (const EngineEvent &event : events)
        kinds.append(event.kind);
    return kinds;
}

} // namespace

// Checks the parts that turn engine output into events and log lines: caller parsing, evaluation
// of one tick's text, joining bytes from several ticks into texts, and the log filters.
class TestEngineEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void callerParser_data();
    void callerParser();
    void evaluation_data();
    void evaluation();
    void evaluationCarriesTexts();
    void incomingCallNeedsListener();
    void ticks_data();
    void ticks();
    void tickHeldLineGoesOutWhenNothingFollows();
    void lineEndAfterSeveralTicks();
    void evaluatedOutputIsNotKept();
    void controlLogFilter_data();
    void controlLogFilter();
    void commandLogText_data();
    void commandLogText();
    void outputLine_data();
    void outputLine();
};

// The number runs from the first 'sip:' to the first '@', which must come after it. The address
// runs from the '@' to the first '>', or else to ' is'. The full string joins both with '@' and is
// given only when both parts are found.
void TestEngineEvaluation::callerParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phoneNumber");
    QTest::addColumn<QString>("ipAddress");
    QTest::addColumn<QString>("fullString");

    QTest::addRow("plain address") << "sip:101@10.0.0.5 is contacting you"
                                   << "101"
                                   << "10.0.0.5"
                                   << "101@10.0.0.5";
    QTest::addRow("display name, angle brackets")
        << "\"Door 1\" <sip:101@10.0.0.5> is contacting you"
        << "101"
        << "10.0.0.5"
        << "101@10.0.0.5";
    // A port stays part of the address, because the cut is at '>' or ' is', not at ':'.
    QTest::addRow("address with a port") << "sip:101@10.0.0.5:5060 is contacting you"
                                         << "101"
                                         << "10.0.0.5:5060"
                                         << "101@10.0.0.5:5060";
    // Without an end mark the number is still given, but the address and full string stay empty.
    QTest::addRow("neither > nor ' is'") << "sip:101@10.0.0.5 contacting you"
                                         << "101"
                                         << ""
                                         << "";
    QTest::addRow("no sip:") << "101@10.0.0.5 is contacting you"
                             << ""
                             << ""
                             << "";
    QTest::addRow("no @") << "sip:101 is contacting you"
                          << ""
                          << ""
                          << "";
    QTest::addRow("@ before sip:") << "a@b <sip:101@10.0.0.5> is contacting you"
                                   << ""
                                   << ""
                                   << "";
    // An empty number counts as not found, and the address is dropped with it.
    QTest::addRow("empty user") << "<sip:@10.0.0.5> is contacting you"
                                << ""
                                << ""
                                << "";
    // An earlier registration line of the same tick decides the cut.
    QTest::addRow("earlier line of the same tick")
        << "Registration on sip:10.0.0.1 successful. <sip:101@10.0.0.5> is contacting you"
        << "10.0.0.1 successful. <sip:101"
        << "10.0.0.5"
        << "10.0.0.1 successful. <sip:101@10.0.0.5";
    // The first '>' is taken as the end mark even though it stands before the '@', so no address
    // comes out although ' is' follows.
    QTest::addRow("end mark before the @") << "x> sip:101@10.0.0.5 is contacting you"
                                           << "101"
                                           << ""
                                           << "";
    QTest::addRow("empty text") << ""
                                << ""
                                << ""
                                << "";
}

// The three parts are compared one by one, so a failing row shows which cut went wrong.
void TestEngineEvaluation::callerParser()
{
    QFETCH(QString, text);
    const TIncommingPhoneNumber number = GetCallNumberRinging(text);
    QTEST(number.PhoneNumber, "phoneNumber");
    QTEST(number.IPAddress, "ipAddress");
    QTEST(number.FullString, "fullString");
}

// Messages are found as substrings of the tick's text, with letter case counting. The events come
// in a fixed table order that does not follow their order in the text.
void TestEngineEvaluation::evaluation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kinds>("events");

    using E = EngineEvent;
    // Blanks around a message, as left by prompts and line ends, do not stop it from being found.
    QTest::addRow("ready") << " Ready " << Kinds {E::InitializationSuccesful};
    QTest::addRow("connected") << "Connected. " << Kinds {E::CallConnected};
    QTest::addRow("answered by") << "Call answered by <sip:101@10.0.0.5> "
                                 << Kinds {E::CallConnected};
    QTest::addRow("port error") << "Could not start UDP transport on port 5060, maybe this port "
                                   "is already used."
                                << Kinds {E::OpenPortError};
    QTest::addRow("call terminated") << "Call terminated " << Kinds {E::CallTerminated};
    QTest::addRow("incoming call")
        << "<sip:101@10.0.0.5> is contacting you " << Kinds {E::IncomingCall};
    QTest::addRow("registered") << "Registration on sip:10.0.0.1:5060 successful. "
                                << Kinds {E::Registered};
    QTest::addRow("forbidden") << "Registration on sip:10.0.0.1:5060 failed: Forbidden "
                               << Kinds {E::RegisterAuthenticateError};
    QTest::addRow("timeout") << "Registration on sip:10.0.0.1:5060 failed: timeout "
                             << Kinds {E::RegisterTimeout};
    // 'Unregistration on' holds 'registration on' only in lower case, so the case-sensitive match
    // raises no Registered here.
    QTest::addRow("unregistered: no registration event")
        << "Unregistration on sip:10.0.0.1:5060 done. " << Kinds {E::Unregistered};
    QTest::addRow("terminating") << "Terminating... " << Kinds {E::LinphoneTerminating};
    QTest::addRow("call ended") << "Call ended " << Kinds {E::LinphoneCallEnded};
    QTest::addRow("nothing known") << "linphonec> help " << Kinds {};
    // The same messages in the wrong letter case raise nothing at all.
    QTest::addRow("letter case counts") << "ready connected. call ended" << Kinds {};
    // 'successful' alone is not a registration; the text must also hold 'Registration on'.
    QTest::addRow("successful without Registration on") << "Operation successful." << Kinds {};

    // One tick's text holding several messages raises them in table order,
    // whatever their order in the text.
    QTest::addRow("several, in table order")
        << "Call ended Terminating... Unregistration on sip:a done. Ready Connected."
        << Kinds {E::CallConnected, E::InitializationSuccesful, E::Unregistered,
                  E::LinphoneTerminating, E::LinphoneCallEnded};
    // The three outcomes come as Registered, RegisterAuthenticateError, RegisterTimeout, although
    // the text gives the timeout first.
    QTest::addRow("every registration result of a text")
        << "Registration on sip:a failed: timeout Registration on sip:a successful. "
           "Registration on sip:a failed: Forbidden"
        << Kinds {E::Registered, E::RegisterAuthenticateError, E::RegisterTimeout};
    // Table order puts CallTerminated before IncomingCall, so a listener sees the end of the call
    // before the call itself.
    QTest::addRow("call, then its end in one tick")
        << "\"Door\" <sip:101@10.0.0.5> is contacting you Call terminated"
        << Kinds {E::CallTerminated, E::IncomingCall};
    // Each of the eleven kinds appears once, which gives the whole table order. The port text
    // matches even though it is cut after the port number.
    QTest::addRow("all eleven")
        << "Connected. Ready Could not start UDP transport on port 1 Call terminated "
           "<sip:1@h> is contacting you Registration on x successful. failed: Forbidden "
           "failed: timeout Unregistration on x done. Terminating... Call ended"
        << Kinds {E::CallConnected,
                  E::InitializationSuccesful,
                  E::OpenPortError,
                  E::CallTerminated,
                  E::IncomingCall,
                  E::Registered,
                  E::RegisterAuthenticateError,
                  E::RegisterTimeout,
                  E::Unregistered,
                  E::LinphoneTerminating,
                  E::LinphoneCallEnded};
}

// With true as the second argument, IncomingCall events are raised; incomingCallNeedsListener
// covers the case false.
void TestEngineEvaluation::evaluation()
{
    QFETCH(QString, text);
    QTEST(kindsOf(evaluateEngineOutput(text, true)), "events");
}

// OpenPortError carries the tick's whole text, the caller's part included, while IncomingCall
// carries the parsed caller. Both come from one text, port error first.
void TestEngineEvaluation::evaluationCarriesTexts()
{
    const QString text = QStringLiteral(
        "Could not start UDP transport on port 5060  \"D\" <sip:101@10.0.0.5> is contacting you");
    const QList<EngineEvent> events = evaluateEngineOutput(text, true);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].kind, EngineEvent::OpenPortError);
    QCOMPARE(events[0].text, text);
    QCOMPARE(events[1].kind, EngineEvent::IncomingCall);
    QCOMPARE(events[1].caller.PhoneNumber, QStringLiteral("101"));
    QCOMPARE(events[1].caller.IPAddress, QStringLiteral("10.0.0.5"));
    QCOMPARE(events[1].caller.FullString, QStringLiteral("101@10.0.0.5"));
}

// With false the incoming call is left out, but the other messages of the same text are still
// raised.
void TestEngineEvaluation::incomingCallNeedsListener()
{
    const QString text = QStringLiteral("<sip:101@10.0.0.5> is contacting you Call ended");
    QCOMPARE(kindsOf(evaluateEngineOutput(text, false)), Kinds {EngineEvent::LinphoneCallEnded});
}

// Each row's chunks go to tick() in turn; the expected texts are its non-empty results.
void TestEngineEvaluation::ticks_data()
{
    QTest::addColumn<QList<QByteArray>>("ticks");
    QTest::addColumn<QStringList>("texts");

    QTest::addRow("one line") << QList<QByteArray> {"Ready\n"} << QStringList {"Ready "};
    // A prompt 'linphonec> ', in any letter case, becomes two blanks and a line end one blank. So
    // 'Ready\r\nLINPHONEC> Call ended' gives three blanks between the two messages.
    QTest::addRow("prompt and line ends become blanks")
        << QList<QByteArray> {"linphonec> Ready\r\nLINPHONEC> Call ended\nlinphonec> "}
        << QStringList {"  Ready   Call ended   "};
    // A prompt ends the output like a line end, so it is not held for a later tick.
    QTest::addRow("a lone prompt goes out at once")
        << QList<QByteArray> {"linphonec> "} << QStringList {"  "};
    // The registration line is cut by the tick boundary; it is evaluated
    // whole once its end has arrived.
    QTest::addRow("registration line split over two ticks")
        << QList<QByteArray> {"Ready\nRegistration on sip:127.0.0.1:5060 succ",
                              "essful.\nlinphonec> "}
        << QStringList {"Ready ", "Registration on sip:127.0.0.1:5060 successful.   "};
    // The bytes of one character come in two ticks; they are decoded together, so the character is
    // not broken in two.
    QTest::addRow("UTF-8 character split over two ticks")
        << QList<QByteArray> {"\"Dv\xC5", "\x99\xC3\xAD\" <sip:1@h> is contacting you\n"}
        << QStringList {"\"Dvří\" <sip:1@h> is contacting you "};
    // The zero byte is removed without leaving a blank, so the word comes back whole.
    QTest::addRow("zero bytes dropped")
        << QList<QByteArray> {QByteArray("Rea\0dy\n", 7)} << QStringList {"Ready "};
    // Empty ticks give empty texts, which the test does not record.
    QTest::addRow("nothing, nothing") << QList<QByteArray> {"", ""} << QStringList {};
}

void TestEngineEvaluation::ticks()
{
    QFETCH(QList<QByteArray>, ticks);
    EngineOutputAssembler assembler;
    QStringList texts;
    for (const QByteArray &bytes : ticks) {
        const QString text = assembler.tick(bytes);
        if (!text.isEmpty())
            texts.append(text);
    }
    // Every row ends with a line end or a prompt, so after the last chunk nothing may be left
    // held.
    QVERIFY(!assembler.holding());
    QTEST(texts, "texts");
}

void TestEngineEvaluation::tickHeldLineGoesOutWhenNothingFollows()
{
    EngineOutputAssembler assembler;
    // The complete line goes out with its line end as a blank; the unfinished registration line is
    // kept back.
    QCOMPARE(assembler.tick("Call ended\nRegistration on sip:x"), QStringLiteral("Call ended "));
    QVERIFY(assembler.holding());
    // The unfinished line waits for its end ...
    for (int tick = 1; tick < EngineOutputAssembler::MaxHeldTicks; ++tick) {
        // Ticks 1 to MaxHeldTicks - 1 return nothing, even tick 2, which adds ' succ' without a
        // line end.
        QCOMPARE(assembler.tick(tick == 2 ? QByteArray(" succ") : QByteArray()), QString());
        QVERIFY(assembler.holding());
    }
    // ... but not for ever: then it goes out as it is.
    QCOMPARE(assembler.tick(QByteArray()), QStringLiteral("Registration on sip:x succ"));
    // The release came on tick MaxHeldTicks counted from the tick that brought the line, with no
    // blank added since no line end came, and nothing is left held.
    QVERIFY(!assembler.holding());
    // Once released, the text is not sent a second time.
    QCOMPARE(assembler.tick(QByteArray()), QString());
}

void TestEngineEvaluation::lineEndAfterSeveralTicks()
{
    EngineOutputAssembler assembler;
    // A few empty ticks in between do not release the part. When the line end comes, it is joined
    // with the rest, and the prompt after it adds two blanks.
    QCOMPARE(assembler.tick("<sip:101@10.0.0.5> is cont"), QString());
    QCOMPARE(assembler.tick(QByteArray()), QString());
    QCOMPARE(assembler.tick(QByteArray()), QString());
    QCOMPARE(assembler.tick("acting you\nlinphonec> "),
             QStringLiteral("<sip:101@10.0.0.5> is contacting you   "));
    QVERIFY(!assembler.holding());
}

void TestEngineEvaluation::evaluatedOutputIsNotKept()
{
    EngineOutputAssembler assembler;
    const QByteArray line = "Registration on sip:127.0.0.1 successful.\n";
    // Each complete line comes back alone, 10000 times, so evaluated text is not carried into
    // later ticks.
    for (int i = 0; i < 10000; ++i)
        QCOMPARE(assembler.tick(line),
                 QStringLiteral("Registration on sip:127.0.0.1 successful. "));
    QVERIFY(!assembler.holding());
    // An endless line is not held without bound.
    const QByteArray huge(EngineOutputAssembler::MaxHeld + 1, 'x');
    // A line of MaxHeld + 1 bytes with no end goes out whole in the same tick instead of being
    // held.
    QCOMPARE(assembler.tick(huge).size(), huge.size());
    QVERIFY(!assembler.holding());
}

// Successful registrations in the engine's traffic are dropped while failures stay. Any other line
// gets 'INFO: ' in front unless it already begins with it.
void TestEngineEvaluation::controlLogFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged"); // "-": dropped

    QTest::addRow("engine output passes") << "INFO: SIP_to_Tivok:  Ready "
                                          << "INFO: SIP_to_Tivok:  Ready ";
    QTest::addRow("command passes") << "INFO: Tivok_to_SIP: answer"
                                    << "INFO: Tivok_to_SIP: answer";
    QTest::addRow("re-registration dropped")
        << "INFO: SIP_to_Tivok: Registration on sip:10.0.0.1 successful."
        << "-";
    QTest::addRow("registration failure kept")
        << "INFO: SIP_to_Tivok: Registration on sip:10.0.0.1 failed: timeout"
        << "INFO: SIP_to_Tivok: Registration on sip:10.0.0.1 failed: timeout";
    QTest::addRow("own message gets INFO") << "Starting linphone thread."
                                           << "INFO: Starting linphone thread.";
    QTest::addRow("errors too") << "ERROR: exception could not start linphonec"
                                << "INFO: ERROR: exception could not start linphonec";
    // Without the SIP_to_Tivok prefix a registration text is not engine traffic and is kept.
    QTest::addRow("successful registration outside traffic") << "Registration successful"
                                                             << "INFO: Registration successful";
}

void TestEngineEvaluation::controlLogFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    // An empty optional means dropped; value_or turns it into '-' to compare with the table.
    const std::optional<QString> line = EngineLog::controlLine(text);
    QCOMPARE(line.value_or(QStringLiteral("-")), logged);
}

void TestEngineEvaluation::commandLogText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("logged");
    // The part after the proxy address, the password, is removed and the blank before it kept.
    // Other commands and an empty line are logged as they are.
    QTest::addRow("register loses its password")
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 s3cret"
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 ";
    QTest::addRow("register with an empty password")
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 "
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 ";
    QTest::addRow("other commands whole") << "call 101@10.0.0.1 --audio-only"
                                          << "call 101@10.0.0.1 --audio-only";
    QTest::addRow("empty line") << ""
                                << "";
}

void TestEngineEvaluation::commandLogText()
{
    QFETCH(QString, command);
    QTEST(EngineLog::commandLogText(command), "logged");
}

// outputLine drops texts shorter than six characters, such as a lone prompt's blank or 'Ready'
// with five, and puts 'INFO: SIP_to_Tivok: ' in front of the others.
void TestEngineEvaluation::outputLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::addRow("lone prompt") << " "
                                 << "-";
    QTest::addRow("five characters") << "Ready"
                                     << "-";
    QTest::addRow("six characters") << "Ready "
                                    << "INFO: SIP_to_Tivok: Ready ";
}

void TestEngineEvaluation::outputLine()
{
    QFETCH(QString, text);
    QTEST(EngineLog::outputLine(text).value_or(QStringLiteral("-")), "logged");
}

// No widgets are needed, so a core application is enough.
QTEST_GUILESS_MAIN(TestEngineEvaluation)
#include "tst_engineevaluation.moc"
