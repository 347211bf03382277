// Turns the technical sheet's HTML source into the A4 PDF shipped in "Fichiers/".
//   tavelo_makesheet SOURCE.html LOGO.svg OUTPUT.pdf
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

namespace {

// Page geometry in millimetres; the footer lives in the bottom margin.
constexpr double MarginLeft = 17.0;
constexpr double MarginRight = 17.0;
constexpr double MarginTop = 15.0;
constexpr double MarginBottom = 20.0;
constexpr int Resolution = 300;
// The source names its logo by this address.
const QString LogoAddress = QStringLiteral("logo");
// Drawn large enough to stay sharp in print at the width the source gives it.
constexpr int LogoPixels = 480;

int fail(const QString &message)
{
    std::fputs(qPrintable(QStringLiteral("tavelo_makesheet: %1\n").arg(message)), stderr);
    return 1;
}

double mm(double millimetres)
{
    return millimetres / 25.4 * Resolution;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fail(
            QStringLiteral("utilisation : tavelo_makesheet SOURCE.html LOGO.svg SORTIE.pdf"));
    const QString sourcePath = args.at(1);
    const QString logoPath = args.at(2);
    const QString outputPath = args.at(3);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("lecture impossible de %1 : %2").arg(sourcePath, source.errorString()));
    const QString html = QString::fromUtf8(source.readAll());

    QSvgRenderer logoRenderer(logoPath);
    if (!logoRenderer.isValid())
        return fail(QStringLiteral("logo illisible : %1").arg(logoPath));
    QImage logo(LogoPixels, LogoPixels, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        logoRenderer.render(&p);
    }

    // Written beside and moved into place at the end, so a failed run never leaves half a PDF
    // that the build would take as up to date.
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        return fail(
            QStringLiteral("écriture impossible de %1 : %2").arg(outputPath, output.errorString()));

    QPdfWriter writer(&output);
    writer.setResolution(Resolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setCreator(QStringLiteral("Tavelo"));

    QTextDocument doc;
    // Lay out in the writer's own units, so points and pixels of the source keep their print size.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.addResource(QTextDocument::ImageResource, QUrl(LogoAddress), logo);
    doc.setHtml(html);
    // The title names the PDF in a viewer's title bar and runs in every page's footer.
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty())
        return fail(QStringLiteral("la source n'a pas de titre : %1").arg(sourcePath));
    writer.setTitle(title);

    const QRectF paper(QPointF(0, 0), writer.pageLayout().fullRectPixels(Resolution).size());
    const QRectF body(mm(MarginLeft), mm(MarginTop),
                      paper.width() - mm(MarginLeft) - mm(MarginRight),
                      paper.height() - mm(MarginTop) - mm(MarginBottom));
    doc.setPageSize(body.size());
    const int pages = doc.pageCount();

    const QFont footerFont(QStringLiteral("DejaVu Sans"), 7);
    const QColor navy(0x17, 0x49, 0x7f);
    const QColor amber(0xf2, 0xa9, 0x3b);
    const QColor grey(0x6b, 0x76, 0x85);

    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("écriture impossible de %1").arg(outputPath));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(body.topLeft() - QPointF(0, page * body.height()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        const double ruleY = paper.height() - mm(MarginBottom) + mm(6);
        painter.setPen(QPen(amber, mm(0.5)));
        painter.drawLine(QPointF(body.left(), ruleY), QPointF(body.left() + mm(14), ruleY));
        painter.setPen(QPen(QColor(0xd5, 0xdc, 0xe5), mm(0.2)));
        painter.drawLine(QPointF(body.left() + mm(14), ruleY), QPointF(body.right(), ruleY));
        painter.setFont(footerFont);
        const QRectF footer(body.left(), ruleY + mm(1.5), body.width(), mm(6));
        painter.setPen(navy);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, title);
        painter.setPen(grey);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Page %1 / %2").arg(page + 1).arg(pages));
    }
    if (!painter.end())
        return fail(QStringLiteral("écriture impossible de %1").arg(outputPath));
    if (!output.commit())
        return fail(
            QStringLiteral("écriture impossible de %1 : %2").arg(outputPath, output.errorString()));
    return 0;
}
