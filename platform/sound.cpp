/*
 * Both sounds go through one shared QSoundEffect: play() checks that the file exists and an output
 * device is present, stops whatever plays, then starts the new source. The beep is synthesised
 * once into a temporary WAV file that stays for the rest of the run.
 */
#include "sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

bool haveOutputDevice()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// A mono 16-bit WAV of a sine tone, written once to a temporary file that
// QSoundEffect can load.
QString beepFile()
{
    static std::unique_ptr<QTemporaryFile> file;
    if (file)
        return file->fileName();
    constexpr int rate = 22050;
    // 11025 samples of 16 bits, 22050 bytes of data.
    constexpr int samples = rate / 2; // 500 ms
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        // Short fades at both ends keep the tone free of clicks.
        const double fade = std::min({1.0, i / 200.0, (samples - i) / 200.0});
        const auto v = qint16(std::sin(2 * M_PI * 400 * i / rate) * 12000 * fade);
        pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    auto le32 = [](quint32 v) {
        const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    auto le16 = [](quint16 v) {
        const char bytes[] = {char(v), char(v >> 8)};
        return QByteArray(bytes, 2);
    };
    // A 44-byte PCM header: the RIFF size is the 36 header bytes after it plus the data, with byte
    // rate 44100 and block align 2 for mono 16-bit.
    QByteArray wav = QByteArray("RIFF") + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1)
        + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(pcm.size())
        + pcm;
    file = std::make_unique<QTemporaryFile>(QStringLiteral("tivok-beep-XXXXXX.wav"));
    if (!file->open()) {
        // Dropping the file lets a later call try again; this one plays nothing.
        file.reset();
        return {};
    }
    file->write(wav);
    file->flush();
    return file->fileName();
}

QSoundEffect *effect()
{
    static QSoundEffect *sound = nullptr;
    if (!sound)
        sound = new QSoundEffect(QCoreApplication::instance());
    return sound;
}

void play(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || !haveOutputDevice())
        return;
    QSoundEffect *sound = effect();
    sound->stop();
    sound->setSource(QUrl::fromLocalFile(path));
    sound->play();
}

} // namespace

namespace Sound {

void beep()
{
    play(beepFile());
}

void playFile(const QString &path)
{
    play(path);
}

void stop()
{
    if (haveOutputDevice())
        effect()->stop();
}

} // namespace Sound
