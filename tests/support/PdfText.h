#pragma once
#include "platform/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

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
