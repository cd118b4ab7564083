/*
 * Provokes six failures through the template import, the movie player, the image processor and the
 * output file, and checks the text each one gives the user. The cases share one temporary folder,
 * and each callback builds its bad input just before asking for the text. A text passes if it
 * holds a Chinese character, names its file where the case demands it, and keeps no English word
 * once paths and format names are removed.
 */
#include "package_fixture.h"
#include "platform/image_processor.h"
#include "platform/mcl_output_file.h"
#include "platform/movie_player.h"
#include "support/hostile_movies.h"
#include "templates/template_import.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

class ErrorTextsTest : public TemplateProjectTest {
  protected:
    // The one text the import reports for `path`.
    QString importDetail(const QString& path) {
        const TemplateImportResult r = ImportTemplates(project, {path}, host);
        // Any count but one comes back as "errors: N", which has no Chinese character, so the test
        // fails and prints the number.
        return r.errors.size() == 1 ? r.errors[0].detail : QStringLiteral("errors: %1").arg(r.errors.size());
    }
};

// What is left of a text once file names, paths and format names are taken out: no English words.
QString EnglishLeft(QString text, const QStringList& paths) {
    // Order matters: the full file path has to go before its root. With the root removed first,
    // "/folder.mpg" would remain and "folder" would count as English.
    for (const QString& p : paths)
        text.remove(p);
    // Matched as whole words and by case, so a leftover "json" still counts as English while
    // "JSON" does not.
    static const QRegularExpression formats(
        QStringLiteral("\\b(MPEG|MP4|AVI|JPG|PNG|LRC|DVD|VCD|SVCD|Lottie|JSON|GBK)\\b"));
    text.remove(formats);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    const QRegularExpressionMatch m = word.match(text);
    return m.hasMatch() ? m.captured() : QString();
}

TEST_F(ErrorTextsTest, WhatTheUserReadsIsChinese) {
    const QString root = tmp.path();
    const HostileMovie* hostile = nullptr;
    // `hostile` points into this list, so the list must stay alive and unchanged until the
    // callback below has written the movie's json.
    const QList<HostileMovie> movies = HostileMovies(3);
    for (const HostileMovie& m : movies)
        if (!m.refusal.isEmpty() && !hostile)
            hostile = &m;
    ASSERT_NE(hostile, nullptr);

    const struct {
        const char* what;
        QString file; // the file the text is about (named in it where the text says so)
        bool named;
        std::function<QString()> detail;
    } cases[] = {
        {"a folder as a package", root + "/folder.mpg", true,
         [&] {
             QDir().mkpath(root + "/folder.mpg");
             return importDetail(root + "/folder.mpg");
         }},
        {"a truncated package", root + "/short.mpg", true,
         [&] {
             const QString path =
                 MakePackage(root + "/short.mpg", MakeSource(root + "/short", 0, 0, 0), Payload('v', 64));
             QFile f(path);
             f.resize(1000);
             return importDetail(path);
         }},
        {"a package whose movie has no frames", root + "/empty.mpg", true,
         [&] {
             return importDetail(MakePackage(
                 root + "/empty.mpg", MakeSource(root + "/empty", 0, 0, 0, {{"zp1.jpg", "jpg", 320, 240}}, 0),
                 Payload('v', 64)));
         }},
        {"a movie the checks refuse", root + "/hostile.json", true,
         [&] {
             WriteBytes(root + "/hostile.json", hostile->json);
             MoviePlayer player;
             return player.setMovie(root + "/hostile.json").detail();
         }},
        {"a picture that is no picture", root + "/photo.jpg", false,
         [&] {
             WriteBytes(root + "/photo.jpg", "just some words, no picture at all");
             ImageProcessor p;
             return p.load(root + "/photo.jpg").detail();
         }},
        {"an output in a folder that is a file", root + "/plain/album.mpg", true,
         [&] {
             // A regular file stands where the output's folder should be, so nothing can be
             // created below it.
             WriteBytes(root + "/plain", "a file");
             return MclOutputFile::open(QFile::encodeName(root + "/plain/album.mpg").toStdString()).detail();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString detail = c.detail();
        // An empty text ends the whole test, and the cases after it do not run.
        ASSERT_FALSE(detail.isEmpty());
        EXPECT_TRUE(detail.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
            << detail.toStdString();
        if (c.named) {
            EXPECT_TRUE(detail.contains(c.file)) << detail.toStdString();
        }
        EXPECT_EQ(EnglishLeft(detail, {c.file, root}), QString()) << detail.toStdString();
    }
}

} // namespace
