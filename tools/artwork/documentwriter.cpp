#include "documentwriter.h"
#include "captions.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <QUrlQuery>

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

// Pictures at print size: as large as on a 96 dpi screen (screenshots of the
// program's windows then read like the windows), no wider than the text, or
// as wide as the document asks.
void fitPictures(QTextDocument *document, qreal bodyWidth, int resolution)
{
    const qreal perPixel = resolution / 96.0;
    const qreal perMillimetre = 96.0 / 25.4;
    struct Found
    {
        int position;
        QTextImageFormat format;
    };
    // Found first, changed afterwards: changing a format while walking the
    // fragments would disturb the walk.
    QList<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (image.isValid() && fragment.length() == 1)
                found.append({fragment.position(), image});
        }
    }
    for (Found &item : found) {
        const QUrl url(item.format.name());
        const QImage picture
            = document->resource(QTextDocument::ImageResource, url).value<QImage>();
        if (picture.isNull())
            continue;
        // Image sizes count in 96 dpi pixels; the layout scales them.
        const QSizeF size = picture.deviceIndependentSize();
        qreal width = qMin(size.width(), bodyWidth / perPixel);
        const QString asked = QUrlQuery(url).queryItemValue(QStringLiteral("width"));
        if (!asked.isEmpty())
            width = qMin(asked.toDouble() * perMillimetre, bodyWidth / perPixel);
        item.format.setWidth(width);
        item.format.setHeight(width * size.height() / size.width());
        QTextCursor cursor(document);
        cursor.setPosition(item.position);
        cursor.setPosition(item.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(item.format);
    }
}

// A heading stays on the page of the text it heads: one that would end a
// page, its text beginning on the next, begins the next page itself. Each
// move shifts what follows, so the layout is checked again until nothing
// moves.
void keepHeadingsWithText(QTextDocument *document, qreal pageHeight)
{
    auto pageOf = [pageHeight](qreal y) { return int(y / pageHeight); };
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextBlock next = block.next();
            if (block.blockFormat().headingLevel() == 0 || !next.isValid()
                || block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF heading = layout->blockBoundingRect(block);
            const QRectF text = layout->blockBoundingRect(next);
            // The text's first line: a long paragraph may well go on over
            // the page, as long as it begins under its heading.
            const QTextLayout *lines = next.layout();
            const qreal firstLine
                = lines && lines->lineCount() > 0 ? lines->lineAt(0).height() : text.height();
            if (pageOf(heading.top()) == pageOf(text.top() + firstLine - 1))
                continue;
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(format);
            // The layout follows a change only where it happened; what
            // comes after the heading is laid out again as a whole.
            document->markContentsDirty(0, document->characterCount());
            moved = true;
            break;
        }
        if (!moved)
            return;
    }
}

} // namespace

namespace DocumentWriter {

bool writePdf(const QString &sourcePath, const QString &pdfPath, const QString &title,
              const QStringList &pictureFolders, const Captions *captions, QString *error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(sourcePath, source.errorString());
        return false;
    }
    QString text = QString::fromUtf8(source.readAll());
    if (captions) {
        QStringList problems;
        text = captions->expand(text, QFileInfo(sourcePath).fileName(), &problems);
        if (!problems.isEmpty()) {
            *error = problems.join(QLatin1Char('\n'));
            return false;
        }
    }

    ManualDocument document;
    document.folders = QStringList {QFileInfo(sourcePath).absolutePath()} + pictureFolders;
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
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(22, 18, 22, 16), QPageLayout::Millimeter));
        // Laid out for the writer itself, so fonts and pictures keep their
        // printed sizes whatever screen the build machine pretends to have.
        document.documentLayout()->setPaintDevice(&writer);
        const QRectF paper = writer.pageLayout().paintRectPixels(writer.resolution());
        const qreal footer = writer.resolution() * 0.35; // about 9 mm
        const QSizeF body(paper.width(), paper.height() - footer);
        fitPictures(&document, body.width(), writer.resolution());
        document.setPageSize(body);
        keepHeadingsWithText(&document, body.height());
        const int pages = document.pageCount();

        QPainter painter(&writer);
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPointSizeF(8);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * body.height(), body.width(), body.height());
            painter.setClipRect(context.clip);
            document.documentLayout()->draw(&painter, context);
            painter.restore();

            painter.setFont(small);
            painter.setPen(QColor(0x60, 0x6b, 0x74));
            const QRectF line(0, paper.height() - footer * 0.6, paper.width(), footer * 0.6);
            painter.drawLine(line.topLeft(), line.topRight());
            painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, title);
            painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(pdfPath);
        return false;
    }
    return true;
}

} // namespace DocumentWriter
