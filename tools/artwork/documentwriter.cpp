#include "documentwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

namespace {

// A document whose pictures come from the folders the build names rather
// than from wherever the working folder happens to be.
class ManualDocument : public QTextDocument
{
public:
    QStringList folders;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type == QTextDocument::ImageResource) {
            for (const QString &folder : std::as_const(folders)) {
                const QString path = QDir(folder).filePath(name.path());
                QImage picture(path);
                if (!picture.isNull())
                    return picture;
            }
        }
        return QTextDocument::loadResource(type, name);
    }
};

const char *const StyleSheet = R"(
body { font-family: "DejaVu Sans"; }
h1 { color: #1d5c3a; }
h2 { color: #1d5c3a; }
h3 { color: #2b2b2b; }
code { font-family: "DejaVu Sans Mono"; }
th { background-color: #e4efe8; }
)";

} // namespace

namespace DocumentWriter {

bool writePdf(const QString &sourcePath, const QString &pdfPath, const QString &title,
              const QString &pictureFolder, QString *error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(sourcePath, source.errorString());
        return false;
    }
    const QString text = QString::fromUtf8(source.readAll());

    ManualDocument document;
    document.folders = {QFileInfo(sourcePath).absolutePath()};
    if (!pictureFolder.isEmpty())
        document.folders.append(pictureFolder);
    document.setDefaultStyleSheet(QString::fromLatin1(StyleSheet));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);

    // Some air between the paragraphs, as a printed manual has.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        if (format.headingLevel() == 0 && format.bottomMargin() < 6)
            format.setBottomMargin(6);
        if (format.headingLevel() > 0)
            format.setTopMargin(format.headingLevel() == 1 ? 0 : 12);
        cursor.setBlockFormat(format);
    }

    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tivok"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
        writer.setResolution(300);
        document.print(&writer);
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(pdfPath);
        return false;
    }
    return true;
}

} // namespace DocumentWriter
