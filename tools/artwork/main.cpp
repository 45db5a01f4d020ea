// Build-time renderer of the program's artwork and documents.
//
//   tivok_artwork svg SOURCE.svg [--set ID.ATTRIBUTE=VALUE]... [--text ID=VALUE]...
//                 OUTPUT.png=WIDTHxHEIGHT...
//       Renders one vector drawing into one or more PNG pictures. The
//       --set and --text options change elements of the drawing by their id
//       before it is rendered, so one drawing serves a whole family (the
//       colours of a lock, the number on a camera).
//
//   tivok_artwork pdf SOURCE.md OUTPUT.pdf TITLE [--captions EN.lng DESIGN.txt]
//                 [PICTURE_FOLDER]...
//       Typesets one Markdown document into an A4 PDF; the pictures it
//       shows are found beside it or in the PICTURE_FOLDERs. With
//       --captions, the captions the document names ({{English}} or
//       {{English|Czech}}) must be captions of the program: the English
//       language file and the program's design texts tell which.
//
//   tivok_artwork check EN.lng DESIGN.txt SOURCE.md...
//       Only checks the captions the documents name, each problem a line.
//
// The output depends only on the inputs and the fonts installed, so the
// pictures are rebuilt whenever a drawing changes and never by hand.
#include "captions.h"
#include "documentwriter.h"
#include "svgvariant.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: tivok_artwork svg SOURCE.svg [--set ID.ATTR=VALUE]... [--text ID=VALUE]... "
               "OUT.png=WxH...\n"
               "       tivok_artwork pdf SOURCE.md OUT.pdf TITLE [--captions EN.lng DESIGN.txt] "
               "[PICTURE_FOLDER]...\n"
               "       tivok_artwork check EN.lng DESIGN.txt SOURCE.md...\n",
               stderr);
    return 2;
}

void fail(const QString &message)
{
    std::fprintf(stderr, "tivok_artwork: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // A build step has no screen; fonts and painting work without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return usage();

    if (args[0] == QLatin1String("svg")) {
        SvgVariant drawing;
        QString error;
        if (!drawing.load(args[1], &error)) {
            fail(error);
            return 1;
        }
        QList<RenderTarget> targets;
        for (int i = 2; i < args.size(); ++i) {
            const QString &arg = args[i];
            if ((arg == QLatin1String("--set") || arg == QLatin1String("--text"))
                && i + 1 < args.size()) {
                const QString value = args[++i];
                const bool ok = arg == QLatin1String("--set") ? drawing.setAttribute(value, &error)
                                                              : drawing.setText(value, &error);
                if (!ok) {
                    fail(error);
                    return 1;
                }
                continue;
            }
            RenderTarget target;
            if (!RenderTarget::parse(arg, &target, &error)) {
                fail(error);
                return 1;
            }
            targets.append(target);
        }
        if (targets.isEmpty())
            return usage();
        for (const RenderTarget &target : targets) {
            if (!drawing.render(target, &error)) {
                fail(error);
                return 1;
            }
        }
        return 0;
    }

    if (args[0] == QLatin1String("pdf") && args.size() >= 4) {
        QStringList folders = args.mid(4);
        Captions captions;
        bool checked = false;
        QString error;
        if (folders.value(0) == QLatin1String("--captions")) {
            if (folders.size() < 3)
                return usage();
            if (!captions.load(folders[1], folders[2], &error)) {
                fail(error);
                return 1;
            }
            checked = true;
            folders = folders.mid(3);
        }
        if (!DocumentWriter::writePdf(args[1], args[2], args[3], folders,
                                      checked ? &captions : nullptr, &error)) {
            fail(error);
            return 1;
        }
        return 0;
    }

    if (args[0] == QLatin1String("check") && args.size() >= 4) {
        Captions captions;
        QString error;
        if (!captions.load(args[1], args[2], &error)) {
            fail(error);
            return 1;
        }
        QStringList problems;
        for (const QString &path : args.mid(3)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                problems.append(QStringLiteral("cannot read %1").arg(path));
                continue;
            }
            captions.expand(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName(),
                            &problems);
        }
        for (const QString &problem : std::as_const(problems))
            fail(problem);
        return problems.isEmpty() ? 0 : 1;
    }
    return usage();
}
