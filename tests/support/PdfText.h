#pragma once
#include "platform/ReportEngine.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// Renders `report` to <report-pdfs>/<fileName>.pdf and reads the text back; pages are separated
// by a form feed.
inline QString ReportText(const Report &report, const QString &fileName)
{
    const QString path = ReportPdfFolder() + QLatin1Char('/') + fileName + QStringLiteral(".pdf");
    EXPECT_TRUE(report.writePdf(path)) << path.toStdString();
    return PdfFileText(path);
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
