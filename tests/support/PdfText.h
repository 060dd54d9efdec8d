#pragma once
#include "platform/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

// The folder that keeps the PDFs of a test run for a person to open: <build>/report-pdfs.
inline QString ReportPdfFolder()
{
    const QString folder = QStringLiteral(CORVANA_BINARY_DIR "/report-pdfs");
    QDir().mkpath(folder);
    return folder;
}

// The text of a PDF file as `pdftotext -layout` gives it.
inline QString PdfFileText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftotext did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// How many images the pages of a PDF file draw (`pdfimages -list`).
inline int PdfImageCount(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdfimages did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    int images = 0;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image"))
            ++images;
    return images;
}

// Puts a copy of `path` in <report-pdfs> as `fileName`, replacing an earlier one at once, so that
// test runs side by side in one build never read each other's half-written file.
inline void KeepForReview(const QString &path, const QString &fileName)
{
    const QString kept = ReportPdfFolder() + QLatin1Char('/') + fileName;
    const QString copy = kept + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(copy);
    if (QFile::copy(path, copy) && std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(kept).constData()) != 0)
        QFile::remove(copy);
}

// Renders `report` to a PDF, reads the text back and keeps the file as <report-pdfs>/<fileName>.pdf;
// pages are separated by a form feed.
inline QString ReportText(const Report &report, const QString &fileName)
{
    const QString path = QDir(QDir::tempPath()).filePath(fileName + QStringLiteral(".pdf"));
    EXPECT_TRUE(report.writePdf(path)) << path.toStdString();
    const QString text = PdfFileText(path);
    KeepForReview(path, fileName + QStringLiteral(".pdf"));
    QFile::remove(path);
    return text;
}

// The pages of a pdftotext text.
inline QStringList PdfPages(const QString &text)
{
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a text with their blank runs squeezed to one blank, empty lines left out.
inline QStringList SqueezedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString squeezed = line.simplified();
        if (!squeezed.isEmpty())
            lines << squeezed;
    }
    return lines;
}

// A word of a PDF page with its box in points from the page's top left, as `pdftotext -bbox`
// gives it.
struct PdfWord
{
    QString text;
    QRectF box;
};
struct PdfWordPage
{
    QSizeF size; // points
    std::vector<PdfWord> words;
};

inline std::vector<PdfWordPage> PdfWords(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftotext did not finish";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWordPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.empty())
            continue;
        QString text = m.captured(7);
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        pages.back().words.push_back({text, QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// What is wrong with the words of a report rendered to <report-pdfs>/<file>.pdf: words that
// overlap, words outside the printable area, and (when every text should fit) texts cut short.
// `words`, when given, receives the words of the pages.
inline QStringList ReportMisfits(const Report &report, const QString &file, bool allWhole,
                                 std::vector<PdfWordPage> *words = nullptr)
{
    const QString path = QDir(QDir::tempPath()).filePath(file + QStringLiteral(".pdf"));
    EXPECT_TRUE(report.writePdf(path));
    KeepForReview(path, file + QStringLiteral(".pdf"));
    const std::vector<PdfWordPage> pages = PdfWords(path);
    QFile::remove(path);
    if (words)
        *words = pages;
    const QMarginsF margins = report.pageLayout.margins(QPageLayout::Point);
    QStringList misfits;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<PdfWord> &words = pages[p].words;
        const QRectF printable = QRectF(QPointF(0, 0), pages[p].size).marginsRemoved(margins).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QString where = QStringLiteral("%1 page %2: ").arg(file).arg(p + 1);
        for (size_t i = 0; i < words.size(); ++i) {
            if (!printable.contains(words[i].box))
                misfits << where + QStringLiteral("\"%1\" leaves the printable area").arg(words[i].text);
            if (allWhole && words[i].text.contains(QChar(0x2026)))
                misfits << where + QStringLiteral("\"%1\" is cut short").arg(words[i].text);
            for (size_t j = i + 1; j < words.size(); ++j) {
                const QRectF common = words[i].box & words[j].box;
                if (common.width() > 0.5 && common.height() > 0.5)
                    misfits << where + QStringLiteral("\"%1\" overlaps \"%2\"").arg(words[i].text, words[j].text);
            }
        }
    }
    return misfits;
}
