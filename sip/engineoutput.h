// Turns the engine's raw output, as it arrives tick by tick, into the texts
// that are evaluated: prompts and line breaks become blanks, so a tick's
// output is one text. A tick is one burst of output read together, or a
// quiet slice in which nothing came while a line was held.
//
// A line the engine has not finished when a tick reads it is held back until
// its line end arrives, so that a message cut by a tick boundary is still
// recognised whole. A prompt is never held, and a held line that gets no end
// within MaxHeldTicks ticks goes out as it is: nothing is stuck for good.
// Evaluated output is not kept: only the held-back part stays in memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

class EngineOutputAssembler
{
public:
    // The bytes read in one tick (possibly none); returns the text to
    // evaluate, empty when there is nothing this tick.
    QString tick(const QByteArray &bytes);
    // Everything still held, for the engine's last output.
    QString flush();

    bool holding() const { return !m_held.isEmpty(); }

    // Replaces every prompt (in any letter case) and every line break by a
    // blank.
    static QString flatten(const QString &text);

    // A held line longer than this goes out at once.
    static constexpr qsizetype MaxHeld = 64 * 1024;
    // Ticks a held line waits for its end (one second of engine time).
    static constexpr int MaxHeldTicks = 5;

private:
    QStringDecoder m_decoder {QStringDecoder::Utf8};
    QString m_held;
    int m_heldTicks = 0;
};
