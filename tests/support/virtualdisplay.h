// An X display of a test's own (Xvfb) and the tools that act on it like a
// user: xdotool for windows, keys and clicks, ImageMagick's import for
// screenshots. The real program runs on it as it would on a desktop.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Whether Xvfb and the tools needed are installed.
    static bool toolsAvailable();
    bool start(const QString &geometry = QStringLiteral("1280x1024x24"));
    void stop();
    QString name() const { return m_name; }

    // The tool's output; nothing when it failed or did not finish.
    std::optional<QString> xdotool(const QStringList &arguments) const;
    // The whole screen as a PNG file.
    bool screenshot(const QString &path) const;

private:
    std::optional<QString> run(const QString &program, const QStringList &arguments,
                               const QString &display) const;

    QProcess m_server;
    QString m_name;
};
