#include "engineoutput.h"

#include <QRegularExpression>

namespace {

// True when the text holds nothing but prompts and white space.
bool onlyPrompts(const QString &text)
{
    return EngineOutputAssembler::flatten(text).trimmed().isEmpty();
}

} // namespace

QString EngineOutputAssembler::flatten(const QString &text)
{
    static const QRegularExpression prompt(QStringLiteral("linphonec>"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(prompt, QStringLiteral(" "));
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return result;
}

QString EngineOutputAssembler::tick(const QByteArray &bytes)
{
    QString fresh = m_decoder.decode(bytes);
    // A zero byte would end the text in some of the places it goes (the log
    // file, the diagnostics window); it carries no message.
    fresh.remove(QChar(0));

    QString text = m_held + fresh;
    m_held.clear();
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    const QString tail = text.mid(lastBreak + 1);
    bool hold = !tail.isEmpty() && !onlyPrompts(tail) && tail.size() <= MaxHeld;
    if (hold) {
        // A line that starts in this tick, or the same line still unfinished.
        m_heldTicks = lastBreak >= 0 ? 1 : m_heldTicks + 1;
        hold = m_heldTicks <= MaxHeldTicks;
    }
    if (hold) {
        m_held = tail;
        text.truncate(lastBreak + 1);
    } else {
        m_heldTicks = 0;
    }
    return text.isEmpty() ? QString() : flatten(text);
}

QString EngineOutputAssembler::flush()
{
    const QString text = m_held;
    m_held.clear();
    m_heldTicks = 0;
    return text.isEmpty() ? QString() : flatten(text);
}
